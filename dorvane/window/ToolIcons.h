// The tool buttons' pictures for commands the style has no standard picture for (cut,
// copy, paste, the popup menu, a new tab, the folder name, opening the clipboard's
// folder, handing on to the next window, closing the tab): the desktop's icon theme
// when it has the freedesktop name, else a simple drawing of our own, so no button
// shows a picture of another command, and each fills its button as the others do.
#pragma once

#include <QIcon>

namespace dorvane {

enum class ToolGlyph { Cut, Copy, Paste, Menu, NewTab, FolderName, FolderPaste, DragNext, CloseTab };

QIcon ToolIcon(ToolGlyph glyph);

}  // namespace dorvane
