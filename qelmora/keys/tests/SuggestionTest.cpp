#include "Suggestion.h"

#include <gtest/gtest.h>

using namespace qelmora;

namespace {

// Shift_JIS characters whose trail byte looks like ASCII.
const std::string bo = "\x83\x7b";   // ボ, trail "{"
const std::string a = "\x83\x41";    // ア, trail "A"
const std::string hyo = "\x95\x5c";  // 表, trail "\"
const std::string space = "\x81\x40";  // full-width blank

}  // namespace

TEST(SuggestionTest, PrefixIsTheRunOfWordCharactersEndingAtTheCaret) {
    struct Row {
        const char* name;
        std::string text;
        size_t caret;
        size_t start;
        std::string prefix;
    };
    const Row rows[] = {
        {"a word at the line's end", "10 pri", 6, 3, "pri"},
        {"a dot is part of the word", "x=obj.met", 9, 2, "obj.met"},
        {"digits, @, [ ] ^ _ ` belong to it", "a+@b[1]^_`", 10, 2, "@b[1]^_`"},
        {"the caret behind a blank", "print ", 6, 6, ""},
        {"the caret at the text's start", "print", 0, 0, ""},
        {"the caret inside the word", "print x", 3, 0, "pri"},
        {"the word stops at the line break", "abc\r\ndef", 8, 5, "def"},
        {"the caret at a line's start", "abc\r\ndef", 5, 5, ""},
        {"{ | } ~ end a word", "a{b|c}d~ef", 10, 8, "ef"},
        {"a trail byte \"{\" does not end the word", "x " + bo + "a", 5, 2, bo + "a"},
        {"a trail byte \"A\" is no word of its own", "(" + a, 3, 1, a},
        {"a trail byte \"\\\" keeps the word whole", "=" + hyo + hyo, 5, 1, hyo + hyo},
        {"a full-width blank is a non-ASCII character and so part of the word", "x" + space, 3, 0,
         "x" + space},
        {"a caret past the end counts as the end", "ab", 9, 0, "ab"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const SuggestionPrefix p = PrefixAtCaret(row.text, row.caret);
        EXPECT_EQ(p.text, row.prefix);
        if (!row.prefix.empty()) {
            EXPECT_EQ(p.start, row.start);
        }
    }
}

TEST(SuggestionTest, MatchingEntriesKeepTheirOrderAndFoldOnlyAsciiLetters) {
    const std::vector<std::string> words = {
        "PRINT", "PAINT", "PRINT#,file output", "print using", a + "B", a + "b", "\x83\x61" "B",
    };
    EXPECT_EQ(MatchingSuggestions(words, "pri"),
              (std::vector<std::string>{"PRINT", "PRINT#,file output", "print using"}));
    EXPECT_EQ(MatchingSuggestions(words, "PR"),
              (std::vector<std::string>{"PRINT", "PRINT#,file output", "print using"}));
    // ア's trail byte "A" is not a letter to fold: チ (83 61) is another character.
    EXPECT_EQ(MatchingSuggestions(words, a), (std::vector<std::string>{a + "B", a + "b"}));
    EXPECT_EQ(MatchingSuggestions(words, a + "b"), (std::vector<std::string>{a + "B", a + "b"}));
    EXPECT_TRUE(MatchingSuggestions(words, "printx").empty());
}

TEST(SuggestionTest, AcceptingAddsTheRestOrReplacesTheWordAndDropsTheDescription) {
    struct Row {
        const char* name;
        std::string text;
        std::string entry;
        SuggestionEdit edit;
        std::string result;
    };
    const Row rows[] = {
        {"other case: the entry replaces the typed word", "10 pri", "PRINT#,file output",
         {3, 3, "PRINT#"}, "10 PRINT#"},
        {"same case: only the rest is added", "10 PR", "PRINT", {5, 0, "INT"}, "10 PRINT"},
        {"the help page after the last comma is dropped", "x=loc", "locate,position,Locate.htm",
         {5, 0, "ate"}, "x=locate"},
        {"an entry that is exactly the word adds nothing", "goto", "goto", {4, 0, ""}, "goto"},
        {"a double-byte entry", "x " + a, a + bo + ",kana", {4, 0, bo}, "x " + a + bo},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const SuggestionPrefix p = PrefixAtCaret(row.text, row.text.size());
        const SuggestionEdit e = AcceptSuggestion(p, row.entry);
        EXPECT_EQ(e, row.edit);
        std::string text = row.text;
        text.replace(e.start, e.length, e.insert);
        EXPECT_EQ(text, row.result);
    }
}
