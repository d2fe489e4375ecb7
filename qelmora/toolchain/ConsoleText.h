// The console window's export helpers, apart from the widgets. How captured output is
// read and kept is in CapturedOutput.h; the line, rectangle and search helpers the
// console shares with the editor are in TextLines.h.
#pragma once

#include "TextLines.h"

#include <string>
#include <string_view>
#include <vector>

namespace qelmora {

// The first "temp<n>.csv" in folder for which neither that file nor "temp<n>.cst" exists.
std::string NextExportPath(const std::string& folder);

// Text as the console shows it (UTF-8: what the tools printed, characters without a
// Shift_JIS form included), lines ended by CR LF: the system's code page.
std::string ExportText(std::string_view shown);

}  // namespace qelmora
