#include "TextUtil.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(ReplaceAll, OnePassNeverSearchesInsertedText) {
    struct Row {
        const char* name;
        std::string text, pattern, value, result;
        bool replaced;
    };
    const Row rows[] = {
        {"every occurrence", "%f and %f", "%f", "x", "x and x", true},
        {"value holds the pattern", "aa", "a", "aa", "aaaa", true},
        {"overlapping hits go left to right", "aaa", "aa", "b", "ba", true},
        {"empty pattern", "abc", "", "x", "abc", false},
        {"no hit", "abc", "%d", "x", "abc", false},
        {"delete", "a%gb%g", "%g", "", "ab", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::string text = row.text;
        EXPECT_EQ(ReplaceAll(text, row.pattern, row.value), row.replaced);
        EXPECT_EQ(text, row.result);
    }
}

TEST(ShiftJisScanning, TrailBytesAreNeverTakenForAscii) {
    // 0x83 0x7C is a katakana whose trail byte is "|"; 0x95 0x5C ends in "\".
    const std::string kana = "\x83\x7C";
    const std::string text = "a" + kana + "b|c";
    EXPECT_EQ(GetBarField(0, text, Charset::ShiftJis), "a" + kana + "b");
    EXPECT_EQ(GetBarField(1, text, Charset::ShiftJis), "c");
    EXPECT_EQ(GetBarField(2, text, Charset::ShiftJis), "");
    EXPECT_EQ(GetBarField(0, text, Charset::Bytes), "a\x83");

    std::string s = "\x95\x5C\\";
    EXPECT_TRUE(ReplaceAll(s, "\\", "/", Charset::ShiftJis));
    EXPECT_EQ(s, "\x95\x5C/");
}

TEST(GetBarField, CountsFromZero) {
    EXPECT_EQ(GetBarField(0, "a|b||d"), "a");
    EXPECT_EQ(GetBarField(2, "a|b||d"), "");
    EXPECT_EQ(GetBarField(3, "a|b||d"), "d");
    EXPECT_EQ(GetBarField(4, "a|b||d"), "");
    EXPECT_EQ(GetBarField(0, ""), "");
}
