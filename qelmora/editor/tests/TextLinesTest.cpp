// The line, rectangle and search helpers the editor and the console share.
#include "TextLines.h"

#include <gtest/gtest.h>

using namespace qelmora;

TEST(RectangleText, TakesTheColumnsOfEachLine) {
    std::vector<std::string> lines = {"0123456789", "ab", "\x82\xa0\x82\xa2xyz", "klmnopq"};
    EXPECT_EQ(RectangleText(lines, 0, 2, 1, 5), "234\r\n");
    EXPECT_EQ(RectangleText(lines, 0, 2, 3, 5), "234\r\n\r\n\x82\xa2x\r\nmno");
    EXPECT_EQ(RectangleText(lines, 0, 1, 0, 1), "");
    EXPECT_EQ(RectangleText(lines, 2, 1, 1, 5), "");  // caret above the anchor
    // A column inside a double-byte character: characters starting in the range count.
    EXPECT_EQ(RectangleText(lines, 2, 1, 2, 4), "\x82\xa2");
}

TEST(FindInOutput, SearchesFromTheCaretWithoutWrapping) {
    std::string text = "Error here\r\nerror there";
    EXPECT_EQ(FindInOutput(text, "error", 0, false), 0u);
    EXPECT_EQ(FindInOutput(text, "error", 1, false), 12u);
    EXPECT_EQ(FindInOutput(text, "Error", 1, true), std::string::npos);
    EXPECT_EQ(FindInOutput(text, "error", 13, false), std::string::npos);
    // 0x83 0x41 is one character; its trail byte is no "A".
    EXPECT_EQ(FindInOutput("\x83\x41" "a", "a", 0, false), 2u);
}
