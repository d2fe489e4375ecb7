// Menus built from the settings: the list popup's commands ("Pop" entries) and their
// open modes.
#include "TFrmFile.h"

#include "LaunchTemplate.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>

namespace dorvane {

void TFrmFile::rebuildPopup() {
    const auto items = m_listPopup->actions();
    for (int i = 2; i < items.size(); ++i) {
        m_listPopup->removeAction(items[i]);
        if (items[i]->menu()) items[i]->menu()->deleteLater();
        items[i]->deleteLater();
    }
    for (const auto& [caption, value] : m_settings.family("Pop")) {
        QMenu* parent = m_listPopup;
        std::string itemCaption = caption;
        if (size_t bar = caption.find('|'); bar != std::string::npos) {
            QString group = QString::fromStdString(caption.substr(0, bar));
            itemCaption = caption.substr(bar + 1);
            parent = nullptr;
            const auto top = m_listPopup->actions();
            for (int i = 2; i < top.size() && !parent; ++i)
                if (top[i]->menu() && top[i]->text().compare(group, Qt::CaseInsensitive) == 0) parent = top[i]->menu();
            if (!parent) parent = m_listPopup->addMenu(group);
        }
        QAction* a = parent->addAction(QString::fromStdString(itemCaption));
        std::string shortcut = value.substr(0, value.find(','));
        if (!shortcut.empty()) {
            a->setShortcut(QKeySequence::fromString(QString::fromStdString(shortcut), QKeySequence::PortableText));
            a->setShortcutContext(Qt::WindowShortcut);
            QWidget::addAction(a);  // the key works without the popup being open
        }
        const std::string entry = caption;
        connect(a, &QAction::triggered, this, [this, entry] { guarded([&] { popupCommand(entry); }); });
    }
    m_listPopup->addSeparator();
    QAction* property = m_listPopup->addAction("Property");
    property->setObjectName("mnProperty");
    m_actions["mnProperty"] = property;
    connect(property, &QAction::triggered, this, [this] { guarded([&] { properties(); }); });
}

void TFrmFile::popupCommand(const std::string& entry) {
    auto parts = SplitToList(m_settings.value("Pop" + entry), ',');
    if (parts.size() < 3 || parts[2].empty()) {
        prompts().message("The popup command \"" + entry + "\" needs a shortcut, a command and an open mode 1, 2 or 3",
                          "Error");
        return;
    }
    const std::string& templ = parts[1];
    switch (parts[2][0]) {
    case '1':
        if (!selectedEntries().empty())
            openSelected(templ);
        else if (IsProgramTemplate(templ, m_env.appDir))
            launch(templ, {});
        break;
    case '2': {
        std::vector<std::string> files;
        for (const auto& n : selectedNames()) files.push_back(folderSlash() + n);
        launch(templ, files);
        break;
    }
    case '3':
        armHandOff();
        launch(templ, {});
        break;
    default:
        break;
    }
}

}  // namespace dorvane
