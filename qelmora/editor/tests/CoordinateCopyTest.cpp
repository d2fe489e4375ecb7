#include "CoordinateCopy.h"

#include "ToolRun.h"

#include <gtest/gtest.h>

using namespace qelmora;

namespace {

std::string Sjis(const std::string& utf8) { return RunFilter("iconv -f UTF-8 -t SHIFT_JIS", utf8).value(); }

}  // namespace

TEST(CoordinateCopyTest, XBecomesYOrZExceptInNext) {
    // Ｙ is 0x82 0x78 and ス 0x83 0x58: trail bytes that read as "x" and "X".
    const std::string fullY = Sjis("Ｙ");
    const std::string su = Sjis("ス");
    ASSERT_EQ(fullY, "\x82\x78");
    ASSERT_EQ(su, "\x83\x58");
    struct Row {
        const char* name;
        std::string line, y, z;
    };
    const Row rows[] = {
        {"short statement", "X=X+1:", "Y=Y+1:", "Z=Z+1:"},
        {"loop with Next", "For x=0 To 7:PSET(x,0):Next", "For y=0 To 7:PSET(y,0):Next",
         "For z=0 To 7:PSET(z,0):Next"},
        {"NEXT in capitals", "FOR X=0 TO 7:NEXT X", "FOR Y=0 TO 7:NEXT Y", "FOR Z=0 TO 7:NEXT Z"},
        {"next in small letters", "for x=0 to 7:next", "for y=0 to 7:next", "for z=0 to 7:next"},
        {"trail bytes stay", fullY + "x" + su + "X", fullY + "y" + su + "Y", fullY + "z" + su + "Z"},
        // Ｏ is 0x82 0x6E: its trail byte and "ext" read as "next" byte by byte.
        {"n as a trail byte", Sjis("Ｏ") + "ext", Sjis("Ｏ") + "eyt", Sjis("Ｏ") + "ezt"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(YVersionOf(row.line), row.y);
        EXPECT_EQ(ZVersionOf(row.line), row.z);
    }
}

TEST(CoordinateCopyTest, TrimBlanksDropsBlanksAndControlCharacters) {
    EXPECT_EQ(TrimBlanks(" \tX=1: \r"), "X=1:");
    EXPECT_EQ(TrimBlanks("   "), "");
    EXPECT_EQ(TrimBlanks(Sjis("　あ")), Sjis("　あ"));  // an ideographic space is no blank byte
}
