// The text work of the editor's find, replace and bracket commands, over the text
// control's Shift_JIS bytes (positions are byte offsets, a line break is CR LF).
// Every scan walks whole characters: the trail byte of a double-byte character can
// equal "\", "[", "{" or "}" (as in 表, ー, ボ) and is never taken for one, nor does a
// match start inside a character.
//
//   size_t hit = FindForward(memo->text(), "abc", memo->selStart(), false);
//   BracketMatch m = MatchBracket(text, caret);   // m.isBracket, m.partner
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qelmora {

// The first occurrence of pattern that starts at or after from (a character start);
// npos when there is none or the pattern is empty. Without matchCase, ASCII letters
// compare ignoring case.
size_t FindForward(std::string_view text, std::string_view pattern, size_t from, bool matchCase);

// The bracket at pos ("(", "[", "{" search forward, ")", "]", "}" backward) and the
// partner that closes it, nested pairs of the same kind skipped.
struct BracketMatch {
    bool isBracket = false;
    std::optional<size_t> partner;
};
BracketMatch MatchBracket(std::string_view text, size_t pos);

// The in-text replace notation "{find}replacement" typed before the caret, read from
// the caret's line: it starts at the last "{" before the caret column (or the line's
// start when there is none) and ends at the caret. Without "}" all of it is the find
// text and the replacement is empty.
struct ReplaceNotation {
    int start = 0;  // columns
    int end = 0;
    std::string find;
    std::string replacement;
};
ReplaceNotation ParseReplaceNotation(std::string_view line, int caretColumn);

// A find or replace text as the replace question quotes it: its first line, at most
// maxChars characters, and "…" when anything was left out, so that a text of many
// lines or a long one (Ctrl+R takes the selection) keeps the question on the screen.
std::string QuestionExcerpt(std::string_view sjis, size_t maxChars = 60);

}  // namespace qelmora
