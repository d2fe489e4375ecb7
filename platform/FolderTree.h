// The files of a folder and its subfolders as a tree, for menus built from a folder
// (the editor's template folders). Entries are sorted by name, letter case aside, so
// a menu looks the same on every file system.
//
// The scan always ends: a symbolic link to a folder is left out (never entered), and a
// folder reached a second time under another name (a bind mount) is left out.
// Only regular files (also through a link) and folders are listed; a missing or
// unreadable folder gives no entries.
//
//   for (const FolderEntry& e : ScanFolderTree(appDir + "perltmp"))
//       e.isFolder ? addSubmenu(e.name, e.children) : addItem(e.name, e.path);
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

struct FolderEntry {
    std::string name;
    std::filesystem::path path;
    bool isFolder = false;
    std::vector<FolderEntry> children;
};

std::vector<FolderEntry> ScanFolderTree(const std::filesystem::path& folder);

}  // namespace platform
