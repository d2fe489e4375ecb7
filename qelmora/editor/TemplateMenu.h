// The template items at the top of the Tag menu: one item per file of the template
// folder, one submenu per subfolder, read when it first opens (FolderMenu.h), then
// "<Update>", which reads the folder again. Choosing an item puts the template's text
// (TemplateText.h) in place of the selection, one undo step, and the tab is marked
// modified.
//
// A rebuild removes only the items an earlier build added, so items that other parts
// put into the Tag menu stay. "<Update>" rebuilds once its own click has finished: the
// item that is being clicked is among those removed.
//
//   auto* templates = new TemplateMenu(tagMenu, appDir + "template/", host, this);
//   templates->BuildTemplatesMenu();
#pragma once

#include "EditingHost.h"
#include "FolderMenu.h"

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
    QMenu* m_menu;
    std::string m_folder;
    EditingHost m_host;
    // What the last build put into the menu itself (a submenu's items go with it).
    std::vector<QAction*> m_added;
    QAction* m_update = nullptr;
};

}  // namespace qelmora
