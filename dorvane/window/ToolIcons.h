// The tool buttons' pictures for commands the style has no standard picture for (cut,
// copy, paste, the popup menu, a new tab, the folder name): the desktop's icon theme
// when it has the freedesktop name, else a simple drawing of our own, so no button
// shows a picture of another command.
#pragma once

#include <QIcon>

namespace dorvane {

enum class ToolGlyph { Cut, Copy, Paste, Menu, NewTab, FolderName };

QIcon ToolIcon(ToolGlyph glyph);

}  // namespace dorvane
