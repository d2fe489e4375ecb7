// The text of a template of the folder "template/" beside the editor (the Tag menu's
// template items, TemplateMenu.h): its lines, read with LoadSjisLines (UTF-8 when
// valid, else Shift_JIS), joined with CR LF, without the trailing bytes below 0x20
// (the last line break, TABs, other control characters; a blank stays).
// A file holding NUL bytes is no text (a binary file put there by mistake) and gives
// no text, so nothing of it reaches the document.
//
//   std::string why;
//   std::optional<std::string> text = TemplateText(path, why);   // Shift_JIS
#pragma once

#include <optional>
#include <string>

namespace qelmora {

// nullopt, with why set to the reason, when the file is not a regular file, cannot be
// read or holds NUL bytes.
std::optional<std::string> TemplateText(const std::string& path, std::string& why);

}  // namespace qelmora
