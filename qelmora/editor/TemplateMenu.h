// The template items at the top of the Tag menu: one item per file of the template
// folder, one submenu per subfolder (platform::ScanFolderTree: sorted, no folder link
// followed), then "<Update>", which scans the folder again. Choosing an item puts the
// template's text (TemplateText.h) in place of the selection, one undo step, and the
// tab is marked modified.
//
// A rebuild removes only the items an earlier scan added, so items that other parts
// put into the Tag menu stay. "<Update>" rebuilds once its own click has finished: the
// item that is being clicked is among those removed.
//
//   auto* templates = new TemplateMenu(tagMenu, appDir + "template/", host, this);
//   templates->BuildTemplatesMenu();
#pragma once

#include "EditingHost.h"
#include "FolderTree.h"

#include <QObject>

#include <string>
#include <vector>

class QAction;
class QMenu;

namespace qelmora {

class TemplateMenu : public QObject {
    Q_OBJECT
public:
    // The items go at the top of menu.
    TemplateMenu(QMenu* menu, std::string folder, EditingHost host, QObject* parent = nullptr);

    void BuildTemplatesMenu();
    // A template that cannot be read is reported and nothing is inserted.
    void InsertTemplate(const std::string& path);

    QAction* updateItem() const { return m_update; }

private:
    void addEntries(QMenu* menu, QAction* before, const std::vector<platform::FolderEntry>& entries);

    QMenu* m_menu;
    std::string m_folder;
    EditingHost m_host;
    // What the last scan put into the menu itself (a submenu's items go with it).
    std::vector<QAction*> m_added;
    QAction* m_update = nullptr;
};

// A file or folder name as a menu caption: its bytes read as UTF-8 when they are valid
// UTF-8, else as Shift_JIS; an "&" is doubled so that it shows as itself. Opening an
// item still uses the name's bytes as they are on the disk.
QString TemplateCaption(const std::string& name);

}  // namespace qelmora
