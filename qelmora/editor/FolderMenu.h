// A menu built from a folder tree, for the template folders of the Tag menu and of the
// Perl window: a file becomes an item, a subfolder a submenu. Only the folder given is
// read; a submenu reads its own folder the first time it opens, so a tree of thousands
// of templates costs the editor's start one folder listing (platform::ListFolder:
// sorted, links to folders left out).
//
// What is listed stays as it was first read until the caller builds the menu again.
//
//   FillFolderMenu(menu, nullptr, appDir + "perltmp", this,
//                  [&](const platform::FolderEntry& file, QMenu* parent) { return new QAction(..., parent); });
#pragma once

#include "FolderTree.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QObject;

namespace qelmora {

// Makes the item of one file, a child of the menu it goes into.
using FolderItemMaker = std::function<QAction*(const platform::FolderEntry& file, QMenu* menu)>;

// Puts the entries of folder into menu ahead of `before` (at the end when null) and
// returns the actions put there. A submenu is filled while owner lives.
std::vector<QAction*> FillFolderMenu(QMenu* menu, QAction* before, const std::filesystem::path& folder,
                                     QObject* owner, const FolderItemMaker& makeItem);

// A file or folder name as a menu caption: its bytes read as UTF-8 when they are valid
// UTF-8, else as Shift_JIS; an "&" is doubled so that it shows as itself. Opening an
// item still uses the name's bytes as they are on the disk.
QString TemplateCaption(const std::string& name);

}  // namespace qelmora
