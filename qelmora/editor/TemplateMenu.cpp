#include "TemplateMenu.h"

#include "SjisTextEdit.h"
#include "TemplateText.h"

#include <QMenu>

#include <new>

namespace qelmora {

TemplateMenu::TemplateMenu(QMenu* menu, std::string folder, EditingHost host, QObject* parent)
    : QObject(parent), m_menu(menu), m_folder(std::move(folder)), m_host(std::move(host)) {}

void TemplateMenu::BuildTemplatesMenu() {
    for (QAction* item : m_added) {
        if (QMenu* sub = item->menu()) delete sub;  // takes its own action and items along
        else delete item;
    }
    QAction* top = m_menu->actions().value(0, nullptr);
    m_added = FillFolderMenu(m_menu, top, m_folder, this, [this](const platform::FolderEntry& file, QMenu* menu) {
        auto* item = new QAction(TemplateCaption(file.name), menu);
        connect(item, &QAction::triggered, this, [this, path = file.path.string()] {
            platform::Guard(*m_host.prompts, [this, &path] { InsertTemplate(path); });
        });
        return item;
    });
    m_update = new QAction(QStringLiteral("<Update>"), m_menu);
    connect(m_update, &QAction::triggered, this, &TemplateMenu::BuildTemplatesMenu, Qt::QueuedConnection);
    m_menu->insertAction(top, m_update);
    m_added.push_back(m_update);
}

void TemplateMenu::InsertTemplate(const std::string& path) {
    const auto refuse = [&](const std::string& why) {
        m_host.prompts->message(TemplateNamed(path) + why + "; nothing was inserted.", "Error", platform::Buttons::Ok,
                                {platform::Icon::Stop, {}});
    };
    if (!MayTakeTemplate(*m_host.prompts, path, "Insert it?")) return;
    try {
        std::string why;
        const std::optional<std::string> text = TemplateText(path, why);
        if (!text) return refuse(why);
        m_host.memo->setSelText(*text);
    } catch (const std::bad_alloc&) {
        return refuse("is too large for the memory left");
    }
    m_host.focusMemo();
}

}  // namespace qelmora
