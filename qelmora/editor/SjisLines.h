// The editor's text data files (word lists, templates) as lines of Shift_JIS text.
// A file is read as UTF-8 when it is valid UTF-8, otherwise as Shift_JIS, and held as
// Shift_JIS like the editor's text; CR LF, CR and LF each end a line.
//
//   auto lines = LoadSjisLines(appDir + "kouho.ini");   // nullopt: cannot be read
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qelmora {

std::optional<std::vector<std::string>> LoadSjisLines(const std::string& path);

// The same for a file's bytes already read.
std::vector<std::string> SjisLinesOf(std::string bytes);

}  // namespace qelmora
