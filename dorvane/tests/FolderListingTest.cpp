/*
 * Checks reading a folder, turning its entries into displayed rows, and taking drives from mount
 * table text. The fixture builds a real temporary folder for its tests, and read() copies the
 * result of ReadFolder into a TabSlot, which BuildListing then filters, sorts and pages. A Listing
 * holds indices into the slot's entries, so slot and listing belong together. The page, size and
 * mount tests build their input in memory and need no files.
 */
#include "FolderListing.h"
#include "FolderReader.h"

#include "AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dorvane {
namespace {

namespace fs = std::filesystem;

class FolderListingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps runs at the same time apart; removing the folder first clears what
        // an aborted run with the same id left.
        dir = fs::temp_directory_path() / ("dorvane_listing_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "zeta");
        fs::create_directories(dir / ".hiddendir");
        file("alpha.bas", 900);
        file("abc.asm", 10000);
        file("abcd.txt", 5);
        file("with blank.bas", 1);
        file("star*name.bas", 2);
        file(".profile", 3);
        fs::create_symlink(dir / "nowhere", dir / "dangling.lnk");
        // Two days back puts this file before the ones just written, which the sort by date relies
        // on.
        fs::last_write_time(dir / "abcd.txt", fs::file_time_type::clock::now() - std::chrono::hours(48));
    }
    void TearDown() override { fs::remove_all(dir); }
    void file(const std::string& name, size_t size) { platform::WriteFileAtomic(dir / name, std::string(size, 'x')); }

    TabSlot read(bool hidden = true) {
        TabSlot s;
        s.inUse = true;
        s.folder = dir.string();
        auto c = ReadFolder(s.folder, hidden);
        s.entries = c.entries;
        s.totalBytes = c.totalBytes;
        return s;
    }
    // Rows are indices, so l must have been built from this same slot with its entries unchanged
    // since.
    static std::vector<std::string> names(const TabSlot& s, const Listing& l) {
        std::vector<std::string> out;
        for (int i : l.rows) out.push_back(s.entries[i].name);
        return out;
    }
    fs::path dir;
};

TEST_F(FolderListingTest, ReadsEveryNameAndKeepsDanglingLinks) {
    TabSlot s = read();
    // Two folders, six files and the link; without hidden names .hiddendir and .profile go, which
    // leaves 7 and takes 3 bytes off the total.
    EXPECT_EQ(s.entries.size(), 9u);
    EXPECT_EQ(s.totalBytes, 900u + 10000 + 5 + 1 + 2 + 3);
    TabSlot noHidden = read(false);
    EXPECT_EQ(noHidden.entries.size(), 7u);
    EXPECT_EQ(noHidden.totalBytes, 900u + 10000 + 5 + 1 + 2);
    auto link = StatEntry((dir / "dangling.lnk").string());
    ASSERT_TRUE(link);
    EXPECT_FALSE(link->isFolder);
    EXPECT_EQ(link->size, 0u);
}

TEST_F(FolderListingTest, AFolderThatCannotBeSearchedDoesNotOpen) {
    // Opening needs both rights, read to list the names and search to reach the entries; 0444 and
    // 0111 lack one each.
    struct Row {
        const char* name;
        mode_t mode;
        bool opens;
    } rows[] = {{"readable, not searchable", 0444, false}, {"searchable, not readable", 0111, false},
                {"readable and searchable", 0555, true}};
    for (const auto& r : rows) {
        fs::create_directories(dir / r.name);
        chmod((dir / r.name).c_str(), r.mode);
    }
    // Root may search anything: the check runs as an ordinary user in a child.
    pid_t child = fork();
    if (child == 0) {
        // Exit code 2 means the change of user failed, 1 that a row gave the wrong answer. _exit
        // skips the exit handlers and buffers inherited from the parent.
        if (geteuid() == 0 && setuid(65534) != 0) _exit(2);
        for (const auto& r : rows)
            if (CanOpenFolder((dir / r.name).string()) != r.opens) _exit(1);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // remove_all in TearDown has to read a folder before deleting it, which mode 0111 refuses to
    // an ordinary user.
    for (const auto& r : rows) chmod((dir / r.name).c_str(), 0755);
}

TEST_F(FolderListingTest, SortsMasksAndQuickMask) {
    TabSlot s = read(false);
    // Folders lead and pass the mask, but reverse turns the whole order round, so zeta comes last
    // there. By kind means by extension, then by name: asm, bas, lnk, txt.
    struct Row {
        const char* name;
        int sort;
        bool reverse;
        const char* mask;
        const char* quick;
        std::vector<std::string> expected;
    } rows[] = {
        {"by name, folders first", SortName, false, "", nullptr,
         {"zeta", "abc.asm", "abcd.txt", "alpha.bas", "dangling.lnk", "star*name.bas", "with blank.bas"}},
        {"by size as numbers", SortSize, false, "*.bas;*.asm;*.txt", nullptr,
         {"zeta", "with blank.bas", "star*name.bas", "abcd.txt", "alpha.bas", "abc.asm"}},
        {"by kind", SortKindExt, false, "", nullptr,
         {"zeta", "abc.asm", "alpha.bas", "star*name.bas", "with blank.bas", "dangling.lnk", "abcd.txt"}},
        {"by date puts the old file first", SortDate, false, "*.txt;*.asm", nullptr,
         {"zeta", "abcd.txt", "abc.asm"}},
        {"reverse", SortName, true, "*.bas", nullptr, {"with blank.bas", "star*name.bas", "alpha.bas", "zeta"}},
        {"masks keep folders", SortName, false, "*.bas;*.asm", nullptr,
         {"zeta", "abc.asm", "alpha.bas", "star*name.bas", "with blank.bas"}},
        {"a star part shows everything", SortName, false, "*.bas;*", nullptr,
         {"zeta", "abc.asm", "abcd.txt", "alpha.bas", "dangling.lnk", "star*name.bas", "with blank.bas"}},
        {"quick mask filters folders too", SortName, false, "", "AB", {"abc.asm", "abcd.txt"}},
        {"a literal star in a name", SortName, false, "star?name.*", nullptr, {"zeta", "star*name.bas"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        s.sortKind = r.sort;
        s.reverse = r.reverse;
        ListingOptions o;
        o.maskText = r.mask;
        if (r.quick) {
            o.quickMaskOn = true;
            o.quickMaskText = "ab";
        }
        Listing l = BuildListing(s, o);
        EXPECT_EQ(names(s, l), r.expected);
    }
}

// Page 0 is the end of the list and higher pages go back towards the start. With 450 entries of
// 200 a page, pages 0 and 1 start at 250 and 50; page 2 would start below 0, so it is moved up to
// 0 to 199 and repeats 50 to 199.
TEST(FolderListingPagesTest, PagesCountFromTheEndAndWrap) {
    TabSlot s;
    for (int i = 0; i < 450; ++i) {
        char name[16];
        // Zero padding makes name order equal to index order, so rows can be compared with plain
        // numbers.
        std::snprintf(name, sizeof name, "f%03d", i);
        s.entries.edit().push_back({name, uint64_t(i), "2024/01/01 00:00:00", false, false});
    }
    ListingOptions o;
    o.viewLimits = true;
    o.pageSize = 200;
    struct Row {
        int page, first, last;
        const char* status;
    } rows[] = {{0, 250, 449, "  3/3"}, {1, 50, 249, "  2/3"}, {2, 0, 199, "  1/3"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.page);
        s.page = r.page;
        Listing l = BuildListing(s, o);
        ASSERT_EQ(l.rows.size(), 200u);
        EXPECT_EQ(l.rows.front(), r.first);
        EXPECT_EQ(l.rows.back(), r.last);
        EXPECT_TRUE(l.status.ends_with(r.status)) << l.status;
    }
    EXPECT_EQ(NextPageIndex(0, 450, 200), 1);
    EXPECT_EQ(NextPageIndex(2, 450, 200), 0);
    EXPECT_EQ(PrevPageIndex(0, 450, 200), 2);
    // An exact multiple has no repeated page.
    EXPECT_EQ(LastPage(400, 200), 1);
    EXPECT_EQ(LastPage(0, 200), 0);
    // Fewer entries than a page: no page part.
    s.entries.edit().resize(10);
    // The loop left page 2 set, which ten entries do not have.
    s.page = 0;
    // The total is the slot's totalBytes, not set here, rather than the sum of the entry sizes,
    // which would be 45.
    EXPECT_EQ(BuildListing(s, o).status, "10 ﾌｧｲﾙ  合計ｻｲｽﾞ:0 Bytes");
    // A page size that slipped through as 0 still lists.
    o.pageSize = 0;
    EXPECT_EQ(BuildListing(s, o).rows.size(), 1u);
}

// The next unit starts one byte above the limit, and fractions are cut: 1025 / 1024 gives 1KB.
TEST(FolderListingPagesTest, FormatSize) {
    EXPECT_EQ(FormatSize(1024), "1024 Bytes");
    EXPECT_EQ(FormatSize(1025), "1KB");
    EXPECT_EQ(FormatSize(1048576), "1024KB");
    EXPECT_EQ(FormatSize(1048577), "1MB");
    EXPECT_EQ(FormatSize(0), "0 Bytes");
}

TEST(FolderListingPagesTest, DrivesFromTheMountTable) {
    // sysfs and proc are dropped and the second line for / is a duplicate, so two of five lines
    // remain. The mount table writes a blank as octal \040, which is decoded in the name.
    auto d = ReadDrives("sysfs /sys sysfs rw 0 0\n"
                        "/dev/sda1 / ext4 rw 0 0\n"
                        "proc /proc proc rw 0 0\n"
                        "/dev/sdb1 /media/my\\040disk vfat rw 0 0\n"
                        "/dev/sda1 / ext4 rw 0 0\n");
    ASSERT_EQ(d.entries.size(), 2u);
    EXPECT_EQ(d.entries[0].name, "/");
    EXPECT_EQ(d.entries[1].name, "/media/my disk");
    EXPECT_TRUE(d.entries[1].isFolder);
    EXPECT_EQ(d.totalBytes, 0u);
}

TEST(FolderListingPagesTest, SystemMountsAreNoDrives) {
    // The mount point decides, not the type alone: tmpfs counts at /tmp but not under /run, where
    // /run/media is the exception. /devices and /mnt/run show that whole components are compared
    // from the root.
    struct Row {
        const char* line;
        bool drive;
    } rows[] = {
        {"tmpfs /sys/fs/cgroup tmpfs rw,relatime,mode=755 0 0", false},
        {"tmpfs /dev/shm tmpfs rw 0 0", false},
        {"tmpfs /run tmpfs rw 0 0", false},
        {"tmpfs /run/user/1000 tmpfs rw 0 0", false},
        {"/dev/sdc1 /run/media/me/STICK vfat rw 0 0", true},
        {"tmpfs /tmp tmpfs rw 0 0", true},
        {"/dev/sdd1 /devices ext4 rw 0 0", true},
        {"/dev/sde1 /mnt/run ext4 rw 0 0", true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.line);
        EXPECT_EQ(ReadDrives(std::string(r.line) + "\n").entries.size(), r.drive ? 1u : 0u);
    }
}

}  // namespace
}  // namespace dorvane
