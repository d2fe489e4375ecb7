// Menus built from the settings: the list popup's commands ("Pop" entries) and their
// open modes, the saved masks, the menu shortcuts ("Menu" entries), and the settings
// menu's dialogs that edit them.
#include "TFrmFile.h"

#include "ColorMap.h"
#include "LaunchTemplate.h"
#include "ShortcutRule.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTreeWidget>

namespace dorvane {

// Leaves the new commands without a working key: each one only carries its wanted key in the
// "popupKey" property. applyMenuShortcuts has to run afterwards, as editSettingsList does, to
// decide who gets which key.
void TFrmFile::rebuildPopup() {
    // The old commands lose their keys at once, not when they are deleted later.
    for (QAction* a : m_popupCommands) {
        QWidget::removeAction(a);
        a->setShortcut(QKeySequence());
    }
    m_popupCommands.clear();
    // A snapshot, so removing items from the menu does not shift the indexes of this loop. The
    // first two items are fixed and stay; everything after them, including the separator and
    // "Property" added at the end of the last run, goes and is made again.
    const auto items = m_listPopup->actions();
    for (int i = 2; i < items.size(); ++i) {
        m_listPopup->removeAction(items[i]);
        // A group's commands are children of its submenu and are deleted with it, which is why
        // m_popupCommands is emptied before this point.
        if (items[i]->menu()) items[i]->menu()->deleteLater();
        items[i]->deleteLater();
    }
    for (const auto& [caption, value] : m_settings.family("Pop")) {
        QMenu* parent = m_listPopup;
        std::string itemCaption = caption;
        // Only the first bar splits: "Tools|Zip" becomes "Zip" in the submenu "Tools", and "A|B|C"
        // becomes "B|C" in "A". Entries with the same group share one submenu, even when other
        // entries stand between them.
        if (size_t bar = caption.find('|'); bar != std::string::npos) {
            QString group = QString::fromStdString(caption.substr(0, bar));
            itemCaption = caption.substr(bar + 1);
            parent = nullptr;
            const auto top = m_listPopup->actions();
            // Starts at 2 like the clearing loop, so a group is never merged into one of the fixed
            // items.
            for (int i = 2; i < top.size() && !parent; ++i)
                if (top[i]->menu() && top[i]->text() == group) parent = top[i]->menu();
            if (!parent) parent = m_listPopup->addMenu(group);
        }
        QAction* a = parent->addAction(QString::fromStdString(itemCaption));
        // The plain caption is kept apart because applyMenuShortcuts may append a tab and the key
        // to the text; building from this property keeps repeated runs from appending it twice.
        a->setProperty("caption", a->text());
        std::string shortcut = value.substr(0, value.find(','));
        if (!shortcut.empty()) {
            // applyMenuShortcuts gives the key unless a main-menu command has it.
            a->setProperty("popupKey", QKeySequence::fromString(QString::fromStdString(shortcut),
                                                                QKeySequence::PortableText));
            a->setShortcutContext(Qt::WindowShortcut);
            QWidget::addAction(a);  // the key works without the popup being open
            m_popupCommands.push_back(a);
        }
        // The full caption with its group, not itemCaption, since popupCommand looks the entry up
        // in the settings as "Pop" plus this string.
        const std::string entry = caption;
        connect(a, &QAction::triggered, this, [this, entry] { guarded([&] { popupCommand(entry); }); });
    }
    m_listPopup->addSeparator();
    QAction* property = m_listPopup->addAction("Property");
    property->setObjectName("mnProperty");
    // Replaces the pointer to the action just scheduled for deletion, so lookups through m_actions
    // do not reach a dead one.
    m_actions["mnProperty"] = property;
    connect(property, &QAction::triggered, this, [this] { guarded([&] { properties(); }); });
}

// The value is read when the command is triggered, not when the menu is built. An open mode other
// than 1, 2 or 3 does nothing.
void TFrmFile::popupCommand(const std::string& entry) {
    const PopupValue v = ParsePopupValue(m_settings.value("Pop" + entry));
    const std::string& templ = v.command;
    switch (v.openMode) {
    case 1:
        // With nothing selected, mode 1 still starts the template without files, but only if it
        // names a program.
        if (!selectedEntries().empty())
            openSelected(templ);
        else if (IsProgramTemplate(templ, m_env.appDir))
            launch(templ, {});
        break;
    // Mode 2 passes the whole selection to a single launch, and launches even when the list is
    // empty.
    case 2: {
        std::vector<std::string> files;
        for (const auto& n : selectedNames()) files.push_back(folderSlash() + n);
        launch(templ, files);
        break;
    }
    case 3:
        // Armed before the launch, because handOffOnDeactivate ignores a deactivation while
        // unarmed, and the started program's window may take the activation.
        armHandOff();
        launch(templ, {});
        break;
    default:
        break;
    }
}

void TFrmFile::rebuildMasks() {
    // Clearing and refilling the box changes its edit text, so what the user had typed is saved
    // here and put back at the end.
    const QString text = m_maskBox->currentText();
    m_maskBox->clear();
    for (const std::string& mask : m_settings.numbered("Msk")) m_maskBox->addItem(QString::fromStdString(mask));
    m_maskBox->setEditText(text);
}

namespace {

// The main menu's items as "Menu" entries reach them: the items of each top-level menu,
// and for an item with a submenu the submenu's items instead; separators left out.
std::vector<QAction*> MenuItems(QMenuBar* bar) {
    std::vector<QAction*> items;
    for (QAction* top : bar->actions()) {
        if (!top->menu()) continue;
        for (QAction* a : top->menu()->actions()) {
            if (a->isSeparator()) continue;
            if (!a->menu()) {
                items.push_back(a);
                continue;
            }
            for (QAction* sub : a->menu()->actions())
                if (!sub->isSeparator()) items.push_back(sub);
        }
    }
    return items;
}

}  // namespace

void TFrmFile::applyMenuShortcuts() {
    const bool suspended = m_shortcutsSuspended;
    // Keys suspended at the moment are put back first and suspended again at the end, so the work
    // between sees and sets real keys.
    if (suspended) suspendShortcuts(true);
    const std::vector<QAction*> items = MenuItems(menuBar());
    // Starting from the built-in keys makes the result depend on the settings alone: a command
    // whose "Menu" entry was removed gets its own key back.
    for (QAction* a : items) a->setShortcut(a->property("designShortcut").value<QKeySequence>());
    for (const auto& [start, keys] : m_settings.family("Menu")) {
        const QString prefix = QString::fromStdString(start);
        const QKeySequence key = QKeySequence::fromString(QString::fromStdString(keys), QKeySequence::PortableText);
        // A prefix can fit several items, and all of them get the key; the pass below then leaves
        // it on the first. Where two entries fit one item, the later one wins.
        for (QAction* a : items)
            if (a->text().startsWith(prefix)) a->setShortcut(key);
    }
    // The first command in menu order keeps a shared key; the main menu comes before
    // the popup, whose item then only shows the key.
    std::vector<std::string> keys;
    // Main-menu keys come first and popup keys follow, so with 30 menu items the popup command at
    // index 2 is found at keep[32].
    for (QAction* a : items) keys.push_back(a->shortcut().toString(QKeySequence::PortableText).toStdString());
    for (QAction* a : m_popupCommands)
        keys.push_back(a->property("popupKey").value<QKeySequence>().toString(QKeySequence::PortableText).toStdString());
    auto keep = FirstInMenuOrderWins(keys);
    for (size_t i = 0; i < items.size(); ++i)
        if (!keep[i]) items[i]->setShortcut(QKeySequence());
    for (size_t i = 0; i < m_popupCommands.size(); ++i) {
        QAction* a = m_popupCommands[i];
        const QKeySequence key = a->property("popupKey").value<QKeySequence>();
        const QString caption = a->property("caption").toString();
        const bool own = keep[items.size() + i];
        a->setShortcut(own ? key : QKeySequence());
        // Qt shows text after a tab in the menu's shortcut column, so a command that lost its key
        // still displays it without reacting to it.
        a->setText(own ? caption : caption + "\t" + key.toString(QKeySequence::NativeText));
    }
    const char* saved[5] = {"mnDelete", "mnDeleteForGood", "mnCopy", "mnPaste", "mnCut"};
    // Must be read before suspending again, while the actions still hold their final keys.
    for (int i = 0; i < 5; ++i) m_savedShortcuts[i] = action(saved[i])->shortcut();
    if (suspended) suspendShortcuts(false);
}

// Top menus give "----- Name" lines and submenus "- Name", closed by "-". Separators directly in a
// top menu are dropped, those inside a submenu are kept.
std::vector<std::string> TFrmFile::menuCaptions() const {
    auto strip = [](const QAction* a) { return a->isSeparator() ? std::string("-") : StripAccelerator(a->text().toStdString()); };
    std::vector<std::string> lines;
    for (QAction* top : menuBar()->actions()) {
        if (!top->menu()) continue;
        lines.push_back("----- " + strip(top));
        for (QAction* a : top->menu()->actions()) {
            if (!a->menu()) {
                if (std::string c = strip(a); c != "-") lines.push_back(c);
                continue;
            }
            // Two submenus in a row share one divider: the "-" that closed the first is taken away
            // before the second one's heading.
            if (!lines.empty() && lines.back() == "-") lines.pop_back();
            lines.push_back("- " + strip(a));
            for (QAction* sub : a->menu()->actions()) lines.push_back(strip(sub));
            lines.push_back("-");
        }
    }
    return lines;
}

void TFrmFile::editSettingsList(ListMode mode) {
    // The dialog edits this copy, so cancelling changes no setting.
    std::vector<ListRow> rows = FillRows(m_settings, mode);
    ListEditContext context;
    context.menuCaptions = menuCaptions();
    for (const platform::WindowInfo& w : m_env.registry.windows()) context.windowCaptions.push_back(w.caption);
    context.prompts = &prompts();
    if (!dialogs().editList(this, mode, rows, context)) return;
    // Every row is checked before any is stored: a bad one leaves the settings as they were.
    if (auto problem = CheckRows(mode, rows)) {
        prompts().message(*problem, "er");
        return;
    }
    StoreRows(m_settings, mode, rows);
    switch (mode) {
    case ListMode::Ext: break;
    case ListMode::Popup:
        rebuildPopup();
        applyMenuShortcuts();
        break;
    case ListMode::Bookmark:
        rebuildBookmarks();
        applyMenuShortcuts();
        break;
    case ListMode::Mask: rebuildMasks(); break;
    case ListMode::MenuShortcut: applyMenuShortcuts(); break;
    case ListMode::Other:
        m_settings.readLimits();  // ButtonSize and MaxFiles count at once
        layoutControls();
        refresh();
        break;
    }
}

void TFrmFile::chooseListFont() {
    auto font = dialogs().chooseFont(this, m_list->font());
    if (!font) return;
    for (QWidget* w : std::initializer_list<QWidget*>{m_list, m_flow, m_dirBox, m_maskBox, m_completion})
        w->setFont(*font);
    layoutControls();
}

void TFrmFile::chooseBackground() {
    auto color = dialogs().chooseColor(this, m_list->palette().color(QPalette::Base));
    if (!color) return;
    for (QWidget* w : std::initializer_list<QWidget*>{m_list, m_flow, m_dirBox, m_maskBox, m_completion}) {
        // Starts from the widget's own palette so that only the base colour changes.
        QPalette pal = w->palette();
        pal.setColor(QPalette::Base, *color);
        w->setPalette(pal);
    }
    m_settings.view().bgColor = ColorToWindows(*color);
    m_settings.setValue("BGColor", std::to_string(m_settings.view().bgColor));
    showListing();  // the icons are drawn again on the new colour
}

}  // namespace dorvane
