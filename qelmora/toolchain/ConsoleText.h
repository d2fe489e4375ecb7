// The console window's text work, apart from the widgets: what captured output
// becomes before it is shown, and the export helpers. The line, rectangle and search
// helpers it shares with the editor are in TextLines.h.
//
// The console shows Shift_JIS text, like the editor. Captured output is bytes:
//   - a NUL byte becomes a blank, so it never cuts off the rest of the output;
//   - with "Use Kanji" ticked, output in EUC-JP ("EUC") or ISO-2022-JP ("JIS") is
//     converted when the current document names that encoding (never in SQL runs,
//     whose script prints UTF-8);
//   - otherwise output that is valid UTF-8 (what most Linux tools print) is converted
//     from UTF-8; anything else is taken as Shift_JIS bytes as they are;
//   - CR CR LF becomes blank CR LF, so the text control shows no soft line break.
#pragma once

#include "TextLines.h"

#include <string>
#include <string_view>
#include <vector>

namespace qelmora {

std::string DecodeConsoleOutput(std::string_view bytes, std::string_view encodingName,
                                 bool useKanji);

// The first "temp<n>.csv" in folder for which neither that file nor "temp<n>.cst" exists.
std::string NextExportPath(const std::string& folder);

// Shift_JIS text as the system's code page (UTF-8), lines ended by CR LF.
std::string ExportText(std::string_view sjis);

}  // namespace qelmora
