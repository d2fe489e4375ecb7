#include "SnippetText.h"

#include "SjisLossless.h"

#include <gtest/gtest.h>

using namespace qelmora;

namespace {

std::string Sjis(const std::string& utf8) { return encoding::Utf8ToSjisLossless(utf8); }

}  // namespace

TEST(SnippetTextTest, PiecesAreSplitBeforeTheyBecomeShiftJis) {
    // ポ is 0x83 0x7C in Shift_JIS: its trail byte is "|".
    const auto pieces = SnippetPieces("aポb|c\\v|");
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0], "a\x83\x7C" "b");
    EXPECT_EQ(pieces[1], "c\\v");
    EXPECT_EQ(pieces[2], "");
    EXPECT_EQ(SnippetPieces("ポ").size(), 1u);
}

TEST(SnippetTextTest, ExpansionIsOnePass) {
    const struct {
        const char* name;
        std::string piece;
        std::string selection;
        std::string clipboard;
        std::optional<std::string> typed;
        std::optional<std::string> expected;
        int asked;
    } rows[] = {
        {"escapes", "a\\nb\\tc\\vd", "", "", "", "a\r\nb\tc|d", 0},
        {"selection holding placeholders stays", "<b>%SELTEXT%</b>", "%DATE% %INPUT% \\n", "", "x",
         "<b>%DATE% %INPUT% \\n</b>", 0},
        {"date and time", "%DATE% %TIME%", "", "", "", "D T", 0},
        {"clipboard", "[%CLIP%]", "", "42%SELTEXT%", "", "[42%SELTEXT%]", 0},
        {"empty clipboard stays literal", "[%CLIP%]", "", "", "", "[%CLIP%]", 0},
        {"input asked once for two", "%INPUT%=%INPUT%", "", "", "v%TIME%", "v%TIME%=v%TIME%", 1},
        {"input cancelled inserts nothing", "x%INPUT%", "", "", std::nullopt, std::nullopt, 1},
        {"ポ before an escape", Sjis("ポ\\n"), "", "", "", Sjis("ポ") + "\r\n", 0},
        {"表 (trail byte backslash) is no escape", Sjis("表n"), "", "", "", Sjis("表n"), 0},
        {"placeholders match case", "%date%", "", "", "", "%date%", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        int asked = 0;
        SnippetValues values{row.selection, "D", "T", row.clipboard, [&] {
                                 ++asked;
                                 return row.typed;
                             }};
        EXPECT_EQ(ExpandSnippetText(row.piece, values), row.expected);
        EXPECT_EQ(asked, row.asked);
    }
}

TEST(SnippetTextTest, CyclingThroughPieces) {
    SnippetCycle cycle;
    const auto abc = SnippetPieces("a|b|c");
    std::string shown;
    for (const char* expected : {"a", "b", "c", "a"}) {
        const auto choice = cycle.choose(abc);
        EXPECT_EQ(choice.piece, expected);
        EXPECT_TRUE(choice.cycling);
        cycle.commit(choice);
    }
    // Other keys during the cycle (index 1 now): the piece at the index, or all
    // pieces joined when there is none, and the cycle starts over.
    const auto second = cycle.choose(SnippetPieces("x|y"));
    EXPECT_EQ(second.piece, "y");
    EXPECT_TRUE(second.cycling);
    const auto whole = cycle.choose(SnippetPieces("x"));
    EXPECT_EQ(whole.piece, "x");
    EXPECT_TRUE(whole.cycling);
    cycle.commit(cycle.choose(abc));  // b, index 2
    const auto joined = cycle.choose(SnippetPieces("x|y"));
    EXPECT_EQ(joined.piece, "xy");
    EXPECT_TRUE(joined.cycling);
    EXPECT_EQ(joined.nextIndex, 0);
    cycle.end();
    EXPECT_FALSE(cycle.cycling());
    const auto single = cycle.choose(SnippetPieces("plain"));
    EXPECT_EQ(single.piece, "plain");
    EXPECT_FALSE(single.cycling);
}

TEST(SnippetTextTest, FillValuesAndMarks) {
    EXPECT_EQ(TrimControls(" \t42 \r\n"), "42");
    EXPECT_EQ(ListForm("a\r\nb\r\nc"), "'a','b','c'");
    EXPECT_EQ(ListForm("red\n'blue'\ngreen"), "'red','blue''green'");
    EXPECT_EQ(ListForm("1\n2\n3\n4\n5\n6"), "'1','2','3','4','5',\r\n'6'");
    EXPECT_EQ(ListForm("1\n\n3\n4\n5\n6\n"), "'1',\'3','4','5',\r\n'6'");
    EXPECT_EQ(FindFillMark("a%%b", 0), 1u);
    EXPECT_EQ(FindFillMark("a%%b", 2), std::string::npos);
    EXPECT_EQ(FindFillMark("a%", 0), std::string::npos);
    // 0x81 0x25 is no character start at its second byte; "\x81%" + "%" holds no mark.
    EXPECT_EQ(FindFillMark("\x81%%x", 0), std::string::npos);
}

TEST(SnippetTextTest, Captions) {
    const struct {
        char key;
        const char* value;
        const char* caption;
    } rows[] = {
        {'1', "Example|ABCDE|FGHIJK", "Example|ABCDE|FGHIJK(&1)"},
        {'2', "", "---(&2)"},
        {'7', "abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrs...(&7)"},
        {'8', "12345678901234567890", "12345678901234567890(&8)"},
        {'A', "<a href=\"x\">&amp;", "<a href=\"x\">&&amp;(&A)"},
        {'3', "あいうえおかきくけこさしすせそたちつてとな", "あいうえおかきくけこさしすせそたちつて...(&3)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(SnippetCaption(row.key, row.value), row.caption);
    }
}

TEST(SnippetTextTest, HtmlPresetHoldsSeventeenValues) {
    EXPECT_EQ(HtmlPreset().size(), 17u);
    EXPECT_EQ(HtmlPreset().front().second, "<a href=\"");
}
