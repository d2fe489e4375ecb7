// Path rules of the tabs. A tab's folder is always an absolute, lexically clean path
// without a trailing "/" (the root is "/"), or the pseudo-folder "Drives" (the mounted
// file systems). Relative text is resolved against a folder the caller names, never
// against the process's current folder, so no command acts on a file of another folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dorvane {

inline constexpr std::string_view kDrives = "Drives";

// Absolute clean form of text; base is used for relative text (and "~" means the home
// folder). Nullopt for empty text, or relative text without a base.
std::optional<std::string> CleanFolderPath(std::string_view text, std::string_view base);

// The folder with a trailing "/"; empty for "Drives".
std::string WithSlash(std::string_view folder);

// The parent folder; "/" and "Drives" are their own parents.
std::string ParentFolder(std::string_view folder);

// The tab caption: the last component; "/" and "Drives" are returned whole.
std::string LastComponent(std::string_view folder);

// The folder part of a path, with its trailing "/" ("" when there is none).
std::string FolderPart(std::string_view path);
std::string NamePart(std::string_view path);

// The extension of a name in lower case without its dot; "" when there is none or the
// only dot is the first character.
std::string ExtensionLower(std::string_view name);

// The name up to its first dot; the whole name when the dot is first or missing.
std::string NameBeforeFirstDot(std::string_view name);

std::string HomeFolder();

}  // namespace dorvane
