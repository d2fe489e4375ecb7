#include "TemplateMenu.h"

#include "SjisLossless.h"
#include "SjisTextEdit.h"
#include "TemplateText.h"

#include <QMenu>

namespace qelmora {

// A file name from the disk as text: Linux names are UTF-8, but one unpacked from a
// Windows archive keeps its Shift_JIS bytes.
QString TemplateCaption(const std::string& name) {
    return QString::fromStdString(encoding::ShownUtf8(name)).replace(QLatin1Char('&'), QLatin1String("&&"));
}

TemplateMenu::TemplateMenu(QMenu* menu, std::string folder, EditingHost host, QObject* parent)
    : QObject(parent), m_menu(menu), m_folder(std::move(folder)), m_host(std::move(host)) {}

void TemplateMenu::BuildTemplatesMenu() {
    for (QAction* item : m_added) {
        if (QMenu* sub = item->menu()) delete sub;  // takes its own action and items along
        else delete item;
    }
    m_added.clear();
    QAction* top = m_menu->actions().value(0, nullptr);
    addEntries(m_menu, top, platform::ScanFolderTree(m_folder));
    m_update = new QAction(QStringLiteral("<Update>"), m_menu);
    connect(m_update, &QAction::triggered, this, &TemplateMenu::BuildTemplatesMenu, Qt::QueuedConnection);
    m_menu->insertAction(top, m_update);
    m_added.push_back(m_update);
}

void TemplateMenu::addEntries(QMenu* menu, QAction* before, const std::vector<platform::FolderEntry>& entries) {
    const bool top = menu == m_menu;
    for (const platform::FolderEntry& entry : entries) {
        QAction* item;
        if (entry.isFolder) {
            auto* sub = new QMenu(TemplateCaption(entry.name), menu);
            addEntries(sub, nullptr, entry.children);
            item = sub->menuAction();
        } else {
            item = new QAction(TemplateCaption(entry.name), menu);
            connect(item, &QAction::triggered, this, [this, path = entry.path.string()] {
                platform::Guard(*m_host.prompts, [this, &path] { InsertTemplate(path); });
            });
        }
        menu->insertAction(before, item);
        if (top) m_added.push_back(item);
    }
}

void TemplateMenu::InsertTemplate(const std::string& path) {
    std::string why;
    const std::optional<std::string> text = TemplateText(path, why);
    if (!text) {
        m_host.prompts->message("The template \"" + encoding::ShownUtf8(path) + "\" " + why + "; nothing was inserted.", "Error",
                                platform::Buttons::Ok, {platform::Icon::Stop, {}});
        return;
    }
    m_host.memo->setSelText(*text);
    m_host.focusMemo();
}

}  // namespace qelmora
