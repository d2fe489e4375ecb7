/*
 * Pins the per-character functions and tables that the text converters are built on. Shift_JIS
 * codes are taken to JIS and back and to Unicode and back, partly by walking the cells and partly
 * through rows of known values. The byte readers are checked for both the value and the number of
 * bytes used, since a converter advances by that number. Codes without a counterpart must give the
 * agreed answer: 0 towards Shift_JIS, U+3013 or U+30FB towards Unicode, and kInvalidUtf8 from the
 * UTF-8 reader.
 */
#include "CharCodes.h"
#include "EncodingTables.h"

#include <gtest/gtest.h>

using namespace encoding;

namespace {

bool isCell(unsigned code)
{
    // A negative index means no cell. This lets the loops below run straight through leads and
    // trails that Shift_JIS does not use, such as trail 0x7F.
    return sjisCellIndex(code) >= 0;
}

}  // namespace

TEST(CharCodesTest, JisArithmeticRoundTripsEveryCell)
{
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            const unsigned code = lead * 256 + trail;
            if (!isCell(code))
                continue;
            int plane = 0;
            const unsigned jis = SjisToJisCode(code, &plane);
            // Both JIS bytes must stay in 0x21..0x7E. ASSERT ends the test at the first bad cell
            // instead of reporting thousands.
            ASSERT_GE(jis >> 8, 0x21u) << std::hex << code;
            ASSERT_LE(jis >> 8, 0x7Eu) << std::hex << code;
            ASSERT_GE(jis & 0xFF, 0x21u) << std::hex << code;
            ASSERT_LE(jis & 0xFF, 0x7Eu) << std::hex << code;
            ASSERT_EQ(plane, lead >= 0xF0 ? 2 : 1);
            ASSERT_EQ(JisToSjisCode(jis, plane), code) << std::hex << code;
        }
    }
}

TEST(CharCodesTest, JisCodesOfKnownCharacters)
{
    // In plane 2 the two halves of a lead need not be neighbouring rows: 0xF040 starts row 0x21,
    // but 0xF09F starts row 0x28.
    struct Row {
        unsigned sjis, jis;
        int plane;
    } rows[] = {
        {0x8140, 0x2121, 1}, {0x82A0, 0x2422, 1}, {0x889F, 0x3021, 1}, {0xEAA4, 0x7426, 1},
        {0xF040, 0x2121, 2}, {0xF09F, 0x2821, 2}, {0xF49F, 0x6E21, 2}, {0xFCF4, 0x7E76, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sjis);
        int plane = 0;
        EXPECT_EQ(SjisToJisCode(row.sjis, &plane), row.jis);
        EXPECT_EQ(plane, row.plane);
    }
    EXPECT_EQ(JisToSjisCode(0x2221, 2), 0u);  // plane-2 row 2 has no Shift_JIS place
    EXPECT_EQ(JisToSjisCode(0x2120, 1), 0u);
}

TEST(CharCodesTest, CharClasses)
{
    // The lead byte alone does not decide the class: under 0x98, trail 0x72 gives 1, 0x74 gives 4
    // and 0x9F gives 2. Codes that are no cell give 0.
    struct Row {
        unsigned code;
        int cls;
    } rows[] = {
        {0x889F, 1}, {0x9872, 1}, {0x989F, 2}, {0xEAA4, 2}, {0x87A0, 4}, {0x9874, 4},
        {0xEFF7, 4}, {0xF040, 8}, {0xFCF4, 8}, {0x8140, 16}, {0x82A0, 16}, {0x8740, 64},
        {0x82F5, 64}, {0x82FA, 4096}, {0x8120, 0}, {0x41, 0}, {0xFCF5, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(SjisCharClass(row.code), row.cls);
    }
}

TEST(CharCodesTest, UnicodeValuesFollowCodePage932ForSymbols)
{
    struct Row {
        unsigned sjis;
        char16_t unit;
    } rows[] = {
        {0x815C, u'\u2015'}, {0x815F, u'\uFF3C'}, {0x8160, u'\uFF5E'}, {0x8161, u'\u2225'},
        {0x817C, u'\uFF0D'}, {0x8191, u'\uFFE0'}, {0x8192, u'\uFFE1'}, {0x81CA, u'\uFFE2'},
        {0x8740, u'\u2460'}, {0x8754, u'\u2160'}, {0x875F, u'\u3349'}, {0x82A0, u'\u3042'},
        {0x8397, u'\u30FB'}, {0xF040, u'\u30FB'}, {0x82FA, u'\u3013'}, {0x5C, u'\\'},
        {0xB1, u'\uFF71'}, {0x80, u'\u3013'}, {0xA0, u'\u3013'}, {0xFF, u'\u3013'},
        {0x82, u'\u3013'},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sjis);
        EXPECT_EQ(SjisToUcs2(row.sjis), row.unit);
    }
    int unassigned = 0;
    for (const auto& tableRow : SjisToUnicodeTable)
        for (uint16_t unit : tableRow)
            unassigned += unit == 0;
    // The exact count catches an entry lost from or added to the table even where no row above
    // covers it.
    EXPECT_EQ(unassigned, 57);
}

TEST(CharCodesTest, InverseTableAcceptsOtherSpellings)
{
    // Several characters may share one cell, so this look-up is wider than the inverse of
    // SjisToUcs2. The argument is a char32_t, and U+20089 must give 0 rather than be cut to
    // U+0089.
    struct Row {
        char32_t unit;
        unsigned sjis;
    } rows[] = {
        {U'\uFF5E', 0x8160}, {U'\u301C', 0x8160}, {U'\u2225', 0x8161}, {U'\u2016', 0x8161},
        {U'\uFF0D', 0x817C}, {U'\u2212', 0x817C}, {U'\u00A2', 0x8191}, {U'\u00A3', 0x8192},
        {U'\u00AC', 0x81CA}, {U'\u2014', 0x815C}, {U'\u2015', 0x815C}, {U'\u00A5', 0x5C},
        {U'\uFF3C', 0x815F}, {U'\\', 0x5C}, {U'\u0080', 0x80}, {U'\uFF61', 0xA1},
        {U'\uFF9F', 0xDF}, {U'\u30FB', 0x8145}, {U'\u203E', 0}, {U'\uFEFF', 0}, {U'\uE000', 0},
        {char32_t(0xD800), 0}, {U'\U00020089', 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<unsigned>(row.unit));
        EXPECT_EQ(Ucs2ToSjis(row.unit), row.sjis);
    }
}

TEST(CharCodesTest, EveryMappedCellMapsBackExceptThreeDuplicates)
{
    int oneToOne = 0;
    int others = 0;
    for (unsigned lead : {0x81u, 0x82u, 0x83u, 0x84u, 0x85u, 0x86u, 0x87u, 0x88u, 0x9Fu, 0xE0u,
             0xEAu, 0xF0u, 0xFCu}) {
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            const unsigned code = lead * 256 + trail;
            if (!isCell(code))
                continue;
            const char16_t unit = SjisToUcs2(code);
            if (unit == u'\u3013' && code != 0x81AC)
                continue;
            if (unit == u'\u30FB' && code != 0x8145)
                continue;
            (Ucs2ToSjis(unit) == code ? oneToOne : others) += 1;
        }
    }
    EXPECT_EQ(others, 3);  // 0x81AF, 0x81B0, 0x81D2
    // Fails if the skips above ever swallow most of the cells.
    EXPECT_GT(oneToOne, 2000);
}

TEST(CharCodesTest, HalfwidthKatakanaFold)
{
    // A sound mark is joined to its kana only when the two have a common cell: B6 DE is read as
    // one character of length 2, while B1 DE gives length 1 and leaves DE for the next read. A
    // lead without a trail also takes one byte, so a line feed after it survives.
    struct Row {
        const char* name;
        const char* text;
        unsigned code;
        int length;
    } rows[] = {
        {"maru", "\xA1", 0x8142, 1},
        {"a", "\xB1", 0x8341, 1},
        {"voiced mark", "\xDE", 0x814A, 1},
        {"semi-voiced mark", "\xDF", 0x814B, 1},
        {"ka + voiced", "\xB6\xDE", 0x834B, 2},
        {"u + voiced", "\xB3\xDE", 0x8394, 2},
        {"ha + semi-voiced", "\xCA\xDF", 0x8370, 2},
        {"wa + voiced", "\xDC\xDE", 0x8492, 2},
        {"wa + semi-voiced", "\xDC\xDF", 0x8492, 2},
        {"i + voiced", "\xB2\xDE", 0x8493, 2},
        {"e + voiced", "\xB4\xDE", 0x8494, 2},
        {"wo + voiced", "\xA6\xDE", 0x8495, 2},
        {"ka + semi-voiced", "\xB6\xDF", 0x8397, 2},
        {"ko + semi-voiced", "\xBA\xDF", 0x839B, 2},
        {"se + semi-voiced", "\xBE\xDF", 0x839C, 2},
        {"tsu + semi-voiced", "\xC2\xDF", 0x839D, 2},
        {"to + semi-voiced", "\xC4\xDF", 0x839E, 2},
        {"a + voiced stays two", "\xB1\xDE", 0x8341, 1},
        {"lead at the end", "\x82", 0x82, 1},
        {"lead before a line feed", "\x82\x0A", 0x82, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int length = 0;
        EXPECT_EQ(ReadSjisChar(row.text, &length), row.code);
        EXPECT_EQ(length, row.length);
    }
}

TEST(CharCodesTest, Utf8Reader)
{
    // A bad sequence uses up only the bytes that cannot begin something else, so the "A" after a
    // cut E3 is kept. That literal is split because "\xE3A" would be read as one hexadecimal
    // escape.
    struct Row {
        const char* name;
        const char* text;
        char32_t value;
        int length;
    } rows[] = {
        {"ascii", "A", U'A', 1},
        {"two bytes", "\xC2\xA5", U'\u00A5', 2},
        {"three bytes", "\xE3\x81\x82", U'\u3042', 3},
        {"four bytes", "\xF0\x9F\x98\x80", U'\U0001F600', 4},
        {"stray continuation", "\x80", kInvalidUtf8, 1},
        {"overlong NUL", "\xC0\x80", kInvalidUtf8, 1},
        {"overlong three bytes", "\xE0\x80\xAF", kInvalidUtf8, 1},
        {"encoded surrogate", "\xED\xA0\x80", kInvalidUtf8, 1},
        {"above U+10FFFF", "\xF4\x90\x80\x80", kInvalidUtf8, 1},
        {"cut by the end", "\xE3\x81", kInvalidUtf8, 2},
        {"cut by ascii", "\xE3" "A", kInvalidUtf8, 1},
        {"five-byte form", "\xF8\x88\x80\x80\x80", kInvalidUtf8, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int length = 0;
        EXPECT_EQ(ReadUtf8Char(row.text, &length), row.value);
        EXPECT_EQ(length, row.length);
    }
    char out[5];
    EXPECT_EQ(PutUtf8Char(out, U'\u3042'), 3);
    EXPECT_STREQ(out, "\xE3\x81\x82");
}

TEST(CharCodesTest, Jis0212KeyedByRealCodes)
{
    EXPECT_EQ(Jis0212ToSjisCode(0x3021), 0xF041u);  // the first JIS X 0212 kanji
    // 0x2F7E lies just before the kanji rows of JIS X 0212 and 0x6E21 just after them.
    EXPECT_EQ(Jis0212ToSjisCode(0x2F7E), 0u);
    EXPECT_EQ(Jis0212ToSjisCode(0x6E21), 0u);
    char out[2];
    EXPECT_EQ(PutSjisChar(out, 0), 1);
    EXPECT_EQ(out[0], '?');
    // A null output only measures, as the converters do.
    EXPECT_EQ(PutSjisChar(nullptr, 0x889F), 2);
}
