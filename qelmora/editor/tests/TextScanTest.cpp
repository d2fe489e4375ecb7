#include "TextScan.h"

#include "ToolRun.h"

#include <gtest/gtest.h>

using namespace qelmora;

namespace {

// Fixtures in Shift_JIS as iconv makes them; the ASCII parts stay literal.
std::string Sjis(const std::string& utf8) { return RunFilter("iconv -f UTF-8 -t SHIFT_JIS", utf8).value(); }

constexpr size_t npos = std::string_view::npos;

}  // namespace

TEST(TextScanTest, TheFixturesHoldTheTrailBytesThatLookLikeAscii) {
    EXPECT_EQ(Sjis("表"), "\x95\x5c");   // "\"
    EXPECT_EQ(Sjis("ー"), "\x81\x5b");   // "["
    EXPECT_EQ(Sjis("ボ"), "\x83\x7b");   // "{"
    EXPECT_EQ(Sjis("マ"), "\x83\x7d");   // "}"
    EXPECT_EQ(Sjis("ア"), "\x83\x41");   // "A"
    EXPECT_EQ(Sjis("日"), "\x93\xfa");
    EXPECT_EQ(Sjis("＝"), "\x81\x81");
}

TEST(TextScanTest, FindForwardMatchesWholeCharactersAtOrAfterTheCaret) {
    const std::string hyo = Sjis("表"), bar = Sjis("ー"), bo = Sjis("ボ"), a = Sjis("ア");
    struct Row {
        const char* name;
        std::string text, pattern;
        size_t from;
        bool matchCase;
        size_t expected;
    };
    const Row rows[] = {
        {"a match before the caret is skipped", "abcabc", "abc", 1, true, 3},
        {"a match at the caret", "abcabc", "abc", 3, true, 3},
        {"none behind the caret", "abcabc", "abc", 4, true, npos},
        {"letter case ignored", "xABC", "abc", 0, false, 1},
        {"letter case asked for", "xABC", "abc", 0, true, npos},
        {"backslash, not the trail of 表", hyo + "x\\", "\\", 0, true, 3},
        {"only the trail of 表", hyo + "x", "\\", 0, true, npos},
        {"bracket, not the trail of ー", bar + "[", "[", 0, true, 2},
        {"brace, not the trail of ボ", bo + "{", "{", 0, false, 2},
        {"a trail byte A is no letter", a + "a", "a", 0, false, 2},
        {"a double-byte pattern without case", "x" + a, a, 0, false, 1},
        {"a pattern across a line break", "ab\r\ncd", "b\r\nc", 0, true, 1},
        {"an empty pattern is never found", "abc", "", 0, true, npos},
        {"the caret at the end", "abc", "c", 3, true, npos},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FindForward(row.text, row.pattern, row.from, row.matchCase), row.expected);
    }
}

TEST(TextScanTest, BracketMatchingSkipsNestedPairsAndTrailBytes) {
    const std::string bo = Sjis("ボ"), ma = Sjis("マ"), bar = Sjis("ー"), nichi = Sjis("日"), eq = Sjis("＝");
    struct Row {
        const char* name;
        std::string text;
        size_t caret;
        bool isBracket;
        std::optional<size_t> partner;
    };
    const Row rows[] = {
        {"backward over a nested pair", "f(a(b)c)", 7, true, 1},
        {"forward over a nested pair", "f(a(b)c)", 1, true, 7},
        {"backward to the first character", "(abc)", 4, true, 0},
        {"forward across lines", "[\r\n[x]\r\n]", 0, true, 8},
        {"backward across lines", "{\r\n" + bo + "\r\n}", 7, true, 0},
        {"the brace inside ボ is no brace", "{" + bo + "}", 0, true, 3},
        {"the brace inside マ is no brace", "{" + ma + "}", 3, true, 0},
        {"the bracket inside ー is no bracket", "[" + bar + "]", 3, true, 0},
        {"a bracket after 日 counts", nichi + "(x)", 4, true, 2},
        {"a brace after a trail byte 0x81 counts", eq + "{}", 3, true, 2},
        {"a brace after ボ counts", bo + "{}", 2, true, 3},
        {"unmatched", "(ab", 0, true, std::nullopt},
        {"unmatched backward", "ab)", 2, true, std::nullopt},
        {"no bracket at the caret", "a(b)", 0, false, std::nullopt},
        {"the caret on a double-byte character", bo + "}", 0, false, std::nullopt},
        {"the caret at the end", "()", 2, false, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const BracketMatch m = MatchBracket(row.text, row.caret);
        EXPECT_EQ(m.isBracket, row.isBracket);
        EXPECT_EQ(m.partner, row.partner);
    }
}

TEST(TextScanTest, ReplaceNotationReadsFindAndReplacementBeforeTheCaret) {
    const std::string bo = Sjis("ボ"), ma = Sjis("マ");
    struct Row {
        const char* name;
        std::string line;
        int caret;
        int start;
        std::string find, replacement;
    };
    const Row rows[] = {
        {"find and replacement", "x = {old}new", 12, 4, "old", "new"},
        {"the caret inside the line", "x = {old}new rest", 12, 4, "old", "new"},
        {"the last opening brace", "{a}b {c}d", 9, 5, "c", "d"},
        {"without a closing brace", "x {abc", 6, 2, "abc", ""},
        {"without an opening brace", "ab}cd", 5, 0, "ab", "cd"},
        {"a second closing brace is replacement", "{a}b}c", 6, 0, "a", "b}c"},
        {"the brace inside ボ opens nothing", bo + "x}y", 5, 0, bo + "x", "y"},
        {"the brace inside マ closes nothing", "{" + ma + "}z", 5, 0, ma, "z"},
        {"empty braces", "a{}", 3, 1, "", ""},
        {"the caret at the line start", "{a}b", 0, 0, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ReplaceNotation n = ParseReplaceNotation(row.line, row.caret);
        EXPECT_EQ(n.start, row.start);
        EXPECT_EQ(n.end, row.caret);
        EXPECT_EQ(n.find, row.find);
        EXPECT_EQ(n.replacement, row.replacement);
    }
}

TEST(TextScanTest, TheQuestionQuotesTheFirstLineUpToSixtyCharacters) {
    const std::string hyo = "\x95\x5c";  // 表, whose trail byte is "\"
    const std::string ellipsis = "\x81\x63";
    std::string sixty, sixtyWide;
    for (int i = 0; i < 60; ++i) sixty += char('a' + i % 26), sixtyWide += hyo;
    const struct Row {
        const char* name;
        std::string text;
        std::string quoted;
    } rows[] = {
        {"short", "abc", "abc"},
        {"empty", "", ""},
        {"sixty characters", sixty, sixty},
        {"sixty-one characters", sixty + "z", sixty + ellipsis},
        {"sixty double-byte characters", sixtyWide, sixtyWide},
        {"sixty-one double-byte characters", sixtyWide + hyo, sixtyWide + ellipsis},
        {"a second line", "ab\r\ncd", "ab" + ellipsis},
        {"a break alone", "\n", ellipsis},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(QuestionExcerpt(row.text), row.quoted);
    }
}

