// The files and subfolders of one folder, for menus built from a folder tree (the
// editor's template folders), read one level at a time: a menu reads a subfolder only
// when that submenu opens, so a large tree costs nothing at start-up. Entries are
// sorted by name, letter case aside, so a menu looks the same on every file system.
//
// A symbolic link to a folder is left out (never entered), so following subfolders
// never loops back through a link. Only regular files (also through a link) and
// folders are listed; a missing or unreadable folder gives no entries.
//
//   for (const FolderEntry& e : ListFolder(appDir + "perltmp"))
//       e.isFolder ? addSubmenu(e.name, e.path) : addItem(e.name, e.path);
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

struct FolderEntry {
    std::string name;
    std::filesystem::path path;
    bool isFolder = false;
};

std::vector<FolderEntry> ListFolder(const std::filesystem::path& folder);

}  // namespace platform
