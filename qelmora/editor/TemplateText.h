// The text of a template of the folder "template/" beside the editor (the Tag menu's
// template items, TemplateMenu.h): its lines, read with LoadSjisLines (UTF-8 when
// valid, else Shift_JIS), joined with CR LF, without the trailing bytes below 0x20
// (the last line break, TABs, other control characters; a blank stays).
//
//   std::optional<std::string> text = TemplateText(path);   // Shift_JIS
#pragma once

#include <optional>
#include <string>

namespace qelmora {

// nullopt when the file is not a regular file or cannot be read.
std::optional<std::string> TemplateText(const std::string& path);

}  // namespace qelmora
