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
// The Perl window's templates take the same road to their bytes (TemplateBytes), and
// both menus ask the same question before a large one (MayTakeTemplate).
//
//   std::string why;
//   if (!MayTakeTemplate(prompts, path, "Insert it?")) return;
//   std::optional<std::string> text = TemplateText(path, why);   // Shift_JIS
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {
class Prompts;
}

namespace qelmora {

inline constexpr uint64_t kLargestTemplate = uint64_t(32) << 20;
inline constexpr uint64_t kTemplateAskBytes = uint64_t(4) << 20;

// nullopt, with why set to the reason, when the file is not a regular file, cannot be
// read, is too large or holds bytes no text has.
std::optional<std::string> TemplateText(const std::string& path, std::string& why);

// The file's bytes as they are, after the same checks.
std::optional<std::string> TemplateBytes(const std::string& path, std::string& why);

// Asks "The template "<path>" is N MB. <question>" (No as default) when the file is
// larger than kTemplateAskBytes and not above kLargestTemplate; true when it may be
// read (also when it cannot be sized: reading it then says why).
bool MayTakeTemplate(platform::Prompts& prompts, const std::string& path, const std::string& question);

// "The template "<path>" " with the path shown as text, to begin a message.
std::string TemplateNamed(const std::string& path);

}  // namespace qelmora
