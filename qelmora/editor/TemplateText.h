// The text of a template of the folder "template/" beside the editor (the Tag menu's
// template items, TemplateMenu.h): its lines, read with LoadSjisLines (UTF-8 when
// valid, else Shift_JIS), joined with CR LF, without the trailing bytes below 0x20
// (the last line break, TABs, other control characters; a blank stays).
// A file holding a byte that no text holds (NUL and the other control bytes but TAB,
// the line ends, FF, ESC of a JIS text and the end mark 0x1A of DOS files) is no text
// (a binary file put there by mistake) and gives no text, so nothing of it reaches the
// document. Only kLargestTemplate bytes are ever read: a larger file is refused
// unread; the menu asks before it takes one above kTemplateAskBytes.
//
//   std::string why;
//   std::optional<std::string> text = TemplateText(path, why);   // Shift_JIS
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qelmora {

inline constexpr uint64_t kLargestTemplate = uint64_t(32) << 20;
inline constexpr uint64_t kTemplateAskBytes = uint64_t(4) << 20;

// nullopt, with why set to the reason, when the file is not a regular file, cannot be
// read, is too large or holds bytes no text has.
std::optional<std::string> TemplateText(const std::string& path, std::string& why);

}  // namespace qelmora
