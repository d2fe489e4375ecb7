// The console window's text work, apart from the widgets: what captured output
// becomes before it is shown, and the rectangle copy, search and export helpers.
//
// The console shows Shift_JIS text, like the editor. Captured output is bytes:
//   - a NUL byte becomes a blank, so it never cuts off the rest of the output;
//   - with "Use Kanji" ticked, output in EUC-JP ("EUC") or ISO-2022-JP ("JIS") is
//     converted when the current document (or, for SQL, `Dbknj`) names that encoding;
//   - otherwise output that is valid UTF-8 (what most Linux tools print) is converted
//     from UTF-8; anything else is taken as Shift_JIS bytes as they are;
//   - CR CR LF becomes blank CR LF, so the text control shows no soft line break.
// Columns are byte offsets from the line start, as everywhere in the editor; a column
// inside a double-byte character belongs to that character.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qelmora {

std::string DecodeConsoleOutput(std::string_view bytes, std::string_view encodingName,
                                 bool useKanji);

// The output text after appending t as new lines (an empty t adds one empty line).
std::string AppendAsLines(std::string_view shown, std::string_view t);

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

// The first "temp<n>.csv" in folder for which neither that file nor "temp<n>.cst" exists.
std::string NextExportPath(const std::string& folder);

// Shift_JIS text as the system's code page (UTF-8), lines ended by CR LF.
std::string ExportText(std::string_view sjis);

}  // namespace qelmora
