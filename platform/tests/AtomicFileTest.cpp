/*
 * Checks what WriteFileAtomic leaves on disk (contents, permission bits, no stray entry) and what
 * ReadFileBytes, ReadFileStart and ReadFileUpTo answer for ordinary and awkward paths. Every test
 * makes a TestDir of its own, so a count of folder entries sees just what that test made. The
 * reader tests walk a table of rows, and SCOPED_TRACE puts the row's name into a failure message.
 */
#include "AtomicFile.h"
#include "TestDir.h"

#include <sys/stat.h>

#include <optional>

#include <gtest/gtest.h>

using namespace platform;

TEST(AtomicFile, ReplacesWholeAndKeepsPermissions) {
    TestDir dir;
    auto file = dir / "a.bin";
    // The explicit length of 8 keeps the zero byte and what follows it; built from the bare
    // literal, the string would end after "old".
    WriteFileAtomic(file, std::string("old\0data", 8));
    chmod(file.c_str(), 0640);
    WriteFileAtomic(file, "new");
    EXPECT_EQ(*ReadFileBytes(file), "new");
    struct stat st{};
    stat(file.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(AtomicFile, FailureNamesTheFileAndLeavesNoTemporary) {
    TestDir dir;
    // A folder under the target's name makes the write fail for root too, whom permission bits
    // would not stop.
    std::filesystem::create_directory(dir / "target");
    try {
        WriteFileAtomic(dir / "target", "x");
        FAIL() << "writing over a folder must fail";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("target"), std::string::npos);
    }
    // The one entry is "target" itself; a temporary left behind would make it 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    EXPECT_FALSE(ReadFileBytes(dir / "missing"));
}

TEST(AtomicFile, AGivenModeWinsOverTheOldFilesAndTheUmask) {
    TestDir dir;
    auto file = dir / "secret.ini";
    WriteFileAtomic(file, "old");
    // chmod ignores the umask, so the old file surely has 0644 and a mode carried over from it
    // would show below.
    chmod(file.c_str(), 0644);
    WriteFileAtomic(file, "new", 0600);
    struct stat st{};
    stat(file.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A plain open of a FIFO for reading waits for a writer. None comes here, so a reader that opened
// it that way would hang the run instead of failing a row.
TEST(AtomicFile, ReadsOnlyRegularFilesAndNeverBlocksOnAFifo) {
    TestDir dir;
    dir.write("text.txt", std::string("a\0b", 3));
    dir.write("empty.txt", "");
    std::filesystem::create_directory(dir / "folder");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir / "text.txt", dir / "link-to-file");
    std::filesystem::create_symlink(dir / "folder", dir / "link-to-folder");
    struct Row {
        const char* name;
        std::filesystem::path path;
        std::optional<std::string> expected;
    };
    // An empty file gives an empty string and a refused path gives nullopt; comparing the
    // optionals keeps the two apart. /dev/zero has no end, so reading it to the end would not
    // finish.
    const Row rows[] = {
        {"regular file", dir / "text.txt", std::string("a\0b", 3)},
        {"empty file", dir / "empty.txt", std::string()},
        {"link to a file", dir / "link-to-file", std::string("a\0b", 3)},
        {"folder", dir / "folder", std::nullopt},
        {"link to a folder", dir / "link-to-folder", std::nullopt},
        {"FIFO without a writer", dir / "fifo", std::nullopt},
        {"device", "/dev/zero", std::nullopt},
        {"missing", dir / "missing", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ReadFileBytes(row.path), row.expected);
    }
}

TEST(AtomicFile, ReadFileStartTakesNoMoreThanAskedAndTellsTheWholeSize) {
    TestDir dir;
    dir.write("six.txt", "abcdef");
    // Sparse: a terabyte on paper, nothing on disk, and far more than any memory.
    constexpr uint64_t Huge = uint64_t(1) << 40;
    dir.write("huge.dat", "xyz");
    // Growing the file leaves a hole that reads as zeros, so its first 5 bytes are "xyz" and two
    // zero bytes.
    std::filesystem::resize_file(dir / "huge.dat", Huge);
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct Row {
        const char* name;
        std::filesystem::path path;
        size_t maxBytes;
        std::optional<std::string> bytes;
        // The size of the whole file, not of the part read: 4 bytes of six.txt still come with 6.
        uint64_t fileSize;
    };
    const Row rows[] = {
        {"the start of a file", dir / "six.txt", 4, "abcd", 6},
        {"a limit past the end", dir / "six.txt", 100, "abcdef", 6},
        {"nothing asked", dir / "six.txt", 0, "", 6},
        {"the start of a huge file", dir / "huge.dat", 5, std::string("xyz\0\0", 5), Huge},
        {"FIFO without a writer", dir / "fifo", 5, std::nullopt, 0},
        {"missing", dir / "missing", 5, std::nullopt, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto start = ReadFileStart(row.path, row.maxBytes);
        // Must stop the test on a mismatch: past it, *row.bytes is read without another check.
        ASSERT_EQ(start.has_value(), row.bytes.has_value());
        if (!start) continue;
        EXPECT_EQ(start->bytes, *row.bytes);
        EXPECT_EQ(start->fileSize, row.fileSize);
    }
}

// A file read whole is refused from its size before a byte is read: a sparse terabyte
// is refused at once, and the reason names the size for the caller's message.
TEST(AtomicFile, ReadFileUpToRefusesALargerFileByItsSize) {
    TestDir dir;
    dir.write("six.txt", "abcdef");
    dir.write("huge.dat", "xyz");
    std::filesystem::resize_file(dir / "huge.dat", uint64_t(1) << 40);
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct Row {
        const char* name;
        std::filesystem::path path;
        size_t maxBytes;
        std::optional<std::string> bytes;
        std::string why;
    };
    // The bound is inclusive: 6 bytes pass a bound of 6 and fail one of 5. The message gives a
    // small bound in bytes and 16 << 20 as "16 MB", while the file's own size stays in bytes (1 <<
    // 40 is 1099511627776).
    const Row rows[] = {
        {"exactly the bound", dir / "six.txt", 6, "abcdef", ""},
        {"under the bound", dir / "six.txt", 1 << 20, "abcdef", ""},
        {"one byte over", dir / "six.txt", 5, std::nullopt, "it is 6 bytes; a file of more than 5 bytes is not read"},
        {"a sparse terabyte", dir / "huge.dat", 16 << 20, std::nullopt,
         "it is 1099511627776 bytes; a file of more than 16 MB is not read"},
        {"FIFO without a writer", dir / "fifo", 5, std::nullopt, "it is a FIFO (named pipe)"},
        {"missing", dir / "missing", 5, std::nullopt, "No such file or directory"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string why;
        EXPECT_EQ(ReadFileUpTo(row.path, row.maxBytes, &why), row.bytes);
        // A read that succeeds must leave the reason empty.
        EXPECT_EQ(why, row.why);
    }
}
