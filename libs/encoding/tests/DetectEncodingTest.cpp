/*
 * Checks DetectEncoding through both of its forms: pointer with length, and string_view. Small
 * hand-made inputs go through detectPadded and pin down single counting rules, each with the code
 * expected. Longer Japanese text is converted by the iconv and nkf programs through runConverter,
 * so the expected encodings do not rest on this library's own converters. The remaining tests
 * cover binary data and an exactly sized buffer with nothing after the text.
 */
#include "DetectEncoding.h"

#include "Process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace encoding;

namespace {

// The bytes followed by four zero bytes, as the loader reads a file.
int detectPadded(const std::string& data, std::ptrdiff_t len)
{
    // std::string keeps NULs inside data. len is passed on as given and may be shorter than data,
    // as in the row that examines one byte of "ab".
    const std::string padded = data + std::string(4, '\0');
    return DetectEncoding(padded.data(), len);
}

// Runs an outside converter on a UTF-8 text and returns its output.
std::string runConverter(std::vector<std::string> argv, const std::string& utf8)
{
    // The process id keeps test processes running side by side from overwriting each other's file.
    // Calls within one process share the name, which works because each call removes the file
    // before it returns.
    const auto path = std::filesystem::temp_directory_path()
        / ("detect-" + std::to_string(getpid()) + ".txt");
    {
        // The inner block closes the stream, so the text is fully written before the converter
        // opens the file.
        std::ofstream file(path, std::ios::binary);
        file << utf8;
    }
    // The converters take the file name as their last argument. argv is a copy, so the caller's
    // row is not changed.
    argv.push_back(path.string());
    const platform::CapturedResult result = platform::RunCaptured(argv, path.parent_path());
    std::filesystem::remove(path);
    // EXPECT is used because ASSERT cannot be used in a function that returns a value. After a
    // failure the output still goes back, and the caller's size check stops on a short one.
    EXPECT_TRUE(result.started) << result.error;
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return result.output;
}

// Mixes kanji, hiragana, katakana and ASCII. The line breaks matter: DetectEncoding takes UTF-16
// without one for binary, as a row of SmallInputs shows, so the UTF-16LE conversion depends on
// them.
const std::string kSentences =
    "今日はMSXでゲームを作ります。\r\n"
    "画面の色を変えて、スプライトを動かしましょう。\r\n"
    "音楽はMMLで書いて、最後にディスクへ保存します。\r\n";

}  // namespace

TEST(DetectEncodingTest, SmallInputs)
{
    // The tie row holds one pair of each kind, 82 A0 and A4 A2, so neither count leads. The rows
    // with 9F and A0, and with F7 and F8, stand on the two sides of a limit: one step in the high
    // byte changes the answer. In x 0D 00 y the bytes 0D 00 start at offset 1, so they straddle
    // two UTF-16 units and are no line end.
    struct Row {
        const char* name;
        std::string data;
        std::ptrdiff_t len;
        int code;
    } rows[] = {
        {"len 0", "", 0, kEncodingUndecided},
        {"len 1", "ab", 1, kEncodingUndecided},
        {"two NULs at the start", std::string("\0\0ab", 4), 2, kEncodingBinary},
        {"UTF-16 A and a line break", std::string("A\0\r\0\n\0", 6), 6, kEncodingUtf16},
        {"UTF-8 a", "\xE3\x81\x82", 3, kEncodingUtf8},
        {"Shift_JIS a", "\x82\xA0", 2, kEncodingSjis},
        {"EUC-JP a", "\xA4\xA2", 2, kEncodingEuc},
        {"plain ascii", "hello world", 11, kEncodingAsciiBase64},
        {"exclamation inside a plus run", "a+b!c-d", 7, kEncodingAscii},
        {"base64 run", "a+bc-d", 6, kEncodingAsciiBase64},
        {"escape wins", "\x82\xA0\x82\xA0\x1B$Bxx", 9, kEncodingJis},
        {"tie between Shift_JIS and EUC-JP", "\x82\xA0  \xA4\xA2", 6, kEncodingUndecided},
        {"UTF-16 without line break is binary", std::string("A\0B\0", 4), 4, kEncodingBinary},
        // Each row below turns on one counting rule.
        {"high byte 0x9F at an odd place: still UTF-16", std::string("A\x9F\r\0", 4), 4, kEncodingUtf16},
        {"high byte 0xA0 at an odd place: not UTF-16", std::string("A\xA0\r\0", 4), 4, kEncodingAsciiBase64},
        {"high byte 0xF7 at an odd place: not UTF-16", std::string("A\xF7\r\0", 4), 4, kEncodingAsciiBase64},
        {"high byte 0xF8 at an odd place: still UTF-16", std::string("A\xF8\r\0", 4), 4, kEncodingUtf16},
        {"line end at an odd place is no UTF-16 line end", std::string("x\r\0y", 4), 4, kEncodingBinary},
        {"UTF-8 positions are not tried as pairs", "\xE3\xA4\xA4\xA4", 4, kEncodingUtf8},
        {"second half of a Shift_JIS pair is not tried as EUC-JP", "\x88\xA4\xA4\x41\xA4\xA2", 6,
            kEncodingUndecided},
        {"two-byte UTF-8 before a one-byte character is not counted", "caf\xC3\xA9!", 6, kEncodingEuc},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(detectPadded(row.data, row.len), row.code);
    }
}

TEST(DetectEncodingTest, WholeFileViewReadsNothingPastTheEnd)
{
    // A two-byte Shift_JIS file is examined with len 1, as the loader does.
    EXPECT_EQ(DetectEncoding(std::string_view("\x82\xA0")), kEncodingUndecided);
    EXPECT_EQ(DetectEncoding(std::string_view("")), kEncodingUndecided);
    // Exactly sized heap block: AddressSanitizer would see a read past it.
    const std::string text = "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD";
    // The block has no terminator, unlike the string it is copied from, so even a single byte read
    // past the view leaves the allocation.
    auto block = std::make_unique<char[]>(text.size());
    std::copy(text.begin(), text.end(), block.get());
    EXPECT_EQ(DetectEncoding(std::string_view(block.get(), text.size())), kEncodingSjis);
}

// Needs iconv and nkf on the machine: a converter that does not start, or exits with an error,
// fails the test instead of skipping it.
TEST(DetectEncodingTest, RealTextsFromIconvAndNkf)
{
    struct Row {
        const char* name;
        std::vector<std::string> argv;
        int code;
    } rows[] = {
        {"iconv Shift_JIS", {"iconv", "-f", "UTF-8", "-t", "SHIFT_JIS"}, kEncodingSjis},
        {"iconv EUC-JP", {"iconv", "-f", "UTF-8", "-t", "EUC-JP"}, kEncodingEuc},
        {"iconv ISO-2022-JP", {"iconv", "-f", "UTF-8", "-t", "ISO-2022-JP"}, kEncodingJis},
        {"iconv UTF-16LE", {"iconv", "-f", "UTF-8", "-t", "UTF-16LE"}, kEncodingUtf16},
        {"iconv UTF-8", {"iconv", "-f", "UTF-8", "-t", "UTF-8"}, kEncodingUtf8},
        {"nkf Shift_JIS", {"nkf", "-W", "-s"}, kEncodingSjis},
        {"nkf EUC-JP", {"nkf", "-W", "-e"}, kEncodingEuc},
        {"nkf JIS", {"nkf", "-W", "-j"}, kEncodingJis},
        {"nkf UTF-8 with byte-order mark", {"nkf", "-W", "-w8"}, kEncodingUtf8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string data = runConverter(row.argv, kSentences);
        // A converter that wrote next to nothing ends the test here, before a meaningless answer
        // is compared.
        ASSERT_GT(data.size(), 20u);
        EXPECT_EQ(DetectEncoding(std::string_view(data)), row.code);
    }
}

TEST(DetectEncodingTest, BinaryData)
{
    // The length 10 keeps the zero bytes, which would otherwise cut the header to its first five
    // bytes.
    const std::string zipHeader("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10);
    EXPECT_EQ(DetectEncoding(std::string_view(zipHeader)), kEncodingBinary);
    // A cartridge-like block: the letters AB, then 62 zero bytes. Printable letters at the start
    // must not make it text.
    std::string rom(64, '\0');
    rom[0] = 'A';
    rom[1] = 'B';
    EXPECT_EQ(DetectEncoding(std::string_view(rom)), kEncodingBinary);
}
