/*
 * Checks the converters between Shift_JIS, UTF-16 and UTF-8 that put a mark in place of what they
 * cannot convert: the geta mark U+3013 in Unicode output, a question mark in Shift_JIS output.
 * Each substitution must also set the replaced flag, since either mark can be real text as well.
 * The tables compare both text and flag for each row, and the last test chains the conversions
 * into one round trip over the double-byte cells.
 */
#include "UnicodeConverters.h"

#include "ConvertHelpers.h"

#include <gtest/gtest.h>

using namespace encoding;
using namespace encoding::test;

namespace {

std::u16string sjisToUtf16(const std::string& sjis, bool* replaced = nullptr)
{
    // Only a pointer is handed on, not the length, so the input must hold no NUL of its own.
    return convertAll<char16_t>(SjisToUtf16, sjis.c_str(), replaced);
}

std::string utf16ToSjis(const std::u16string& text, bool* replaced = nullptr)
{
    return convertAll<char>(Utf16ToSjis, text.c_str(), replaced);
}

}  // namespace

TEST(UnicodeConvertersTest, SjisToUtf16)
{
    // The unassigned cell 82 FA and the real geta mark 81 AC give the same U+3013, and only the
    // flag tells them apart. A lead byte before a line feed is replaced alone; taking the 0A with
    // it would join two lines.
    struct Row {
        const char* name;
        std::string sjis;
        std::u16string text;
        bool replaced;
    } rows[] = {
        {"ascii and hiragana", "A" + bytes({0x82, 0xA0}), u"A\u3042", false},
        {"half-width stays half-width", bytes({0xB6, 0xDE}), u"\uFF76\uFF9E", false},
        {"two code points", bytes({0x83, 0x97}), u"\u30AB\u309A", false},
        {"outside the BMP", bytes({0xF0, 0x40}), u"\U00020089", false},
        {"unassigned cell", bytes({0x82, 0xFA}), u"\u3013", true},
        {"geta mark itself", bytes({0x81, 0xAC}), u"\u3013", false},
        {"stray bytes go on, never a 0 unit", bytes({0x80, 0x41, 0xA0, 0xFD}),
            u"\u3013A\u3013\u3013", true},
        {"lead byte before a line feed", bytes({0x82, 0x0A, 0x41}), u"\u3013\nA", true},
        {"lead byte at the end", bytes({0x41, 0x82}), u"A\u3013", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bool replaced = !row.replaced;
        EXPECT_EQ(sjisToUtf16(row.sjis, &replaced), row.text);
        EXPECT_EQ(replaced, row.replaced);
    }
}

TEST(UnicodeConvertersTest, Utf16ToSjis)
{
    // U+30AB alone is the cell 83 4A, but with U+309A after it the pair is 83 97, so the encoder
    // has to look at the next code point before it writes the kana. U+301C and U+FF5E share the
    // cell 81 60 and neither counts as replaced. A surrogate pair without a form gives one
    // question mark, not two.
    struct Row {
        const char* name;
        std::u16string text;
        std::string sjis;
        bool replaced;
    } rows[] = {
        {"wave dash spelling", u"\u301C", bytes({0x81, 0x60}), false},
        {"fullwidth tilde", u"\uFF5E", bytes({0x81, 0x60}), false},
        {"half-width katakana", u"\uFF76\uFF9E", bytes({0xB6, 0xDE}), false},
        {"leading byte-order mark dropped", u"\uFEFFA", "A", false},
        {"inner byte-order mark", u"A\uFEFF", "A?", true},
        {"surrogate pair is one character", u"a\U0001F600b", "a?b", true},
        {"outside the BMP", u"\U00020089", bytes({0xF0, 0x40}), false},
        {"two code points are one cell", u"\u30AB\u309A\u30AB", bytes({0x83, 0x97, 0x83, 0x4A}), false},
        {"accent pair", u"\u0254\u0301", bytes({0x86, 0x68}), false},
        {"lone surrogate", u"\xDC00", "?", true},
        {"no form", u"\u0E01", "?", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bool replaced = !row.replaced;
        EXPECT_EQ(utf16ToSjis(row.text, &replaced), row.sjis);
        EXPECT_EQ(replaced, row.replaced);
    }
}

TEST(UnicodeConvertersTest, Utf8ToUtf16)
{
    // C0 80 is an overlong spelling of NUL; decoded as 0 it would end a zero-terminated text
    // before the A. A cut sequence gives one mark for the bytes it has, and the ASCII letter that
    // cuts it is kept.
    struct Row {
        const char* name;
        std::string utf8;
        std::u16string text;
        bool replaced;
    } rows[] = {
        {"hiragana", "\xE3\x81\x82", u"\u3042", false},
        {"byte-order mark dropped", "\xEF\xBB\xBF" "A", u"A", false},
        {"four bytes", "\xF0\x9F\x98\x80", u"\U0001F600", false},
        {"overlong NUL does not end the text", "\xC0\x80" "A", u"\u3013\u3013A", true},
        {"stray continuation", "\x80" "A", u"\u3013A", true},
        {"cut at the end", "A\xE3\x81", u"A\u3013", true},
        {"cut by ascii", "\xE3\x81" "A", u"\u3013A", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bool replaced = !row.replaced;
        EXPECT_EQ(convertAll<char16_t>(Utf8ToUtf16, row.utf8.c_str(), &replaced), row.text);
        EXPECT_EQ(replaced, row.replaced);
    }
}

TEST(UnicodeConvertersTest, Utf16ToUtf8)
{
    bool replaced = true;
    EXPECT_EQ(convertAll<char>(Utf16ToUtf8, u"A\u3042\uFF76", &replaced),
        "A\xE3\x81\x82\xEF\xBD\xB6");
    EXPECT_FALSE(replaced);
    EXPECT_EQ(convertAll<char>(Utf16ToUtf8, u"\U0001F600"), "\xF0\x9F\x98\x80");
    // E3 80 93 is the geta mark in UTF-8. Both literals are split before the A, which is a hex
    // digit and would extend the escape.
    EXPECT_EQ(convertAll<char>(Utf16ToUtf8, u"\xD800" u"A", &replaced), "\xE3\x80\x93" "A");
    EXPECT_TRUE(replaced);
}

TEST(UnicodeConvertersTest, Utf8RoundTripKeepsEveryMappedCell)
{
    // Every cell with a one-to-one Unicode value survives Shift_JIS -> UTF-16 ->
    // UTF-8 -> UTF-16 -> Shift_JIS: saving as UTF-8 and loading again loses nothing.
    std::string all;
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        // These values do not begin a double-byte cell; B1 and DF, added after the loops, are
        // single-byte katakana from this range.
        if (lead >= 0xA0 && lead < 0xE0)
            continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F)
                continue;
            const std::string cell = bytes({lead, trail});
            bool replaced = false;
            const std::u16string text = sjisToUtf16(cell, &replaced);
            // An unassigned cell has already become a geta mark here and could not come back as
            // its own bytes.
            if (replaced)
                continue;
            if (utf16ToSjis(text) != cell)
                continue;  // the three duplicate cells
            all += cell;
        }
    }
    all += "ASCII \\~ " + bytes({0xB1, 0xDF});
    // All cells go through as one string, so a conversion that took the wrong number of bytes for
    // one cell would also upset those after it.
    const std::string utf8 = convertAll<char>(Utf16ToUtf8, sjisToUtf16(all).c_str());
    bool replaced = true;
    EXPECT_EQ(utf16ToSjis(convertAll<char16_t>(Utf8ToUtf16, utf8.c_str()), &replaced), all);
    EXPECT_FALSE(replaced);
    // At two bytes a cell this asks for about 10,000 cells, so the test cannot pass merely because
    // the checks above skipped nearly everything.
    EXPECT_GT(all.size(), 20000u);
}
