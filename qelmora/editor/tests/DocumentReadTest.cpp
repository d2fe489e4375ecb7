/*
 * Checks how a document's bytes are read without taking in a whole large file. TextReachEnd gives
 * the offset just past the first pair of zero bytes at an even offset, and ReadDocumentBytes is
 * expected to stop at the same point, at a caller's limit or at the end of the file. The tests pin
 * the bare search first, then the read on sparse files, under limits and when it is refused. The
 * last one decodes the shortened read and the whole file side by side and expects the same result.
 */
#include "DocumentRead.h"

#include "AtomicFile.h"
#include "DocumentFile.h"
#include "TestDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace qelmora;
using namespace std::string_literals;

namespace {

// The bytes, then holes up to size: the file costs nothing on disk however large.
void WriteSparse(const std::filesystem::path& path, const std::string& bytes, uint64_t size) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before it is resized. Opening truncates, which lets table rows reuse one file name.
    std::ofstream(path, std::ios::binary) << bytes;
    std::filesystem::resize_file(path, size);
}

constexpr uint64_t kGiB = uint64_t(1) << 30;

}  // namespace

// Pairs are counted from offset 0, so UTF-16 letters with a zero high byte do not end the text. In
// "a\0\0\0" the pairs are (a,0) and (0,0), which gives 4; "a\0\0" has no complete zero pair.
TEST(DocumentReadTest, TheTextOfEveryEncodingEndsAtTheFirstZeroUnitAtAnEvenOffset) {
    struct Row {
        const char* name;
        std::string bytes;
        size_t from;
        size_t reach;
    } rows[] = {
        {"empty", "", 0, std::string::npos},
        {"one NUL", "\0"s, 0, std::string::npos},
        {"two NULs", "\0\0"s, 0, 2},
        {"NULs at an odd offset", "a\0\0"s, 0, std::string::npos},
        {"then at an even one", "a\0\0\0"s, 0, 4},
        {"8-bit text", "ab\0\0cd"s, 0, 4},
        {"UTF-16 letters", "a\0b\0\r\0\n\0"s, 0, std::string::npos},
        {"UTF-16 with its end", "\xFF\xFE" "a\0\0\0b\0"s, 0, 6},
        {"searched from an offset", "\0\0a\0\0\0"s, 2, 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TextReachEnd(row.bytes, row.from), row.reach);
    }
}

// What is read includes the zero pair that ended it. The odd line has 9 bytes, so its last
// character pairs with the first hole byte and the zero pair is at 10 and 11: 12 bytes come back.
// Complete is true although nearly the whole gigabyte was left unread.
TEST(DocumentReadTest, AGigabyteFileIsReadOnlyAsFarAsItsTextCanReach) {
    TestDir dir;
    struct Row {
        const char* name;
        std::string start;
        std::string read;
    } rows[] = {
        {"NUL bytes only (a disk image)", "", "\0\0"s},
        {"a line, then NUL bytes", "10 PRINT\r\n", "10 PRINT\r\n\0\0"s},
        {"an odd-length line", "10 CLS\r\n0", "10 CLS\r\n0\0\0\0"s},
        {"UTF-16 with a mark", "\xFF\xFE" "A\0\r\0\n\0"s, "\xFF\xFE" "A\0\r\0\n\0\0\0"s},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteSparse(dir / "huge.dsk", row.start, kGiB);
        std::atomic<uint64_t> progress{0};
        const std::optional<DocumentBytes> got =
            ReadDocumentBytes(dir / "huge.dsk", SIZE_MAX, nullptr, nullptr, &progress);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->bytes, row.read);
        EXPECT_EQ(got->fileSize, kGiB);
        EXPECT_TRUE(got->complete);
        EXPECT_LE(progress.load(), 65536u);  // one block
    }
}

TEST(DocumentReadTest, ALimitLeavesTheReadIncompleteUnlessTheFileOrItsTextEnded) {
    TestDir dir;
    const std::string text(3000, 'a');
    dir.write("long.bas", text);
    struct Row {
        const char* name;
        size_t limit;
        size_t read;
        bool complete;
    } rows[] = {
        {"cut by the limit", 1000, 1000, false},
        {"the whole file", 5000, 3000, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<DocumentBytes> got = ReadDocumentBytes(dir / "long.bas", row.limit);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->bytes, text.substr(0, row.read));
        EXPECT_EQ(got->fileSize, 3000u);
        EXPECT_EQ(got->complete, row.complete);
    }
    // The zero pair occupies offsets 3000 and 3001, so a limit of 3002 just includes it.
    WriteSparse(dir / "ends.bas", text, 20000);
    const std::optional<DocumentBytes> ended = ReadDocumentBytes(dir / "ends.bas", 3002);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(ended->complete);  // the text's end came within the limit
    EXPECT_EQ(ended->bytes, text + "\0\0"s);
}

TEST(DocumentReadTest, ACancelOrAnUnreadableFileGivesNothingWithTheReason) {
    TestDir dir;
    dir.write("a.bas", "10 END\r\n");
    std::atomic<bool> cancel{true};
    // The same string serves all three calls, so each refusal has to replace the reason left by
    // the one before.
    std::string why;
    EXPECT_FALSE(ReadDocumentBytes(dir / "a.bas", SIZE_MAX, &why, &cancel));
    EXPECT_EQ(why, "cancelled");
    EXPECT_FALSE(ReadDocumentBytes(dir / "missing.bas", SIZE_MAX, &why));
    EXPECT_EQ(why, "No such file or directory");
    EXPECT_FALSE(ReadDocumentBytes(dir.path(), SIZE_MAX, &why));
    EXPECT_EQ(why, "it is a folder");
}

// Reading in blocks and stopping at the text's end changes nothing for the files of
// the detection corpus, the binary ones among them.
TEST(DocumentReadTest, EveryCorpusFileDecodesAsItsWholeFileDoes) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ENCODING_CORPUS)) {
        SCOPED_TRACE(entry.path().filename().string());
        const std::string whole = platform::ReadFileBytes(entry.path()).value();
        const std::optional<DocumentBytes> read = ReadDocumentBytes(entry.path(), SIZE_MAX);
        ASSERT_TRUE(read);
        const LoadedDocument fromRead = DecodeDocument(read->bytes, "");
        const LoadedDocument fromWhole = DecodeDocument(whole, "");
        EXPECT_EQ(fromRead.encoding, fromWhole.encoding);
        EXPECT_TRUE(fromRead.text == fromWhole.text);
        EXPECT_EQ(fromRead.bytesRead, fromWhole.bytesRead);
        ++files;
    }
    // An empty or misplaced corpus folder would let the loop pass without comparing anything; the
    // count rules that out.
    EXPECT_GT(files, 400);
}
