/*
 * Saves documents over links, hard links, read-only places and failing disks, then judges the
 * result by contents, mode, inode and the number of entries left in the folder. The inode tells
 * the two ways of saving apart: a rename brings a new one, a write in place keeps the old. Cases
 * that change the user, the environment or the file-size limit run through InChild, whose exit
 * status carries their result back to the test.
 */
#include "AtomicFile.h"
#include "DocumentSave.h"
#include "FileSizeLimit.h"
#include "TestDir.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using platform::ReadFileBytes;
using platform::SaveDocumentFile;

namespace {

// lstat describes a link itself, not its target. If it fails, the zeroed struct comes back.
struct stat Stat(const fs::path& p) {
    struct stat st{};
    lstat(p.c_str(), &st);
    return st;
}

// Counts direct entries, hidden ones included. A missing folder throws, so an expected 0 also
// shows that the folder exists.
size_t Entries(const fs::path& dir) { return size_t(std::distance(fs::directory_iterator(dir), {})); }

// An empty answer means the save went through, which makes the callers' searches for a message
// part fail as they should.
std::string ErrorOf(const fs::path& path, std::string_view bytes) {
    try {
        SaveDocumentFile(path, bytes);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return {};
}

// Runs the check in a child process, so that limits and a changed user stay there.
// With asOrdinaryUser a run as root drops to "nobody" first: root may write anything,
// so read-only files and folders would mean nothing to it.
void InChild(const TestDir& dir, bool asOrdinaryUser, const std::function<void()>& check) {
    // The block runs in the child, and a failed EXPECT there reaches the parent just through the
    // exit status: 1 for a failed check, 2 when the user could not be changed. _exit skips the
    // destructors, so removing the TestDir stays with the parent.
    EXPECT_EXIT(
        {
            if (asOrdinaryUser && geteuid() == 0) {
                constexpr uid_t kNobody = 65534;
                // The order matters: chown and the group calls need root, so setuid comes last.
                // mkdtemp made the folder for its owner alone, hence the chown; it does not reach
                // files already inside.
                if (chown(dir.path().c_str(), kNobody, kNobody) != 0 || setgroups(0, nullptr) != 0 ||
                    setgid(kNobody) != 0 || setuid(kNobody) != 0)
                    _exit(2);
            }
            check();
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace

TEST(DocumentSave, ASymbolicLinkStaysAndItsFinalTargetGetsTheText) {
    TestDir dir;
    dir.write("real/game.bas", "old");
    // A relative link target counts from the link's own folder. The chain mixes both kinds:
    // game.bas holds an absolute path, middle.bas a relative one.
    fs::create_symlink("real/game.bas", dir / "middle.bas");
    fs::create_symlink(dir / "middle.bas", dir / "game.bas");
    SaveDocumentFile(dir / "game.bas", "new");
    EXPECT_TRUE(fs::is_symlink(dir / "game.bas"));
    EXPECT_TRUE(fs::is_symlink(dir / "middle.bas"));
    EXPECT_EQ(*ReadFileBytes(dir / "real/game.bas"), "new");
    EXPECT_EQ(Entries(dir / "real"), 1u);
}

TEST(DocumentSave, ADanglingLinkCreatesItsTarget) {
    TestDir dir;
    fs::create_directory(dir / "real");
    fs::create_symlink("real/new.bas", dir / "new.bas");
    SaveDocumentFile(dir / "new.bas", "text");
    EXPECT_TRUE(fs::is_symlink(dir / "new.bas"));
    EXPECT_EQ(*ReadFileBytes(dir / "real/new.bas"), "text");
}

TEST(DocumentSave, ALoopOfLinksIsAnErrorNamingTheFile) {
    TestDir dir;
    fs::create_symlink("b.bas", dir / "a.bas");
    fs::create_symlink("a.bas", dir / "b.bas");
    const std::string error = ErrorOf(dir / "a.bas", "x");
    EXPECT_NE(error.find((dir / "a.bas").string()), std::string::npos) << error;
    EXPECT_NE(error.find("symbolic links"), std::string::npos) << error;
    // Still just the two links: the failed save made nothing.
    EXPECT_EQ(Entries(dir.path()), 2u);
}

TEST(DocumentSave, AHardLinkedFileIsWrittenInPlaceForEveryName) {
    TestDir dir;
    // The old text is longer than the new, so a write in place that did not shorten the file would
    // leave a tail behind "new".
    dir.write("a.bas", "a much longer old text");
    fs::create_hard_link(dir / "a.bas", dir / "b.bas");
    SaveDocumentFile(dir / "a.bas", "new");
    EXPECT_EQ(*ReadFileBytes(dir / "b.bas"), "new");
    // A rename would give a.bas an inode of its own and leave b.bas with the old text.
    EXPECT_EQ(Stat(dir / "a.bas").st_ino, Stat(dir / "b.bas").st_ino);
    EXPECT_EQ(Entries(dir.path()), 2u) << "the backup is removed";
}

TEST(DocumentSave, ARenameKeepsTheModeAndLeavesNoTemporary) {
    TestDir dir;
    dir.write("a.bas", "old");
    chmod((dir / "a.bas").c_str(), 0640);
    const ino_t before = Stat(dir / "a.bas").st_ino;
    SaveDocumentFile(dir / "a.bas", "new");
    EXPECT_EQ(*ReadFileBytes(dir / "a.bas"), "new");
    EXPECT_EQ(Stat(dir / "a.bas").st_mode & 07777, 0640u);
    // The new file exists beside the old one before the rename, so it cannot have been given the
    // same inode number.
    EXPECT_NE(Stat(dir / "a.bas").st_ino, before) << "written by rename";
    EXPECT_EQ(Entries(dir.path()), 1u);
}

TEST(DocumentSave, A250ByteNameSavesNewAndOverAndInPlace) {
    TestDir dir;
    std::string name;
    // 82 characters of 3 bytes are 246, and ".bas" makes 250: valid as a name, but with just 5
    // bytes left below the limit of 255 for anything a temporary name adds.
    for (int i = 0; i < 82; ++i) name += "\xE3\x81\x82";  // あ: the cut must not split it
    name += ".bas";
    ASSERT_EQ(name.size(), 250u);
    SaveDocumentFile(dir / name, "first");
    SaveDocumentFile(dir / name, "second");
    EXPECT_EQ(*ReadFileBytes(dir / name), "second");
    // The second name makes the next save go in place, so the long name is tried on that path too.
    fs::create_hard_link(dir / name, dir / "link.bas");
    SaveDocumentFile(dir / name, "third");
    EXPECT_EQ(*ReadFileBytes(dir / "link.bas"), "third");
    EXPECT_EQ(Entries(dir.path()), 2u);
    const std::string tmpl = platform::TemporaryNameTemplate(dir.path(), name);
    EXPECT_LE(fs::path(tmpl).filename().string().size(), 255u);
}

TEST(DocumentSave, AReadOnlyFileIsRefusedAndKept) {
    TestDir dir;
    // Root could write a file of mode 0444, so the check needs an ordinary user.
    InChild(dir, true, [&] {
        dir.write("a.bas", "old");
        chmod((dir / "a.bas").c_str(), 0444);
        const std::string error = ErrorOf(dir / "a.bas", "new");
        EXPECT_NE(error.find("read-only"), std::string::npos) << error;
        EXPECT_EQ(*ReadFileBytes(dir / "a.bas"), "old");
    });
}

TEST(DocumentSave, AWritableFileInAReadOnlyFolderIsWrittenInPlace) {
    TestDir dir;
    InChild(dir, true, [&] {
        dir.write("src/a.bas", "old text");
        chmod((dir / "src/a.bas").c_str(), 0604);
        // Without write permission on the folder no temporary can be made beside the file, which
        // leaves writing in place. The file itself stays writable for its owner (0604).
        chmod((dir / "src").c_str(), 0555);
        setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
        SaveDocumentFile(dir / "src/a.bas", "new");
        EXPECT_EQ(*ReadFileBytes(dir / "src/a.bas"), "new");
        EXPECT_EQ(Stat(dir / "src/a.bas").st_mode & 07777, 0604u);
        EXPECT_EQ(Entries(dir / "src"), 1u);
        EXPECT_EQ(Entries(dir / "cache/msx-suite/backup"), 0u) << "the backup is removed";
        // Gives back the write permission, without which an ordinary user's TestDir could not
        // delete a.bas.
        chmod((dir / "src").c_str(), 0755);
    });
}

// An inherited cache folder that this user cannot write must not stop the save: the
// backup goes to the temporary folder; only when that fails too is the save refused.
TEST(DocumentSave, ABackupFindsAnotherPlaceWhenTheCacheFolderCannotTakeIt) {
    TestDir dir;
    InChild(dir, true, [&] {
        dir.write("src/a.bas", "old text");
        chmod((dir / "src/a.bas").c_str(), 0606);
        // A regular file at the cache path keeps any folder from being made below it.
        dir.write("cache", "a file where a folder should be");
        fs::create_directory(dir / "tmp");
        chmod((dir / "src").c_str(), 0555);
        setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
        setenv("TMPDIR", (dir / "tmp").c_str(), 1);
        SaveDocumentFile(dir / "src/a.bas", "new");
        EXPECT_EQ(*ReadFileBytes(dir / "src/a.bas"), "new");
        EXPECT_EQ(Entries(dir / "tmp"), 0u) << "the backup is removed";

        // Now the temporary folder takes no backup either, so the save must be refused with the
        // text untouched.
        chmod((dir / "tmp").c_str(), 0555);
        const std::string error = ErrorOf(dir / "src/a.bas", "newer");
        EXPECT_NE(error.find("no place for a backup: cannot make a backup in " + (dir / "tmp").string()),
                  std::string::npos) << error;
        EXPECT_EQ(*ReadFileBytes(dir / "src/a.bas"), "new");
        chmod((dir / "src").c_str(), 0755);
    });
}

TEST(DocumentSave, AFileOfAnotherOwnerKeepsItsOwnerAndInode) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make a file of another user";
    TestDir dir;
    // Written before InChild, so the file stays root's: the child's chown hands over the folder
    // alone. Mode 0666 lets the other user write it, whereas a rename would make that user its
    // owner.
    dir.write("a.bas", "old");
    chmod((dir / "a.bas").c_str(), 0666);
    const ino_t before = Stat(dir / "a.bas").st_ino;
    InChild(dir, true, [&] {
        SaveDocumentFile(dir / "a.bas", "new");
        EXPECT_EQ(*ReadFileBytes(dir / "a.bas"), "new");
        EXPECT_EQ(Stat(dir / "a.bas").st_uid, 0u);
        EXPECT_EQ(Stat(dir / "a.bas").st_ino, before);
        EXPECT_EQ(Entries(dir.path()), 1u);
    });
}

// A file-size limit of 4096 bytes makes a write fail for real (EFBIG) part of the way.
TEST(DocumentSave, AFailedInPlaceWriteLeavesTheOldContents) {
    struct Row {
        const char* name;
        size_t oldSize;
        size_t newSize;
        std::vector<std::string> said;
    };
    // Against the limit of 4096, a backup of 3000 bytes fits and the new 10000 do not, so the
    // write breaks off and the old text goes back. In the second row the backup of 6000 already
    // fails, although the 3 new bytes would fit.
    const Row rows[] = {
        {"the write stops half-way and the backup is copied back", 3000, 10000, {"too large", "old contents"}},
        {"the backup cannot be written, so the file is never touched", 6000, 3, {"backup"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestDir dir;
        InChild(dir, false, [&] {
            const std::string old(row.oldSize, 'o');
            dir.write("a.bas", old);
            // The hard link forces the write in place; reading b.bas later shows what the shared
            // inode holds.
            fs::create_hard_link(dir / "a.bas", dir / "b.bas");
            // Must come after the old file is written, since its 6000 bytes would not pass the
            // limit.
            FileSizeLimit limit(4096);
            const std::string error = ErrorOf(dir / "a.bas", std::string(row.newSize, 'n'));
            for (const std::string& part : row.said) EXPECT_NE(error.find(part), std::string::npos) << error;
            EXPECT_EQ(*ReadFileBytes(dir / "b.bas"), old);
            EXPECT_EQ(Entries(dir.path()), 2u) << "no backup is left";
        });
    }
}
