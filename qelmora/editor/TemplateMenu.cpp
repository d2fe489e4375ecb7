#include "TemplateMenu.h"

#include "AtomicFile.h"
#include "SjisLossless.h"
#include "SjisTextEdit.h"
#include "TemplateText.h"

#include <QMenu>

#include <new>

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
    const std::string shownPath = "The template \"" + encoding::ShownUtf8(path) + "\" ";
    const auto refuse = [&](const std::string& why) {
        m_host.prompts->message(shownPath + why + "; nothing was inserted.", "Error", platform::Buttons::Ok,
                                {platform::Icon::Stop, {}});
    };
    // A large template takes seconds and memory: the user says whether it is meant.
    const std::optional<platform::FileStart> size = platform::ReadFileStart(path, 0);
    if (size && size->fileSize > kTemplateAskBytes && size->fileSize <= kLargestTemplate) {
        const std::string question =
            shownPath + "is " + std::to_string((size->fileSize + (1 << 19)) >> 20) + " MB. Insert it?";
        if (m_host.prompts->message(question, "Template", platform::Buttons::YesNo,
                                    {platform::Icon::Question, platform::Answer::No}) != platform::Answer::Yes)
            return;
    }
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
