// The word work of the suggestion list, over the text control's Shift_JIS bytes
// (positions are byte offsets, a line break is CR LF): the word before the caret, the
// word-list entries that begin with it, and the edit that accepting an entry makes.
//
// Every non-ASCII character belongs to a word, and the text is walked a character at a
// time from the line's start: the trail byte of a double-byte character can be "{" or
// "|" (as in ボ) and must neither end the word nor be taken for a word of its own.
//
//   SuggestionPrefix p = PrefixAtCaret(text, caret);            // p.text "pri"
//   auto hits = MatchingSuggestions(wordList, p.text);          // PRINT, PRINT#,file output
//   SuggestionEdit e = AcceptSuggestion(p, hits[1]);            // replace "pri" by "PRINT#"
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qelmora {

// The run of word characters that ends at the caret; empty text when the character
// before the caret is no word character or the caret stands at the line's start.
struct SuggestionPrefix {
    size_t start = 0;
    std::string text;
};
SuggestionPrefix PrefixAtCaret(std::string_view text, size_t caret);

// The entries, in order and as written, that begin with prefix; ASCII letters compare
// without regard to case, double-byte characters exactly.
std::vector<std::string> MatchingSuggestions(const std::vector<std::string>& entries,
                                             std::string_view prefix);

// The text to put in place of [start, start + length). An entry that begins with the
// typed word in its exact case only adds its rest behind the word; any other replaces
// the word, so the entry's case wins. What follows the entry's first "," (its
// description and help page) is never inserted.
struct SuggestionEdit {
    size_t start = 0;
    size_t length = 0;
    std::string insert;
    bool operator==(const SuggestionEdit&) const = default;
};
SuggestionEdit AcceptSuggestion(const SuggestionPrefix& prefix, std::string_view entry);

}  // namespace qelmora
