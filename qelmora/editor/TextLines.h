// Line and column work on the editor's Shift_JIS text that the editor and the console
// share: splitting into lines, the rectangle between two corners, and a plain search.
// Columns are byte offsets from the line start, as everywhere in the editor; a column
// inside a double-byte character belongs to that character.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qelmora {

// Lines of a text split at CR LF, CR or LF.
std::vector<std::string> SplitTextLines(std::string_view text);

// The rectangle between the anchor and the caret: for each line from anchorLine to
// line, the characters from anchorColumn up to column; joined by CR LF. Empty when the
// caret line is above the anchor.
std::string RectangleText(const std::vector<std::string>& lines, int anchorLine, int anchorColumn,
                          int line, int column);

// ASCII letters lower-cased where they are characters of their own (a trail byte may
// look like "A"): what FindInOutput compares without matchCase.
std::string FoldCase(std::string_view text);

// First occurrence of word at or after byte offset from; npos when none. Without
// matchCase ASCII letters compare ignoring case. Never wraps around.
size_t FindInOutput(std::string_view text, std::string_view word, size_t from, bool matchCase);

}  // namespace qelmora
