/*
 * Checks that Shift_JIS text, however broken, survives decoding to UTF-32, UTF-8 or UTF-16 and
 * encoding back byte for byte. Bytes without a usable Unicode value of their own become private
 * code points, kSjisPrivateBase plus the one- or two-byte code, which the encoder turns back into
 * those bytes. expectIdentity runs the three round trips for the table and random tests. Further
 * tests go the other way, where text without a Shift_JIS form must turn into question marks and
 * set the replaced flag.
 */
#include "SjisLossless.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace encoding;

namespace {

std::string bytes(std::initializer_list<unsigned> values)
{
    std::string s;
    for (unsigned v : values)
        s += static_cast<char>(v);
    return s;
}

void expectIdentity(const std::string& sjis)
{
    // The flag is set to true before each conversion, so the check also fails when an encoder
    // leaves it untouched instead of clearing it.
    bool replaced = true;
    EXPECT_EQ(UnicodeToSjisLossless(SjisToUnicodeLossless(sjis), &replaced), sjis);
    EXPECT_FALSE(replaced);
    replaced = true;
    EXPECT_EQ(Utf8ToSjisLossless(SjisToUtf8Lossless(sjis), &replaced), sjis);
    EXPECT_FALSE(replaced);
    replaced = true;
    EXPECT_EQ(Utf16ToSjisLossless(SjisToUtf16Lossless(sjis), &replaced), sjis);
    EXPECT_FALSE(replaced);
}

}  // namespace

TEST(SjisLosslessTest, DecodesTypicalCharacters)
{
    // A private code shows its bytes: the cell 82 FA becomes U+F82FA, the lone byte 82 becomes
    // U+F0082. In 82 0A only the lead byte goes private, so the line feed still ends its line.
    // Cell 86 85 means U+02E9 U+02E5, the same pair that the cells 86 84 and 86 80 give in a row;
    // its private code keeps the two byte strings apart.
    struct Row {
        const char* name;
        std::string sjis;
        std::u32string text;
    } rows[] = {
        {"ascii keeps backslash and tilde", "a\\~", U"a\\~"},
        {"hiragana a", bytes({0x82, 0xA0}), U"\u3042"},
        {"half-width ka stays half-width", bytes({0xB6, 0xDE}), U"\uFF76\uFF9E"},
        {"code page 932 backslash", bytes({0x81, 0x5F}), U"\uFF3C"},
        {"code page 932 wave dash", bytes({0x81, 0x60}), U"\uFF5E"},
        {"middle dot is real", bytes({0x81, 0x45}), U"\u30FB"},
        {"plane 2 outside the BMP", bytes({0xF0, 0x40}), U"\U00020089"},
        {"kana with the combining mark: two code points", bytes({0x82, 0xF5}), U"\u304B\u309A"},
        {"other two code points go private", bytes({0x86, 0x85}), U"\U000F8685"},
        {"the tone letters that would merge stay apart", bytes({0x86, 0x84, 0x86, 0x80}),
            U"\u02E9\u02E5"},
        {"unassigned cell goes private", bytes({0x82, 0xFA}), U"\U000F82FA"},
        {"duplicate of U+2225 goes private", bytes({0x81, 0xD2}), U"\U000F81D2"},
        {"stray byte", bytes({0x80, 0xA0, 0xFD}), U"\U000F0080\U000F00A0\U000F00FD"},
        {"lone lead at the end", bytes({0x41, 0x82}), U"A\U000F0082"},
        {"lead before a line feed", bytes({0x82, 0x0A}), U"\U000F0082\n"},
        {"embedded NUL", std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SjisToUnicodeLossless(row.sjis), row.text);
        expectIdentity(row.sjis);
    }
}

TEST(SjisLosslessTest, EveryTwoByteStringRoundTrips)
{
    // Covers every cell, every invalid trail after every lead, and every
    // single byte at the end of a text.
    int privateCells = 0;
    for (unsigned b0 = 0; b0 < 256; ++b0) {
        expectIdentity(bytes({b0}));
        for (unsigned b1 = 0; b1 < 256; ++b1) {
            const std::string s = bytes({b0, b1});
            const std::u32string text = SjisToUnicodeLossless(s);
            bool replaced = true;
            // ASSERT stops at the first bad pair, where EXPECT could report up to 65,536 of them.
            ASSERT_EQ(UnicodeToSjisLossless(text, &replaced), s) << std::hex << b0 << ' ' << b1;
            ASSERT_FALSE(replaced);
            // A lone byte's private code is at most the base plus 0xFF, and a pair read as two
            // characters gives two code points, so only a whole cell kept private passes both
            // conditions.
            if (text.size() == 1 && text[0] >= kSjisPrivateBase + 0x8140)
                ++privateCells;
        }
    }
    // 57 unassigned cells, 11 cells of two code points that are not a kana
    // and the combining mark, 3 cells whose code point belongs to another code.
    EXPECT_EQ(privateCells, 57 + 11 + 3);
}

TEST(SjisLosslessTest, TypedTextWithoutShiftJisFormBecomesQuestionMark)
{
    // A private code is accepted only where the decoder would produce it. U+F8140 names the cell
    // 81 40, which has an ordinary Unicode value, so it is refused rather than taken as a second
    // spelling.
    struct Row {
        const char* name;
        std::u32string text;
        std::string sjis;
        bool replaced;
    } rows[] = {
        {"wave dash spelling", U"\u301C", bytes({0x81, 0x60}), false},
        {"yen sign", U"\u00A5", "\\", false},
        {"emoji", U"a\U0001F600b", "a?b", true},
        {"byte order mark", U"\uFEFF", "?", true},
        {"private code of a normal cell", U"\U000F8140", "?", true},
        {"private code of an ascii byte", U"\U000F0041", "?", true},
        {"lone surrogate", std::u32string(1, char32_t(0xD800)), "?", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starting from the opposite of the expected value makes a call that never writes the flag
        // fail in every row.
        bool replaced = !row.replaced;
        EXPECT_EQ(UnicodeToSjisLossless(row.text, &replaced), row.sjis);
        EXPECT_EQ(replaced, row.replaced);
    }
}

TEST(SjisLosslessTest, MalformedUtf8AndUtf16BecomeQuestionMarks)
{
    bool replaced = false;
    // The cut sequence E3 81 gives one question mark for its two bytes, while C0 80 below gives
    // two, as C0 can never begin a character.
    EXPECT_EQ(Utf8ToSjisLossless("a\xE3\x81", &replaced), "a?");
    EXPECT_TRUE(replaced);
    EXPECT_EQ(Utf8ToSjisLossless("\xC0\x80x"), "??x");
    EXPECT_EQ(Utf8ToSjisLossless("\xE3\x81\x82"), bytes({0x82, 0xA0}));
    replaced = false;
    // The literal is split because the letter a is a hex digit and would otherwise join the
    // escape.
    EXPECT_EQ(Utf16ToSjisLossless(std::u16string(u"\xDC00" u"a"), &replaced), "?a");
    EXPECT_TRUE(replaced);
}

TEST(SjisLosslessTest, RandomBytesRoundTrip)
{
    // The fixed seed repeats the same texts on each run with the same library, so the traced index
    // i is enough to find a failing one again.
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> length(0, 64);
    // Mostly lead and trail bytes, so cut and mixed characters are common.
    std::uniform_int_distribution<int> pick(0, 9);
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::uniform_int_distribution<int> lead(0x81, 0x9F);
    std::uniform_int_distribution<int> highLead(0xE0, 0xFC);
    for (int i = 0; i < 3000; ++i) {
        std::string s;
        const int n = length(rng);
        for (int k = 0; k < n; ++k) {
            const int p = pick(rng);
            s += static_cast<char>(p < 3 ? lead(rng) : p < 5 ? highLead(rng) : anyByte(rng));
        }
        SCOPED_TRACE(i);
        expectIdentity(s);
    }
}

TEST(SjisLosslessTest, ShownUtf8KeepsUtf8AndMapsEverythingElse)
{
    struct Row {
        const char* name;
        std::string bytes;
        std::string shown;
    };
    // 82 is a continuation byte in UTF-8 and cannot start a character, so the last two rows are
    // not UTF-8 and are read as Shift_JIS; the lone lead byte is shown as its private code.
    const Row rows[] = {
        {"ASCII", "tmpl.txt", "tmpl.txt"},
        {"UTF-8", "\xE3\x81\x82.txt", "\xE3\x81\x82.txt"},
        {"Shift_JIS", bytes({0x82, 0xA0, '.', 't'}), "\xE3\x81\x82.t"},
        {"a lone lead byte", bytes({'a', 0x82}), "a" + SjisToUtf8Lossless(bytes({0x82}))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ShownUtf8(row.bytes), row.shown);
    }
}
