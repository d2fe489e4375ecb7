// The one-pass forms give what the measure-then-convert forms give (through
// UTF-16 where the editor used to go through it), on the corpus and on
// random bytes.
#include "EucConverters.h"
#include "JisConverters.h"
#include "UnicodeConverters.h"

#include "ConvertHelpers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <vector>

using namespace encoding;
using namespace encoding::test;

namespace {

// Collects three kinds of text: the corpus files, ASCII runs interrupted at each place, and random
// bytes. A missing corpus adds nothing here and raises no error; the caller's size check notices
// it.
std::vector<std::string> inputs()
{
    std::vector<std::string> texts;
    std::ifstream answers(ENCODING_TEST_DATA "/corpus/answers.txt");
    std::string file, rest;
    // The first word is the file name, and getline takes the rest of the line, so the next round
    // starts on a new line even after a comment.
    while (answers >> file && std::getline(answers, rest)) {
        if (file[0] == '#')
            continue;
        std::ifstream in(std::string(ENCODING_TEST_DATA "/corpus/") + file, std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), {}};
        // The measure-then-convert forms read up to a NUL, so the text is cut there and both sides
        // see the same input. Without a NUL, find gives npos and the whole file is kept.
        texts.push_back(bytes.substr(0, bytes.find('\0')));
    }
    // ASCII runs are taken eight bytes at a time: a wide character or a NUL
    // (which ends the text) at every place in and around one word.
    for (std::size_t at = 0; at < 18; ++at) {
        // 26 letters and places 0 to 17 leave at least nine letters after the interruption, so a
        // full word still follows it. At place 7 the pair 82 A0 takes bytes 7 and 8 and lies
        // across the border of the first two words. In the second text the B1 stands behind the
        // NUL and must not reach the output.
        const std::string ascii(26, 'a');
        texts.push_back(ascii.substr(0, at) + "\x82\xA0" + ascii.substr(at));
        texts.push_back(ascii.substr(0, at) + '\0' + ascii.substr(at) + "\xB1");
    }
    // The fixed seed gives the same texts in every run, so a failure can be repeated. Lengths run
    // from 0 to 63.
    std::mt19937 random(7);
    for (int i = 0; i < 200; ++i) {
        std::string bytes(static_cast<std::size_t>(random() % 64), ' ');
        // The remainder plus one lies between 1 and 255, so no NUL shortens a random text.
        for (char& c : bytes)
            c = static_cast<char>(random() % 255 + 1);
        texts.push_back(bytes);
    }
    return texts;
}

// Runs both forms (each reporting replacements through its bool) and compares.
template <typename OnePass, typename TwoPass>
void expectSame(const char* name, OnePass onePass, TwoPass twoPass)
{
    SCOPED_TRACE(name);
    // Each form gets its own flag, so a replacement reported by only one of them shows as a
    // difference.
    bool onePassReplaced = false, twoPassReplaced = false;
    const auto one = onePass(&onePassReplaced);
    const auto two = twoPass(&twoPassReplaced);
    // Comparing inside EXPECT_TRUE keeps whole corpus texts out of the failure message; the traces
    // name the conversion and the start of the input.
    EXPECT_TRUE(one == two);
    EXPECT_EQ(onePassReplaced, twoPassReplaced);
}

}  // namespace

TEST(OnePassFormsTest, SameOutputAsMeasureThenConvert)
{
    const std::vector<std::string> texts = inputs();
    // The generated texts number 236, 36 around a word and 200 random, so more than 300 can only
    // be reached when the corpus was read.
    ASSERT_GT(texts.size(), 300u);
    for (const std::string& in : texts) {
        SCOPED_TRACE(testing::PrintToString(in.substr(0, 40)));
        expectSame("EUC-JP to Shift_JIS", [&](bool* r) { return EucToSjisText(in, r); },
            [&](bool* r) { return toBytes(EucToSjis, in, r); });
        expectSame("Shift_JIS to EUC-JP", [&](bool* r) { return SjisToEucText(in, r); },
            [&](bool* r) { return toBytes(SjisToEuc, in, r); });
        expectSame("JIS to Shift_JIS", [&](bool* r) { return JisToSjisText(in, r); },
            [&](bool* r) { return toBytes(JisToSjis, in, r); });
        expectSame("Shift_JIS to JIS", [&](bool* r) { return SjisToJisText(in, false, r); },
            [&](bool* r) { return toBytes(SjisToJis, in, r); });
        expectSame("Shift_JIS to JIS with katakana", [&](bool* r) { return SjisToJisText(in, true, r); },
            [&](bool* r) { return toBytes(SjisToJisKana, in, r); });
        expectSame("Shift_JIS to UTF-16", [&](bool* r) { return SjisToUtf16Text(in, r); },
            [&](bool* r) { return convertAll<char16_t>(SjisToUtf16, in.c_str(), r); });
        // Made by the two-step form, so a fault in SjisToUtf16Text cannot spoil the input of the
        // UTF-16 comparison.
        const std::u16string units = convertAll<char16_t>(SjisToUtf16, in.c_str());
        expectSame("UTF-16 to Shift_JIS", [&](bool* r) { return Utf16ToSjisText(units, r); },
            [&](bool* r) { return convertAll<char>(Utf16ToSjis, units.c_str(), r); });
        expectSame("Shift_JIS to UTF-8", [&](bool* r) { return SjisToUtf8Text(in, r); },
            [&](bool* r) {
                // Each step of the route through UTF-16 reports into its own flag and the two are
                // joined afterwards. With one shared flag the second step could overwrite a
                // replacement made in the first.
                bool second = false;
                const std::u16string u = convertAll<char16_t>(SjisToUtf16, in.c_str(), r);
                const std::string out = convertAll<char>(Utf16ToUtf8, u.c_str(), &second);
                *r = *r || second;
                return out;
            });
        expectSame("UTF-8 to Shift_JIS", [&](bool* r) { return Utf8ToSjisText(in, r); },
            [&](bool* r) {
                // A character can be lost in either step: bad UTF-8 on the way to UTF-16, or a
                // valid character without a place in Shift_JIS. Utf8ToSjisText has to report both
                // through its one flag.
                bool second = false;
                const std::u16string u = convertAll<char16_t>(Utf8ToUtf16, in.c_str(), r);
                const std::string out = convertAll<char>(Utf16ToSjis, u.c_str(), &second);
                *r = *r || second;
                return out;
            });
    }
}
