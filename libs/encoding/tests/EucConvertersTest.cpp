/*
 * Checks the conversions between Shift_JIS and EUC-JP in both directions, byte for byte, together
 * with the flag that reports replaced characters. Each table row gives the input, the exact output
 * and the expected flag, and toBytes runs the converter. Ordinary characters come first, then
 * stray bytes and characters cut off or broken in the middle.
 */
#include "EucConverters.h"

#include "ConvertHelpers.h"

#include <gtest/gtest.h>

using namespace encoding;
using namespace encoding::test;

TEST(EucConvertersTest, SjisToEuc)
{
    // A half-width byte gains the prefix 8E, so B6 DE becomes four bytes and the voiced mark stays
    // a character of its own. A stray A0 is copied without setting the flag, while a lead byte
    // with nothing after it becomes a question mark and sets it.
    struct Row {
        const char* name;
        std::string sjis;
        std::string euc;
        bool replaced;
    } rows[] = {
        {"hiragana", bytes({0x82, 0xA0}), bytes({0xA4, 0xA2}), false},
        {"half-width ga kept", bytes({0xB6, 0xDE}), bytes({0x8E, 0xB6, 0x8E, 0xDE}), false},
        {"every half-width byte", bytes({0xA1, 0xDF}), bytes({0x8E, 0xA1, 0x8E, 0xDF}), false},
        {"plane 2", bytes({0xF0, 0x40}), bytes({0x8F, 0xA1, 0xA1}), false},
        {"stray byte copied", bytes({0xA0, 0x41}), bytes({0xA0, 0x41}), false},
        {"lead at the end", bytes({0x41, 0x82}), "A?", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts as the opposite of the expected value, so a converter that never writes the flag
        // fails.
        bool replaced = !row.replaced;
        EXPECT_EQ(toBytes(SjisToEuc, row.sjis, &replaced), row.euc);
        EXPECT_EQ(replaced, row.replaced);
    }
}

TEST(EucConvertersTest, EucToSjis)
{
    // A broken character gives one question mark, and the byte that broke it survives: A4 0A
    // becomes "?" and a line feed. The cut sequence 8F A1 also gives a single mark, not one for
    // each byte.
    struct Row {
        const char* name;
        std::string euc;
        std::string sjis;
        bool replaced;
    } rows[] = {
        {"hiragana", bytes({0xA4, 0xA2}), bytes({0x82, 0xA0}), false},
        {"half-width katakana", bytes({0x8E, 0xB1}), bytes({0xB1}), false},
        {"plane 2", bytes({0x8F, 0xA1, 0xA1}), bytes({0xF0, 0x40}), false},
        {"first JIS X 0212 kanji", bytes({0x8F, 0xB0, 0xA1}), bytes({0xF0, 0x41}), false},
        {"plane-2 row without place", bytes({0x8F, 0xA2, 0xA1}), "?", true},
        {"pair cut at the end", bytes({0x41, 0xA4}), "A?", true},
        {"pair broken by a line feed", bytes({0xA4, 0x0A}), "?\n", true},
        {"single shift 3 cut", bytes({0x8F, 0xA1}), "?", true},
        {"single shift 3 alone", bytes({0x8F}), "?", true},
        {"single shift 2 cut", bytes({0x8E}), "?", true},
        {"single shift 2 before ascii", bytes({0x8E, 0x41}), "?A", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bool replaced = !row.replaced;
        EXPECT_EQ(toBytes(EucToSjis, row.euc, &replaced), row.sjis);
        EXPECT_EQ(replaced, row.replaced);
    }
}
