/*
 * Runs copies, moves, trashing and deletion on real files below a temporary folder, then compares
 * what is on disk with the returned report. The fixture builds a small source and target tree
 * before each test, and its helpers take paths relative to it. FileOperations puts name clashes to
 * a callback, so the tests play the user: ops() gives one fixed answer and notes the targets asked
 * about, while other tests bring their own callbacks. Progress callbacks set an atomic flag to
 * cancel at a chosen point. Tests across file systems need a tmpfs and do less when it cannot be
 * mounted.
 */
#include "FileOperations.h"

#include "AtomicFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include "CommandOutput.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dorvane {
namespace {

namespace fs = std::filesystem;

// src/a.txt has a namesake in dst and so clashes when copied there; src/sub, rel.lnk and dangling
// have none. `asked` grows over a whole test, so a test that compares it after several runs clears
// it in between.
class FileOperationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The name holds the process id but no test name, so the tests of one process use the same
        // folder in turn. That is why it is emptied before it is filled.
        dir = fs::temp_directory_path() / ("dorvane_ops_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "src" / "sub");
        fs::create_directories(dir / "dst");
        put("src/a.txt", "new a");
        put("src/sub/inner.txt", "inner");
        put("dst/a.txt", "old a");
        fs::create_symlink("a.txt", dir / "src" / "rel.lnk");
        fs::create_symlink(dir / "nowhere", dir / "src" / "dangling");
        // Sends the trash into the test folder, as data/Trash, instead of the data folder of
        // whoever runs the tests.
        setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    }
    void TearDown() override {
        // Only AFailedMoveKeepsTheSource makes "ro". It gets its write permission back so that
        // remove_all could also clear entries inside it; elsewhere chmod fails and the result is
        // ignored.
        chmod((dir / "ro").c_str(), 0755);
        fs::remove_all(dir);
        unsetenv("XDG_DATA_HOME");
    }
    void put(const std::string& rel, const std::string& text) { platform::WriteFileAtomic(dir / rel, text); }
    std::string get(const std::string& rel) { return platform::ReadFileBytes(dir / rel).value_or("<none>"); }
    std::string p(const std::string& rel) { return (dir / rel).string(); }

    // The callback keeps a pointer to the fixture and writes to `asked`, so the returned object
    // must not outlive the test.
    FileOperations ops(ConflictAnswer answer) {
        return FileOperations([this, answer](const std::string&, const std::string& target) {
            asked.push_back(target);
            return answer;
        });
    }
    fs::path dir;
    std::vector<std::string> asked;
};

// Each row copies the clashing src/a.txt once. Skip and Cancel leave the same bytes on disk and
// differ only in rep.cancelled, which is why both are checked.
TEST_F(FileOperationsTest, ConflictsAreAnsweredEachWay) {
    struct Row {
        const char* name;
        ConflictAnswer answer;
        const char* contents;
        bool cancelled;
    } rows[] = {
        {"skip keeps the old file", ConflictAnswer::Skip, "old a", false},
        {"cancel stops", ConflictAnswer::Cancel, "old a", true},
        {"replace writes the new one", ConflictAnswer::Replace, "new a", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Puts the old contents back so that a row does not depend on what the row before it
        // wrote.
        put("dst/a.txt", "old a");
        asked.clear();
        OpReport rep = ops(r.answer).copyInto({p("src/a.txt")}, p("dst"), false);
        EXPECT_EQ(asked, std::vector<std::string>{p("dst/a.txt")});
        EXPECT_EQ(get("dst/a.txt"), r.contents);
        EXPECT_EQ(rep.cancelled, r.cancelled);
        EXPECT_EQ(get("src/a.txt"), "new a");
    }
}

// The answer is Replace, the one that would do harm here: replacing a file with itself could empty
// it before it is read. The refusal has to come before the question, hence the empty `asked`.
TEST_F(FileOperationsTest, NeverOntoItselfNorIntoItsOwnChild) {
    asked.clear();
    OpReport rep = ops(ConflictAnswer::Replace).copyInto({p("src/a.txt")}, p("src"), false);
    ASSERT_EQ(rep.failures.size(), 1u);
    EXPECT_NE(rep.failures[0].find("onto itself"), std::string::npos);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(get("src/a.txt"), "new a");

    // The same for a folder, and as a move, where a wrong success would also remove the source.
    rep = ops(ConflictAnswer::Replace).copyInto({p("src")}, p("src"), true);
    EXPECT_FALSE(rep.ok());
    EXPECT_TRUE(fs::exists(p("src/a.txt")));
}

// Comparing path text is not enough to find these cases: "dst/../src/sub" begins with dst and
// "srclink/sub" goes through a link, yet both end up in src/sub. `wouldArrive` is where the copy
// would appear if the check missed, for example src/src for the target srclink.
TEST_F(FileOperationsTest, FolderNeverGoesIntoItselfHoweverTheTargetIsSpelled) {
    fs::create_directory_symlink(dir / "src", dir / "srclink");
    struct Row {
        const char* target;
        const char* wouldArrive;
    } rows[] = {
        {"src/sub", "src/sub/src"},
        {"srclink/sub", "src/sub/src"},
        {"dst/../src/sub", "src/sub/src"},
        {"srclink", "src/src"},
    };
    for (const auto& r : rows) {
        for (bool move : {false, true}) {
            SCOPED_TRACE(std::string(r.target) + (move ? " (move)" : " (copy)"));
            OpReport rep = ops(ConflictAnswer::Replace).copyInto({p("src")}, p(r.target), move);
            // Exactly one failure: the folder is refused as a whole, not once for each entry in
            // it.
            ASSERT_EQ(rep.failures.size(), 1u);
            EXPECT_NE(rep.failures[0].find("into itself"), std::string::npos) << rep.failures[0];
            EXPECT_FALSE(fs::exists(p(r.wouldArrive)));
            EXPECT_EQ(get("src/sub/inner.txt"), "inner");
        }
    }
}

// is_symlink looks at the entry itself. fs::exists would follow "dangling" to a target that is not
// there and report the copied link as missing.
TEST_F(FileOperationsTest, LinksAreCopiedAsLinksEvenDangling) {
    OpReport rep = ops(ConflictAnswer::Skip).copyInto({p("src/rel.lnk"), p("src/dangling")}, p("dst"), false);
    EXPECT_TRUE(rep.ok()) << rep.failures.size();
    EXPECT_TRUE(fs::is_symlink(p("dst/rel.lnk")));
    // The link text is copied unchanged, so the relative link in dst now leads to dst/a.txt and no
    // longer to the file in src.
    EXPECT_EQ(fs::read_symlink(p("dst/rel.lnk")), "a.txt");
    EXPECT_TRUE(fs::is_symlink(p("dst/dangling")));
    EXPECT_EQ(fs::read_symlink(p("dst/dangling")), dir / "nowhere");
}

TEST_F(FileOperationsTest, FolderMergeAsksForWhatClashesInside) {
    fs::create_directories(dir / "dst" / "src");
    put("dst/src/a.txt", "older");
    OpReport rep = ops(ConflictAnswer::Replace).copyInto({p("src")}, p("dst"), false);
    EXPECT_TRUE(rep.ok());
    EXPECT_EQ(asked, (std::vector<std::string>{p("dst/src"), p("dst/src/a.txt")}));
    EXPECT_EQ(get("dst/src/a.txt"), "new a");
    EXPECT_EQ(get("dst/src/sub/inner.txt"), "inner");
}

TEST_F(FileOperationsTest, AFailedMoveKeepsTheSource) {
    // Half-way: the first item meets a folder of its name, the second moves.
    fs::remove(dir / "dst" / "a.txt");
    // A file cannot replace a folder even with the answer Replace, so this item fails while the
    // next one in the same call still goes through.
    fs::create_directories(dir / "dst" / "a.txt");
    OpReport rep = ops(ConflictAnswer::Replace).copyInto({p("src/a.txt"), p("src/rel.lnk")}, p("dst"), true);
    ASSERT_EQ(rep.failures.size(), 1u);
    EXPECT_NE(rep.failures[0].find("folder of that name"), std::string::npos);
    EXPECT_EQ(get("src/a.txt"), "new a");
    EXPECT_TRUE(fs::is_symlink(p("dst/rel.lnk")));
    // symlink_status checks for the link itself, whatever it points to.
    EXPECT_FALSE(fs::exists(fs::symlink_status(p("src/rel.lnk"))));
    // `created` lists only what arrived, so the failed a.txt is missing from it.
    EXPECT_EQ(rep.created, std::vector<std::string>{p("dst/rel.lnk")});

    // A read-only target (where permissions apply: not as root).
    fs::create_directories(dir / "ro");
    chmod(p("ro").c_str(), 0555);
    // For root, access() grants writing in spite of mode 0555 and the moves would succeed, so the
    // block is left out then.
    if (access(p("ro").c_str(), W_OK) != 0) {
        rep = ops(ConflictAnswer::Replace).copyInto({p("src/a.txt"), p("src/sub")}, p("ro"), true);
        // One failure for each item given: the first refusal does not end the run, and neither
        // source may be touched.
        EXPECT_EQ(rep.failures.size(), 2u);
        EXPECT_EQ(get("src/a.txt"), "new a");
        EXPECT_EQ(get("src/sub/inner.txt"), "inner");
    }
    // A move whose second half clashes and is skipped keeps that part at the source.
    fs::create_directories(dir / "dst" / "sub");
    put("dst/sub/inner.txt", "theirs");
    put("src/sub/more.txt", "more");
    // Merges folders but skips clashing files, so a single move is left partly done: inner.txt
    // clashes and stays, more.txt is free and goes.
    FileOperations mergeButSkipFiles([](const std::string& src, const std::string&) {
        return fs::is_directory(src) ? ConflictAnswer::Replace : ConflictAnswer::Skip;
    });
    rep = mergeButSkipFiles.copyInto({p("src/sub")}, p("dst"), true);
    // src/sub has to survive as well, since it still holds the skipped file. Removing the source
    // folder after the merge would lose inner.txt.
    EXPECT_EQ(get("src/sub/inner.txt"), "inner");
    EXPECT_EQ(get("dst/sub/inner.txt"), "theirs");
    EXPECT_EQ(get("dst/sub/more.txt"), "more");
    EXPECT_FALSE(fs::exists(p("src/sub/more.txt")));
}

TEST_F(FileOperationsTest, ConflictChoices) {
    // `asked` tells the answers apart from their "to all" forms. Plain Replace asks four times:
    // a.txt, b.txt, sub and sub/inner.txt. With "to all" two questions are enough, one for files
    // and one for folders, and inner.txt takes the answer given for files. Skip and KeepBoth ask
    // three times because they never look for clashes inside dst/sub.
    struct Row {
        const char* name;
        std::vector<ConflictChoice> answers;  // in the order asked
        size_t asked;
        const char* a;             // dst/a.txt afterwards
        const char* copyA;         // dst/Copy a.txt
        const char* inner;         // dst/sub/inner.txt
        const char* copyInner;     // dst/Copy sub/inner.txt
        // Holds only the top-level results: a merged folder appears as dst/sub, without the files
        // replaced in it.
        std::vector<std::string> created;
        bool cancelled;
    } rows[] = {
        {"replace, merge the folder, replace inside", {{ConflictAnswer::Replace}}, 4, "new a", "<none>", "inner",
         "<none>", {"dst/a.txt", "dst/b.txt", "dst/sub"}, false},
        {"skip", {{ConflictAnswer::Skip}}, 3, "old a", "<none>", "old inner", "<none>", {}, false},
        {"keep both", {{ConflictAnswer::KeepBoth}}, 3, "old a", "new a", "old inner", "inner",
         {"dst/Copy a.txt", "dst/Copy b.txt", "dst/Copy sub"}, false},
        {"replace, to all (files, then folders)", {{ConflictAnswer::Replace, true}}, 2, "new a", "<none>", "inner", "<none>",
         {"dst/a.txt", "dst/b.txt", "dst/sub"}, false},
        {"skip, to all (files, then folders)", {{ConflictAnswer::Skip, true}}, 2, "old a", "<none>", "old inner", "<none>", {}, false},
        {"keep both, to all (files, then folders)", {{ConflictAnswer::KeepBoth, true}}, 2, "old a", "new a", "old inner", "inner",
         {"dst/Copy a.txt", "dst/Copy b.txt", "dst/Copy sub"}, false},
        {"skip the file, keep both for all after it", {{ConflictAnswer::Skip}, {ConflictAnswer::KeepBoth, true}}, 3,
         "old a", "<none>", "old inner", "inner", {"dst/Copy b.txt", "dst/Copy sub"}, false},
        {"cancel stops before the rest", {{ConflictAnswer::Cancel}}, 1, "old a", "<none>", "old inner", "<none>", {},
         true},
    };
    put("src/b.txt", "new b");
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        fs::remove_all(dir / "dst");
        fs::create_directories(dir / "dst" / "sub");
        put("dst/a.txt", "old a");
        put("dst/b.txt", "old b");
        put("dst/sub/inner.txt", "old inner");
        // A count of questions for this row; it hides the fixture's list of the same name.
        size_t asked = 0;
        FileOperations ops([&](const std::string&, const std::string&) {
            // The last answer repeats once the list is used up, so a row needs at least one. With
            // Skip followed by KeepBoth to all, a.txt gets index 0, b.txt index 1, and the folder
            // sub, as the third question, min(2, 1) = 1 again.
            return r.answers[std::min(asked++, r.answers.size() - 1)];
        });
        OpReport rep = ops.copyInto({p("src/a.txt"), p("src/b.txt"), p("src/sub")}, p("dst"), false);
        EXPECT_EQ(asked, r.asked);
        EXPECT_EQ(get("dst/a.txt"), r.a);
        EXPECT_EQ(get("dst/Copy a.txt"), r.copyA);
        EXPECT_EQ(get("dst/sub/inner.txt"), r.inner);
        EXPECT_EQ(get("dst/Copy sub/inner.txt"), r.copyInner);
        std::vector<std::string> created;
        for (const auto& c : r.created) created.push_back(p(c));
        // The order counts too: `created` follows the order of the items passed in.
        EXPECT_EQ(rep.created, created);
        EXPECT_EQ(rep.cancelled, r.cancelled);
        EXPECT_EQ(get("src/a.txt"), "new a");
    }
    // A move that keeps both takes the free name and leaves nothing at the source.
    fs::remove_all(dir / "dst");
    fs::create_directories(dir / "dst");
    put("dst/a.txt", "old a");
    FileOperations keepBoth([](const std::string&, const std::string&) { return ConflictAnswer::KeepBoth; });
    EXPECT_TRUE(keepBoth.copyInto({p("src/a.txt")}, p("dst"), true).ok());
    EXPECT_EQ(get("dst/Copy a.txt"), "new a");
    EXPECT_EQ(get("dst/a.txt"), "old a");
    EXPECT_FALSE(fs::exists(p("src/a.txt")));
}

// An answer given to all folders never serves a file, nor one given to all files a
// folder: merging folders still asks about each clashing file, and skipping every
// clashing file still fills in the folders that lack files.
TEST_F(FileOperationsTest, AnswersToAllKeepFoldersAndFilesApart) {
    // In the second row a.txt is asked about and answered with skip to all, so f1 and f2 are
    // skipped without a question. The folders x and x/sub are still asked about, since their
    // Replace was not for all, and merging them brings in `lacking`. That makes three questions.
    struct Row {
        const char* name;
        ConflictChoice forFolders, forFiles;
        // Must be written in sorted order, because only the recorded list is sorted before the two
        // are compared.
        std::vector<std::string> asked;  // sorted
        const char* a;                   // dst/a.txt afterwards
        const char* f1;                  // dst/x/f1
        const char* f2;                  // dst/x/sub/f2
        const char* lacking;             // dst/x/sub/lacking: only the source has it
    } rows[] = {
        {"merge to all still asks about the files that clash inside",
         {ConflictAnswer::Replace, true}, {ConflictAnswer::Skip},
         {"dst/a.txt", "dst/x", "dst/x/f1", "dst/x/sub/f2"}, "old a", "old f1", "old f2", "new"},
        {"skip to all on files still merges a folder that lacks files",
         {ConflictAnswer::Replace}, {ConflictAnswer::Skip, true},
         {"dst/a.txt", "dst/x", "dst/x/sub"}, "old a", "old f1", "old f2", "new"},
        {"replace to all on files still asks before a folder is merged",
         {ConflictAnswer::Skip}, {ConflictAnswer::Replace, true},
         {"dst/a.txt", "dst/x"}, "new a", "old f1", "old f2", "<none>"},
        {"merge to all and replace to all",
         {ConflictAnswer::Replace, true}, {ConflictAnswer::Replace, true},
         {"dst/a.txt", "dst/x"}, "new a", "new f1", "new f2", "new"},
    };
    fs::create_directories(dir / "src" / "x" / "sub");
    put("src/x/f1", "new f1");
    put("src/x/sub/f2", "new f2");
    put("src/x/sub/lacking", "new");
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        fs::remove_all(dir / "dst");
        fs::create_directories(dir / "dst" / "x" / "sub");
        put("dst/a.txt", "old a");
        put("dst/x/f1", "old f1");
        put("dst/x/sub/f2", "old f2");
        std::vector<std::string> asked;
        FileOperations ops([&](const std::string& src, const std::string& target) {
            asked.push_back(target);
            // Chooses by the source, so that files and folders get different answers whatever
            // order they are asked in.
            return fs::is_directory(src) ? r.forFolders : r.forFiles;
        });
        OpReport rep = ops.copyInto({p("src/a.txt"), p("src/x")}, p("dst"), false);
        EXPECT_TRUE(rep.ok());
        // The order in which a folder lists its entries is not fixed, so the order of questions
        // inside x may differ between runs.
        std::sort(asked.begin(), asked.end());
        std::vector<std::string> expected;
        for (const std::string& a : r.asked) expected.push_back(p(a));
        EXPECT_EQ(asked, expected);
        EXPECT_EQ(get("dst/a.txt"), r.a);
        EXPECT_EQ(get("dst/x/f1"), r.f1);
        EXPECT_EQ(get("dst/x/sub/f2"), r.f2);
        EXPECT_EQ(get("dst/x/sub/lacking"), r.lacking);
    }
}

TEST_F(FileOperationsTest, ACopyOf20000FilesCancelledHalfWayLeavesEveryCopiedFileWhole) {
    constexpr int kFiles = 20000;
    auto content = [](int i) {
        std::string text;
        for (int k = 0; k <= i % 40; ++k) text += "line " + std::to_string(i) + "\n";
        return text;
    };
    fs::create_directories(dir / "many");
    for (int i = 0; i < kFiles; ++i)
        std::ofstream(dir / "many" / ("f" + std::to_string(i)), std::ios::binary) << content(i);
    // Handed over by address and set from the progress callback, so it has to outlive the
    // operations object.
    std::atomic<bool> cancel = false;
    OpProgress last;
    FileOperations ops(
        [](const std::string&, const std::string&) { return ConflictAnswer::Skip; },
        [&](const OpProgress& progress) {
            last = progress;
            if (progress.files >= kFiles / 2) cancel = true;
        },
        &cancel);
    // Counts the files beforehand; the callback's totalFiles is checked against this below.
    ops.measure({p("many")});
    OpReport rep = ops.copyInto({p("many")}, p("dst"), false);
    EXPECT_TRUE(rep.cancelled);
    EXPECT_TRUE(rep.failures.empty());
    EXPECT_EQ(last.totalFiles, uint64_t(kFiles));
    int copied = 0;
    for (const auto& e : fs::directory_iterator(dir / "dst" / "many")) {
        const std::string name = e.path().filename().string();
        // The sources all begin with 'f', so any other first letter is something the copy left
        // behind.
        ASSERT_EQ(name[0], 'f') << name;  // no temporary file left
        EXPECT_EQ(get("dst/many/" + name), get("many/" + name)) << name;
        ++copied;
    }
    // Exactly half, not about half: progress arrives after each file, and the flag is looked at
    // before the next one is finished.
    EXPECT_EQ(copied, kFiles / 2);
    for (int i = 0; i < kFiles; ++i) ASSERT_EQ(get("many/f" + std::to_string(i)), content(i));

    // A big file cancelled in the middle leaves no partial copy.
    put("big.bin", std::string(8 << 20, 'b'));
    // The flag is still set from the first run and would cancel the next one as well.
    cancel = false;
    FileOperations big(
        [](const std::string&, const std::string&) { return ConflictAnswer::Skip; },
        [&](const OpProgress& progress) {
            // Fires after 1 MiB of 8, so progress has to be reported within a file. If it came
            // only at the end, the copy would already be complete and dst/big.bin would exist.
            if (progress.bytes >= (1u << 20)) cancel = true;
        },
        &cancel);
    rep = big.copyInto({p("big.bin")}, p("dst"), false);
    EXPECT_TRUE(rep.cancelled);
    EXPECT_FALSE(fs::exists(p("dst/big.bin")));
    EXPECT_EQ(fs::file_size(p("big.bin")), 8u << 20);
    for (const auto& e : fs::directory_iterator(dir / "dst"))
        EXPECT_FALSE(e.path().filename().string().starts_with(".dorvane")) << e.path();
}

// A small file system of its own below the test folder, for moves that cross file
// systems; unmounted when it goes.
class OwnTmpfs {
public:
    explicit OwnTmpfs(const fs::path& at) : m_at(at) {
        fs::create_directories(at);
        // Mounting normally needs privileges. Without them the folder stays an ordinary one on the
        // same file system, so tests must ask mounted() before they rely on crossing.
        m_mounted = mount("tmpfs", at.c_str(), "tmpfs", 0, "size=64m") == 0;
    }
    ~OwnTmpfs() {
        // MNT_DETACH takes the mount out of the tree even while something in it is still in use.
        if (m_mounted) umount2(m_at.c_str(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }

private:
    fs::path m_at;
    bool m_mounted = false;
};

// Writes `bytes` at each offset of a file of `size` bytes that is otherwise a hole.
void MakeSparse(const std::string& path, off_t size, const std::vector<std::pair<off_t, std::string>>& data) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    for (const auto& [at, bytes] : data) ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), at), ssize_t(bytes.size()));
    // Sets the full length after the writes. With no data at all this alone makes the file, as one
    // single hole.
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);
}

uint64_t DiskBytes(const std::string& path) {
    // st_blocks counts units of 512 bytes, whatever the block size of the file system. On failure
    // the largest value is returned, so a missing copy breaks the upper limit checked below
    // instead of passing as 0.
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? uint64_t(st.st_blocks) * 512 : ~0ull;
}

TEST_F(FileOperationsTest, SparseFilesKeepTheirHoles) {
    OwnTmpfs other(dir / "other");
    constexpr off_t kSize = 16 << 20;
    const std::string block(4096, 'd');
    struct Row {
        const char* name;
        std::vector<std::pair<off_t, std::string>> data;
    } rows[] = {
        {"all hole", {}},
        {"data at the start only", {{0, block}}},
        {"data at the end only", {{kSize - 4096, block}}},
        {"data, hole, data, hole", {{0, block}, {kSize / 2, block}}},
    };
    int n = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string name = "sparse" + std::to_string(n++);
        MakeSparse(p(name), kSize, r.data);
        // Without support for holes in the source there is nothing to keep, and the limit on the
        // copy could not be met.
        if (DiskBytes(p(name)) >= uint64_t(kSize)) GTEST_SKIP() << "this file system writes holes in full";
        std::vector<std::string> targets = {"dst"};
        // Copies within one file system and, where possible, onto another, as the holes must
        // survive both.
        if (other.mounted()) targets.push_back("other");
        for (const std::string& target : targets) {
            SCOPED_TRACE(target);
            OpReport rep = ops(ConflictAnswer::Skip).copyInto({p(name)}, p(target), false);
            ASSERT_TRUE(rep.ok()) << rep.failures[0];
            const std::string copy = p(target + "/" + name);
            EXPECT_EQ(fs::file_size(copy), uint64_t(kSize));
            // Allows the data blocks plus 64 KiB of slack. For two blocks that is 2 * 4096 + 65536
            // = 73728 bytes, against 16777216 if the holes were written out.
            EXPECT_LE(DiskBytes(copy), r.data.size() * 4096 + 65536);
            // "same" is printed only when cmp succeeds. Holes read as zeros, so this also catches
            // data that landed at a wrong offset.
            EXPECT_EQ(CommandOutput("cmp '" + p(name) + "' '" + copy + "' && echo same"), "same\n");
        }
    }
}

TEST_F(FileOperationsTest, CopiedFoldersKeepTheirTimesAsCpDashADoes) {
    fs::create_directories(dir / "tree" / "inner" / "deep");
    put("tree/inner/deep/f.txt", "f");
    put("tree/g.txt", "g");
    const struct {
        const char* folder;
        time_t seconds;
    } times[] = {{"tree/inner/deep", 1000000000}, {"tree/inner", 1100000000}, {"tree", 1200000000}};
    // Set only after the files are in place, since adding an entry changes the time of its folder.
    // A copy faces the same rule and has to set a folder's time after filling it.
    for (const auto& t : times) {
        const timespec ts[2] = {{t.seconds, 123456789}, {t.seconds, 987654321}};
        ASSERT_EQ(utimensat(AT_FDCWD, p(t.folder).c_str(), ts, 0), 0);
    }
    // by-cp does not exist yet and so becomes the copy of tree itself. moved-from does exist, so
    // there the copy lands inside it, as moved-from/tree.
    ASSERT_EQ(CommandOutput("cp -a '" + p("tree") + "' '" + p("by-cp") + "' && echo done"), "done\n");
    OwnTmpfs other(dir / "other");
    fs::create_directories(dir / "moved-from");
    ASSERT_EQ(CommandOutput("cp -a '" + p("tree") + "' '" + p("moved-from") + "/' && echo done"), "done\n");
    EXPECT_TRUE(ops(ConflictAnswer::Skip).copyInto({p("tree")}, p("dst"), false).ok());
    if (other.mounted()) {
        EXPECT_TRUE(ops(ConflictAnswer::Skip).copyInto({p("moved-from/tree")}, p("other"), true).ok());
        EXPECT_FALSE(fs::exists(p("moved-from/tree")));
    }
    for (const auto& t : times) {
        SCOPED_TRACE(t.folder);
        struct stat cp {}, ours {}, moved {};
        // Skips the four letters of "tree": "tree/inner" gives by-cp/inner, and "tree" alone gives
        // by-cp.
        ASSERT_EQ(stat(p(std::string("by-cp") + (t.folder + 4)).c_str(), &cp), 0);
        ASSERT_EQ(stat(p(std::string("dst/") + t.folder).c_str(), &ours), 0);
        EXPECT_EQ(ours.st_mtim.tv_sec, cp.st_mtim.tv_sec);
        EXPECT_EQ(ours.st_mtim.tv_nsec, cp.st_mtim.tv_nsec);
        EXPECT_EQ(ours.st_mtim.tv_sec, t.seconds);
        if (!other.mounted()) continue;
        ASSERT_EQ(stat(p(std::string("other/") + t.folder).c_str(), &moved), 0);
        EXPECT_EQ(moved.st_mtim.tv_sec, t.seconds);
        EXPECT_EQ(moved.st_mtim.tv_nsec, cp.st_mtim.tv_nsec);
    }
}

// The modification time, to the nanosecond, of the entry itself (a link's own).
timespec OwnTime(const std::string& path) {
    struct stat st {};
    // lstat does not follow links. A failed call gives -1 seconds, which matches none of the times
    // these tests set.
    return lstat(path.c_str(), &st) == 0 ? st.st_mtim : timespec{-1, 0};
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Links keep their own times, and a folder merged into an existing one takes the
// incoming one's, as `cp -a` gives them: copied, moved to another file system, and a
// move that was cancelled half-way and then finished with Merge.
TEST_F(FileOperationsTest, LinksAndMergedFoldersKeepTheirTimesAsCpDashADoes) {
    auto makeTree = [&](const std::string& at) {
        fs::create_directories(dir / at / "inner");
        for (int i = 0; i < 4; ++i) put(at + "/inner/f" + std::to_string(i), "f");
        fs::create_symlink("nowhere", dir / at / "inner" / "link");
        const timespec link[2] = {{1000000000, 111}, {1000000000, 222}};
        // Without AT_SYMLINK_NOFOLLOW the call would follow the link to "nowhere" and fail.
        ASSERT_EQ(utimensat(AT_FDCWD, p(at + "/inner/link").c_str(), link, AT_SYMLINK_NOFOLLOW), 0);
        const timespec folder[2] = {{1100000000, 333}, {1100000000, 444}};
        // Comes last, because each file and link made in the folder changes its time.
        ASSERT_EQ(utimensat(AT_FDCWD, p(at + "/inner").c_str(), folder, 0), 0);
    };
    makeTree("tree");
    ASSERT_EQ(CommandOutput("cp -a '" + p("tree") + "' '" + p("by-cp") + "' && echo done"), "done\n");
    // cp -a into a folder that is there already: a merge.
    fs::create_directories(dir / "cp-merge" / "inner");
    ASSERT_EQ(CommandOutput("cp -a '" + p("tree") + "/.' '" + p("cp-merge") + "/' && echo done"), "done\n");
    const timespec cpLink = OwnTime(p("by-cp/inner/link")), cpFolder = OwnTime(p("cp-merge/inner"));
    // Makes sure that cp itself kept both times to the nanosecond, so the comparisons below rest
    // on known values.
    ASSERT_TRUE(SameTime(cpLink, timespec{1000000000, 222}));
    ASSERT_TRUE(SameTime(cpFolder, timespec{1100000000, 444}));

    EXPECT_TRUE(ops(ConflictAnswer::Skip).copyInto({p("tree")}, p("dst"), false).ok());
    EXPECT_TRUE(SameTime(OwnTime(p("dst/tree/inner/link")), cpLink));
    // This inner folder has just been made and carries the current time, which the merge has to
    // overwrite with that of tree/inner.
    fs::create_directories(dir / "merged" / "tree" / "inner");
    EXPECT_TRUE(ops(ConflictAnswer::Replace).copyInto({p("tree")}, p("merged"), false).ok());
    EXPECT_TRUE(SameTime(OwnTime(p("merged/tree/inner")), cpFolder));

    OwnTmpfs other(dir / "other");
    // The checks above need no second file system and have already counted by now.
    if (!other.mounted()) GTEST_SKIP() << "a second file system cannot be mounted here";
    makeTree("moving");
    std::atomic<bool> cancel = false;
    FileOperations first([](const std::string&, const std::string&) { return ConflictAnswer::Skip; },
                         [&](const OpProgress& progress) {
                             // Two of the four files are enough to stop with something left in
                             // moving/inner.
                             if (progress.files >= 2) cancel = true;
                         },
                         &cancel);
    EXPECT_TRUE(first.copyInto({p("moving")}, p("other"), true).cancelled);
    ASSERT_TRUE(fs::exists(p("moving/inner")));  // half done
    // Some seconds later the user pastes again and merges.
    EXPECT_TRUE(ops(ConflictAnswer::Replace).copyInto({p("moving")}, p("other"), true).ok());
    EXPECT_FALSE(fs::exists(fs::symlink_status(p("moving"))));
    EXPECT_TRUE(SameTime(OwnTime(p("other/moving/inner/link")), cpLink));
    EXPECT_TRUE(SameTime(OwnTime(p("other/moving/inner")), cpFolder));
}

TEST_F(FileOperationsTest, AMoveAcrossFileSystemsRemovesEverySourceOnceFlushed) {
    OwnTmpfs other(dir / "other");
    if (!other.mounted()) GTEST_SKIP() << "a second file system cannot be mounted here";
    // More files than one flush takes, in nested folders, so several batches go.
    constexpr int kFiles = 2500;
    for (int i = 0; i < kFiles; ++i) {
        const fs::path folder = dir / "many" / ("d" + std::to_string(i / 100)) / "inner";
        // A hundred files to a folder: i = 2499 goes to d24/inner/f2499, and the folder is made
        // when its first file comes up.
        if (i % 100 == 0) fs::create_directories(folder);
        std::ofstream(folder / ("f" + std::to_string(i)), std::ios::binary) << "file " << i;
    }
    uint64_t doneFiles = 0;
    FileOperations move([](const std::string&, const std::string&) { return ConflictAnswer::Skip; },
                        [&](const OpProgress& progress) { doneFiles = progress.files; });
    OpReport rep = move.copyInto({p("many"), p("src/a.txt")}, p("other"), true);
    ASSERT_TRUE(rep.ok()) << rep.failures[0];
    // Names the two items passed in, not the 2500 files below the first.
    EXPECT_EQ(rep.created, (std::vector<std::string>{p("other/many"), p("other/a.txt")}));
    EXPECT_FALSE(fs::exists(p("many")));
    EXPECT_FALSE(fs::exists(p("src/a.txt")));
    // Files only, a.txt being the extra one; the nested folders are not counted.
    EXPECT_EQ(doneFiles, uint64_t(kFiles + 1));
    for (int i = 0; i < kFiles; ++i)
        ASSERT_EQ(get("other/many/d" + std::to_string(i / 100) + "/inner/f" + std::to_string(i)),
                  "file " + std::to_string(i));
}

TEST_F(FileOperationsTest, DuplicateNamesTreatAnyEntryAsTaken) {
    EXPECT_EQ(FileOperations::FreeDuplicateName(p("src"), "a.txt"), "Copy a.txt");
    put("src/Copy a.txt", "1");
    fs::create_directories(dir / "src" / "Copy(1) a.txt");
    // A test that follows links would take this name for free. The file, the folder and the
    // dangling link each use up one name, which leaves Copy(3).
    fs::create_symlink(dir / "nowhere", dir / "src" / "Copy(2) a.txt");
    EXPECT_EQ(FileOperations::FreeDuplicateName(p("src"), "a.txt"), "Copy(3) a.txt");
    // copyTo takes the full path of the result, whereas copyInto takes the folder to put it in.
    OpReport rep = ops(ConflictAnswer::Replace).copyTo(p("src/sub"), p("src/Copy sub"));
    EXPECT_TRUE(rep.ok());
    EXPECT_EQ(get("src/Copy sub/inner.txt"), "inner");
}

TEST_F(FileOperationsTest, TrashFollowsTheFreedesktopLayout) {
    put("src/b c.txt", "bee");
    OpReport rep = ops(ConflictAnswer::Skip).moveToTrash({p("src/b c.txt"), p("src/sub")});
    ASSERT_TRUE(rep.ok()) << rep.failures[0];
    EXPECT_FALSE(fs::exists(p("src/b c.txt")));
    EXPECT_EQ(get("data/Trash/files/b c.txt"), "bee");
    std::string info = get("data/Trash/info/b c.txt.trashinfo");
    // The space is written as %20 but the slashes stay as they are. The folder part is compared
    // unescaped, so the temporary path must not need escaping either.
    EXPECT_TRUE(info.starts_with("[Trash Info]\nPath=" + (dir / "src").string() + "/b%20c.txt\nDeletionDate="))
        << info;
    // The same name again gets a name of its own.
    put("src/b c.txt", "second");
    ASSERT_TRUE(ops(ConflictAnswer::Skip).moveToTrash({p("src/b c.txt")}).ok());
    // The number goes behind the whole name, extension included, and starts at 2.
    EXPECT_EQ(get("data/Trash/files/b c.txt.2"), "second");
    EXPECT_EQ(get("data/Trash/files/b c.txt"), "bee");
    // An earlier item whose info file is gone is kept as well.
    fs::remove(p("data/Trash/info/b c.txt.trashinfo"));
    put("src/b c.txt", "third");
    ASSERT_TRUE(ops(ConflictAnswer::Skip).moveToTrash({p("src/b c.txt")}).ok());
    // A name is free only if both files/ and info/ lack it. Going by the info file alone would
    // overwrite "bee" here.
    EXPECT_EQ(get("data/Trash/files/b c.txt"), "bee");
    EXPECT_EQ(get("data/Trash/files/b c.txt.3"), "third");
    // The first item does not get a new info file from this, which would give it the path and date
    // of another.
    EXPECT_FALSE(fs::exists(p("data/Trash/info/b c.txt.trashinfo")));
    EXPECT_TRUE(fs::exists(p("data/Trash/info/b c.txt.3.trashinfo")));
}

TEST_F(FileOperationsTest, DeleteRefusesRootHomeAndMountPoints) {
    EXPECT_TRUE(FileOperations::RefusedDelete("/"));
    // Falls back to /root when HOME is not set, for example in a bare container.
    EXPECT_TRUE(FileOperations::RefusedDelete(getenv("HOME") ? getenv("HOME") : "/root"));
    EXPECT_TRUE(FileOperations::RefusedDelete("/proc"));
    EXPECT_FALSE(FileOperations::RefusedDelete(p("src")));
    // The refused "/" counts as one failure and does not keep src/sub, the next in the list, from
    // being deleted.
    OpReport rep = ops(ConflictAnswer::Skip).deleteForGood({"/", p("src/sub")});
    EXPECT_EQ(rep.failures.size(), 1u);
    EXPECT_FALSE(fs::exists(p("src/sub")));
    // The trash refuses the root folder in the same way.
    rep = ops(ConflictAnswer::Skip).moveToTrash({"/"});
    EXPECT_EQ(rep.failures.size(), 1u);
}

}  // namespace
}  // namespace dorvane
