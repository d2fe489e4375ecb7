/*
 * Builds the file manager's main window, wires its controls, and carries its view settings from
 * the ini file to the widgets and back. Commands are QActions registered by object name, and tool
 * buttons and popup menus mostly trigger those same actions, so a command has one handler
 * whichever way it is reached. The tree and the flowing list are two views over one model and one
 * selection. The constructor's order matters: controls, then menus, then settings, which set
 * widgets and actions, then the job runner and window link, and last the first listing. closeEvent
 * waits for running jobs before it collects the view state and saves it.
 */
#include "TFrmFile.h"

#include "ShownName.h"

#include "ColorMap.h"
#include "DropFilesData.h"
#include "FileIcons.h"
#include "FolderPath.h"
#include "ShortcutRule.h"
#include "ToolIcons.h"
#include "Utf8Text.h"

#include "qt/QtPrompts.h"
#include "qt/WindowLink.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QLabel>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QListView>
#include <QTreeWidget>

namespace dorvane {

namespace {

// Paths go on the clipboard as the window shows them. When one is not UTF-8, which text
// cannot carry, their bytes go beside the text as a URI list ("Open folder in cb" and
// file managers read it).
void PutPathsOnClipboard(const std::string& shown, const std::vector<std::string>& paths) {
    // The clipboard takes ownership of this object in setMimeData, so it is not deleted here.
    auto* mime = new QMimeData;
    mime->setText(QString::fromStdString(shown));
    // One path that does not convert is enough to add the URI list, and the list then holds all
    // the paths, not just that one. An empty list of paths counts as convertible and gives text
    // only.
    if (!std::all_of(paths.begin(), paths.end(), [](const std::string& p) { return Utf8ToUtf16(p).has_value(); }))
        mime->setData("text/uri-list", QByteArray::fromStdString(UriListFromPaths(paths)));
    QApplication::clipboard()->setMimeData(mime);
}

}  // namespace

TFrmFile::TFrmFile(FileWindowEnv env) : m_env(std::move(env)) {
    setWindowTitle("dorvane");
    // Services left null in the environment are replaced by the window's own. The prompts have to
    // exist before the settings are loaded, as load problems are shown through them.
    if (!m_env.prompts) m_ownPrompts = std::make_unique<platform::QtPrompts>(this);
    if (!m_env.launcher) m_ownLauncher = std::make_unique<SystemLaunchServices>();
    if (!m_env.dialogs) m_ownDialogs = std::make_unique<QtFileDialogs>();
    // Joined without a separator, so appDir must end in a slash; the help command builds its
    // readme path the same way.
    m_settingsPath = m_env.appDir + "dorvan.ini";

    buildControls();
    buildMenus();

    // Controls and menus must exist by now: the settings go straight into the boxes and into
    // actions looked up by name.
    m_settings.load(m_settingsPath);
    for (const std::string& problem : m_settings.problems()) prompts().message(problem, "Error");
    const ViewSettings& v = m_settings.view();
    resize(v.width, v.height);
    move(v.left, v.top);
    m_sortDefault = v.sort;
    m_maskBox->setEditText(QString::fromStdString(v.mask));
    // Only the width counts here. layoutControls keeps whatever width the box has and sets the
    // rest, and closeEvent stores that width again.
    m_dirBox->resize(v.dirWidth, m_dirBox->height());
    // setChecked does not emit triggered, which is what the handlers listen to, so restoring these
    // three marks starts no listing.
    action("mnDetail")->setChecked(v.details);
    action("mnHiddenFile")->setChecked(v.hiddenFiles);
    action("mnHyojisu")->setChecked(v.viewLimits);
    rebuildPopup();
    rebuildBookmarks();
    rebuildMasks();
    applyMenuShortcuts();

    m_jobs = std::make_unique<FileJobRunner>(
        this, [this](const std::string& source, const std::string& target) { return askConflict(source, target); });
    // Second half of closing during a job: closeEvent sets the flag and cancels, and the close is
    // tried again here once the runner reports that it is idle.
    m_jobs->onIdle = [this] {
        if (m_closeWhenIdle) close();
    };
    // True means skip the file and go on. No is the default answer, so a quick Enter stops the
    // job.
    m_jobs->askWhenFull = [this](const std::string& target, const std::string& why) {
        return prompts().message(ShownPathText(target) + "\n" + why +
                                     "\n\nSkip this file and go on with the rest?\n"
                                     "No stops here. Every file that arrived is whole; nothing is half-written.",
                                 "Disk full", platform::Buttons::YesNo,
                                 {platform::Icon::Warning, platform::Answer::No}) == platform::Answer::Yes;
    };

    m_link = std::make_unique<platform::WindowLink>(this, "TFrmFile", m_env.registry);
    m_link->onDropFiles = [this](const std::vector<std::string>& names) { guarded([&] { dropFiles(names); }); };
    setAcceptDrops(true);

    // The font first: the first listing sizes its columns with it.
    applyFontAndColors();
    startUp();
    layoutControls();
}

TFrmFile::~TFrmFile() {
    // A caption still being edited is dropped: the editor commits as the widgets go,
    // after the tabs it would rename in are gone, and by then this object is only a
    // QWidget, so the list's signals must no longer reach it.
    m_editing = false;
    // Both the views and their delegates have connections to this window, so each is cut. The
    // selection model is shared, and the second round finds nothing left to cut there.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(m_list), static_cast<QAbstractItemView*>(m_flow)}) {
        view->disconnect(this);
        view->itemDelegate()->disconnect(this);
        if (view->selectionModel()) view->selectionModel()->disconnect(this);
    }
    // Rows still waiting in this list are owned by the window, so they are deleted here.
    qDeleteAll(m_pendingRows);
}

// A service from the environment wins. The constructor creates the own one exactly when the
// environment's is null, so one of the two pointers is set in each of these three.
platform::Prompts& TFrmFile::prompts() { return m_env.prompts ? *m_env.prompts : *m_ownPrompts; }
LaunchServices& TFrmFile::launcher() { return m_env.launcher ? *m_env.launcher : *m_ownLauncher; }
FileDialogs& TFrmFile::dialogs() { return m_env.dialogs ? *m_env.dialogs : *m_ownDialogs; }

// Slots send their work through here, because Qt does not support an exception leaving a handler
// called from its event loop.
void TFrmFile::guarded(const std::function<void()>& handler) { platform::Guard(prompts(), handler); }

// Gives null for an unknown name. The callers here use the result unchecked, so the names they
// pass must match those given to addAction.
QAction* TFrmFile::action(const std::string& objectName) const {
    auto it = m_actions.find(objectName);
    return it == m_actions.end() ? nullptr : it->second;
}

bool TFrmFile::ctrlHeld() const { return QApplication::keyboardModifiers() & Qt::ControlModifier; }
bool TFrmFile::shiftHeld() const { return QApplication::keyboardModifiers() & Qt::ShiftModifier; }

void TFrmFile::buildControls() {
    m_central = new QWidget(this);
    setCentralWidget(m_central);
    m_tabs = new QTabBar(m_central);
    m_tabs->setExpanding(false);
    m_tabs->setMovable(true);
    m_tabs->installEventFilter(this);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int i) { guarded([&] { onTabChanged(i); }); });
    // The bar and m_tabSet share tab positions, so a tab dragged in the bar has to move in the set
    // as well, or later indexes would name the wrong tab.
    connect(m_tabs, &QTabBar::tabMoved, this, [this](int from, int to) { m_tabSet.moveTab(from, to); });

    m_dirBox = new QLineEdit(m_central);
    m_dirBox->setObjectName("CmbDir");
    m_dirBox->installEventFilter(this);
    m_maskBox = new QComboBox(m_central);
    m_maskBox->setObjectName("CmbMask");
    m_maskBox->setEditable(true);
    // A mask typed and confirmed with Enter is used but not added to the drop-down entries. Typing
    // alone changes nothing: the listing follows on Enter or on picking an entry.
    m_maskBox->setInsertPolicy(QComboBox::NoInsert);
    m_maskBox->setEditText("*.*");
    connect(m_maskBox, &QComboBox::activated, this, [this](int) { guarded([&] { showListing(); }); });
    connect(m_maskBox->lineEdit(), &QLineEdit::returnPressed, this, [this] { guarded([&] { showListing(); }); });

    m_list = new QTreeWidget(m_central);
    m_list->setObjectName("ListView1");
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({"名前", "ｻｲｽﾞ", "更新日時"});
    m_list->headerItem()->setTextAlignment(1, Qt::AlignRight);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);  // a folder of 200,000 rows is laid out without measuring each
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Qt opens no editor by itself on F2 or a double click: F2 belongs to the rename action and a
    // double click to listDoubleClicked.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A press on a selected row keeps the selection until the release, so several rows
    // can be dragged; the drag itself is started by the window (listMouseMove).
    m_list->setDragEnabled(true);
    m_list->setIconSize(QSize(32, 32));
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { guarded([&] { listDoubleClicked(); }); });
    connect(m_list, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        // itemChanged also fires when code changes a row, so only column 0 during an edit counts
        // as a rename.
        if (column == 0 && m_editing) guarded([&] { finishRename(item); });
    });
    // However the editor closes (Enter with or without a change, Escape, a click
    // elsewhere), the list's keys and the suspended shortcuts come back. Escape leaves
    // the row as it was; the list keeps its place and selection.
    connect(m_list->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint) {
                // On Enter the delegate commits the text before it closes the editor, so
                // finishRename runs first. The test keeps endRename from running when the edit has
                // already been ended.
                if (m_editing) endRename();
            });
    // Without Details the same rows flow in columns, top to bottom and then the next
    // column, with a horizontal scroll bar: a list view over the tree's own rows and
    // selection. Its layout runs in batches, so 200,000 rows leave the window free.
    m_flow = new QListView(m_central);
    m_flow->setObjectName("ListView1Flow");
    m_flow->setModel(m_list->model());
    // Has to follow setModel, which gives the view a fresh selection model of its own. With the
    // tree's model in place, a selection made in either view shows in both and raises the tree's
    // itemSelectionChanged, so that signal is connected once.
    m_flow->setSelectionModel(m_list->selectionModel());
    m_flow->setFlow(QListView::TopToBottom);
    m_flow->setWrapping(true);
    m_flow->setResizeMode(QListView::Adjust);
    m_flow->setLayoutMode(QListView::Batched);
    m_flow->setBatchSize(2000);
    m_flow->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_flow->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_flow->setDragEnabled(true);
    m_flow->setIconSize(QSize(32, 32));
    m_flow->setContextMenuPolicy(Qt::CustomContextMenu);
    m_flow->installEventFilter(this);
    m_flow->viewport()->installEventFilter(this);
    connect(m_flow, &QListView::doubleClicked, this, [this] { guarded([&] { listDoubleClicked(); }); });
    // Only the closing of the editor is connected here: a rename typed in this view changes the
    // shared model and so arrives through the tree's itemChanged.
    connect(m_flow->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint) {
                if (m_editing) endRename();
            });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (m_shortcutsSuspended && !m_editing) suspendShortcuts(true);
        showSelectionStatus();
    });

    m_completion = new QListWidget(m_central);
    m_completion->setObjectName("lstHokan");
    m_completion->installEventFilter(this);
    m_completion->hide();

    m_readTick = new QTimer(this);
    // Five updates a second while it runs; the timer is only set up here, not started.
    m_readTick->setInterval(200);
    connect(m_readTick, &QTimer::timeout, this, [this] { showReadProgress(); });

    m_openDirTimer = new QTimer(this);
    m_openDirTimer->setSingleShot(true);
    m_openDirTimer->setInterval(1000);
    connect(m_openDirTimer, &QTimer::timeout, this, [this] {
        // The path is taken out before it is used, so one request opens one tab, and a timeout
        // without a path does nothing.
        if (auto path = std::exchange(m_openDirPath, std::nullopt)) guarded([&] { openInNewTab(*path); });
    });

    statusBar()->setObjectName("StatusBar1");
    // A label, not a temporary message: a menu's status tips would wipe that out.
    m_status = new QLabel(statusBar());
    m_status->setObjectName("StatusText");
    // Names are shown literally: in rich text a file called "<b>x" would lose its first
    // characters.
    m_status->setTextFormat(Qt::PlainText);
    statusBar()->addWidget(m_status, 1);

    m_listPopup = new QMenu(this);
    m_listPopup->setObjectName("PopupMenu1");
    QMenu* sortMenu = m_listPopup->addMenu("ｿｰﾄ(&S)");
    const char* popupSort[] = {"名前(&N)", "ｻｲｽﾞ(&S)", "種類(&E)", "更新日時(&T)"};
    // k is the sort key shared by this popup, the View menu and sortBy: 0 name, 1 size, 2 kind, 3
    // date. A change of order has to be made in all of them.
    for (int k = 0; k < 4; ++k) {
        m_popupSort[k] = sortMenu->addAction(QString::fromUtf8(popupSort[k]));
        m_popupSort[k]->setCheckable(true);
        connect(m_popupSort[k], &QAction::triggered, this, [this, k] { guarded([&] { sortBy(k); }); });
    }
    m_listPopup->addSeparator();
    // For scroll areas the position comes in viewport coordinates, so it is mapped from the
    // viewport, not from the view, whose header would shift it.
    for (QAbstractItemView* view : std::initializer_list<QAbstractItemView*>{m_list, m_flow})
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint& pos) { m_listPopup->popup(view->viewport()->mapToGlobal(pos)); });

    m_tabPopup = new QMenu(this);
    m_tabPopup->setObjectName("PopupMenu2");
    // The action is looked up when the item is clicked, not now: buildMenus runs after this method
    // and no action is registered yet.
    connect(m_tabPopup->addAction("新規ﾀﾌﾞ(&N)"), &QAction::triggered, this, [this] { action("mnNewTab")->trigger(); });
    connect(m_tabPopup->addAction("ﾌｫﾙﾀﾞ削除"), &QAction::triggered, this,
            [this] { guarded([&] { deleteTabFolder(shiftHeld()); }); });
    connect(m_tabPopup->addAction("ﾄﾞﾗｲﾌﾞ"), &QAction::triggered, this, [this] { action("mnDrive")->trigger(); });
    connect(m_tabPopup->addAction("ﾀﾌﾞを閉じる(&C)"), &QAction::triggered, this, [this] { action("mnCloseTab")->trigger(); });
    m_tabs->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tabs, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        int i = m_tabs->tabAt(pos);
        // tabAt gives -1 beside the tabs, and no menu opens there. A click on another tab selects
        // it first, because the menu's commands act on the current tab.
        if (i < 0) return;
        if (i != m_tabs->currentIndex()) selectTab(i);
        m_tabPopup->popup(m_tabs->mapToGlobal(pos));
    });
}

// Creates a menu command, registers it under its object name, and returns it for further setup
// such as setCheckable. An empty handler leaves the action without a connection. The shortcut text
// is in Qt's portable form, so "Ctrl+T" reads the same under any interface language.
QAction* TFrmFile::addAction(QMenu* menu, const char* objectName, const QString& text, const QString& shortcut,
                             std::function<void()> handler) {
    QAction* a = menu->addAction(text);
    a->setObjectName(objectName);
    a->setShortcut(QKeySequence::fromString(shortcut, QKeySequence::PortableText));
    a->setProperty("designShortcut", a->shortcut());  // what "Menu" entries start from
    a->setShortcutContext(Qt::WindowShortcut);
    if (handler) connect(a, &QAction::triggered, this, [this, handler] { guarded(handler); });
    m_actions[objectName] = a;
    m_menuOrder.push_back(a);
    return a;
}

void TFrmFile::buildMenus() {
    QMenu* file = menuBar()->addMenu("&File");
    addAction(file, "mnNewTab", "&Newtab", "Ctrl+T", [this] {
        saveViewPos();
        auto sel = selectedEntries();
        const TabSlot& s = m_tabSet.slot(currentSlot());
        // Only the first selected entry decides. A drive's name is a path by itself, a folder's
        // name is added to the current folder; anything else opens the current folder again and
        // puts the cursor in the path box.
        if (!sel.empty() && s.entries[sel[0]].isFolder) {
            std::string name = s.entries[sel[0]].name;
            openInNewTab(s.entries[sel[0]].isDrive ? name : folderSlash() + name);
            return;
        }
        openInNewTab(s.folder);
        m_dirBox->setFocus();
    });
    addAction(file, "mnDrive", "Drive", "", [this] { goFolder(std::string(kDrives)); });
    addAction(file, "mnCloseTab", "Close tab", "Alt+F3", [this] { closeCurrentTab(); });
    file->addSeparator();
    addAction(file, "mnRename", "&Rename", "F2", [this] { startRename(); });
    addAction(file, "mnDelete", "Delete(trashcan)", "Del", [this] { deleteSelection(false); });
    addAction(file, "mnDeleteForGood", "Delete", "Shift+Del", [this] { deleteSelection(true); });
    addAction(file, "mnInsDir", "New folder", "Ins", [this] { newFolder(); });
    addAction(file, "mnNewFile", "New file", "Ctrl+Shift+N", [this] { newFile(); });
    addAction(file, "mnMakeShortcut", "Make &link", "Ctrl+Shift+L", [this] { makeLinks(); });
    addAction(file, "mnReplication", "Dupulicate", "Ctrl+Shift+R", [this] { duplicate(); });
    addAction(file, "Find1", "Search", "Alt+S", [this] { search(); });
    file->addSeparator();
    addAction(file, "mnAddBookmark", "Add to book", "Ctrl+D", [this] { addToBook(); });
    QMenu* setting = file->addMenu("Setting");
    addAction(setting, "mnSetExt", "Application association", "Ctrl+Shift+A", [this] { editSettingsList(ListMode::Ext); });
    addAction(setting, "mnSetPopup", "Popup menu", "Ctrl+Shift+P", [this] { editSettingsList(ListMode::Popup); });
    addAction(setting, "mnSetBookmark", "Edit books", "Ctrl+Shift+B", [this] { editSettingsList(ListMode::Bookmark); });
    addAction(setting, "mnSetMask", "Edit masks", "Ctrl+Shift+M", [this] { editSettingsList(ListMode::Mask); });
    addAction(setting, "mnSetMenusk", "Edit shotcut keys", "", [this] { editSettingsList(ListMode::MenuShortcut); });
    addAction(setting, "mnSetFont", "Font", "", [this] { chooseListFont(); });
    addAction(setting, "mnSetBackColor", "Background", "", [this] { chooseBackground(); });
    addAction(setting, "mnSetEtc", "Other settings", "", [this] { editSettingsList(ListMode::Other); });
    file->addSeparator();
    addAction(file, "mnQuit", "&Quit", "Ctrl+Q", [this] { close(); });

    QMenu* edit = menuBar()->addMenu("&Edit");
    addAction(edit, "mnCut", "Cut", "Ctrl+X", [this] { copyToClip(true); });
    addAction(edit, "mnCopy", "Copy", "Ctrl+C", [this] { copyToClip(false); });
    // Starts disabled; the Paste tool button copies its state from this action.
    addAction(edit, "mnPaste", "Paste", "Ctrl+V", [this] { paste(); })->setEnabled(false);
    edit->addSeparator();
    addAction(edit, "mnCopyDirn", "Copy folder name", "F4", [this] {
        const std::string path = dirBoxPath();
        PutPathsOnClipboard(ShownPathText(path), {path});
        setStatus(ShownPathText(path));
    });
    addAction(edit, "mnOpenClipDir", "Open folder in cb", "Ctrl+F4", [this] { openClipFolder(); });
    addAction(edit, "mnCopyFullpath", "Copy full path", "", [this] { copyNames(true); });
    addAction(edit, "mnCopyFilen", "Copy file name", "", [this] { copyNames(false); });
    addAction(edit, "mnDragStart", "Drag to next apps", "Alt+D", [this] { toggleHandOff(); });
    edit->addSeparator();
    // Selecting in the tree is enough for both views, as they share the selection.
    addAction(edit, "mnSelectAll", "&Select all", "Ctrl+A", [this] { m_list->selectAll(); });

    QMenu* view = menuBar()->addMenu("&View");
    addAction(view, "mnNextTab", "&Next", "F6", [this] {
        // The test on the count guards the remainder against a division by zero. Back adds count -
        // 1 instead of subtracting 1, so with 3 tabs it goes from tab 0 to (0 + 2) % 3 = 2 and
        // never below zero.
        if (m_tabs->count() > 0) selectTab((m_tabs->currentIndex() + 1) % m_tabs->count());
    });
    addAction(view, "mnBackTab", "&Back", "Shift+F6", [this] {
        if (m_tabs->count() > 0) selectTab((m_tabs->currentIndex() + m_tabs->count() - 1) % m_tabs->count());
    });
    view->addSeparator();
    QMenu* sort = view->addMenu("Sort");
    // An action group is exclusive by default, so at most one of the four sort keys is marked in
    // this menu.
    m_sortGroup = new QActionGroup(this);
    const char* sortNames[] = {"Name", "Size", "Kind", "Date"};
    const char* sortKeys[] = {"Ctrl+Shift+N", "Ctrl+Shift+S", "Ctrl+Shift+E", "Ctrl+Shift+T"};
    for (int k = 0; k < 4; ++k) {
        m_sortActions[k] = addAction(sort, (std::string("mnSort") + sortNames[k]).c_str(), sortNames[k], sortKeys[k],
                                     [this, k] { sortBy(k); });
        m_sortActions[k]->setCheckable(true);
        m_sortGroup->addAction(m_sortActions[k]);
    }
    view->addSeparator();
    // For a checkable action Qt flips the mark before it emits triggered, so the handlers of this
    // and the other switches find the new state already set.
    QAction* details = addAction(view, "mnDetail", "Details", "Ctrl+Shift+D", [this] { showView(); });
    details->setCheckable(true);
    QAction* hidden = addAction(view, "mnHiddenFile", "Hidden files", "", [this] { refresh(); });
    hidden->setCheckable(true);
    addAction(view, "mnQuickMask", "Quick mask", "Ctrl+M", [this] {
        // Without an answer the present mask stays as it was; a text that is given is stored in
        // lower case before the listing is shown again.
        if (auto text = prompts().input("Quick Mask", "", "")) {
            m_quickMaskOn = true;
            m_quickMaskText = LowerUtf8(*text);
            showListing();
        }
    });
    addAction(view, "mnMask", "Mask", "", [this] { m_maskBox->setFocus(); });
    QAction* limits = addAction(view, "mnHyojisu", "View limits", "", [this] {
        resetViewPos();
        showListing();
    });
    limits->setCheckable(true);
    addAction(view, "mnPopup", "Popup", "Alt+P", [this] {
        QTreeWidgetItem* item = m_list->currentItem();
        QAbstractItemView* shown = shownList();
        // The menu opens at the middle of the current row if that row is selected, else at the
        // pointer. The index comes from the tree but is valid in whichever view is shown, since
        // both use one model.
        QPoint at = item && item->isSelected()
                        ? shown->viewport()->mapToGlobal(shown->visualRect(m_list->indexFromItem(item)).center())
                                                : QCursor::pos();
        m_listPopup->popup(at);
    });
    view->addSeparator();
    addAction(view, "mnRefresh", "Refresh", "F5", [this] { refresh(); });
    view->addSeparator();
    addAction(view, "mnHelp", "Help", "F1", [this] { openPath(m_env.appDir + "readme.txt", {}); });
    addAction(view, "mnAbout", "Version", "", [this] { prompts().message("dorvane 1.0\nthe file manager of the MSX suite", "Version"); });

    QMenu* book = menuBar()->addMenu("Book");
    book->setObjectName("B1");
    addAction(book, "mnDesktop", "Desktop", "F3", [this] { goFolder(desktopFolder()); });

    // Tool buttons: two rows, in layout order.
    struct Btn {
        const char* name;
        const char* hint;
        QIcon icon;
        std::function<void()> click;
    };
    auto styleIcon = [this](QStyle::StandardPixmap p) { return style()->standardIcon(p); };
    auto trigger = [this](const char* name) { return [this, name] { action(name)->trigger(); }; };
    // Positions count: layoutControls places the buttons by index, index 2 gets the event filter
    // below, and index 7 is tied to the Paste action.
    const Btn row1[8] = {
        {"spbtnBack", "", styleIcon(QStyle::SP_ArrowBack), [this] { goBack(); }},
        {"spbtnNext", "", styleIcon(QStyle::SP_ArrowForward), [this] { goForward(); }},
        {"spbtnUpdir", "", styleIcon(QStyle::SP_ArrowUp), [this] { goUp(); }},
        {"spbtnDirCopy", "ﾌｫﾙﾀﾞｺﾋﾟｰ", ToolIcon(ToolGlyph::FolderName), trigger("mnCopyDirn")},
        {"spbtnDirPaste", "ﾌｫﾙﾀﾞﾍﾟｰｽﾄ", ToolIcon(ToolGlyph::FolderPaste), trigger("mnOpenClipDir")},
        {"spbtnCut", "ｶｯﾄ", ToolIcon(ToolGlyph::Cut), trigger("mnCut")},
        {"spbtnCopy", "ｺﾋﾟｰ", ToolIcon(ToolGlyph::Copy), trigger("mnCopy")},
        {"spbtnPaste", "ﾍﾟｰｽﾄ", ToolIcon(ToolGlyph::Paste), trigger("mnPaste")},
    };
    const Btn row2[8] = {
        {"spbtnNewtab", "新規ﾀﾌﾞ", ToolIcon(ToolGlyph::NewTab), trigger("mnNewTab")},
        {"spbtnPop", "ﾎﾟｯﾌﾟｱｯﾌﾟ", ToolIcon(ToolGlyph::Menu), trigger("mnPopup")},
        {"spbtnOk", "開く", styleIcon(QStyle::SP_DialogOpenButton), [this] { openSelected(""); }},
        {"spbtnDragStart", "次ﾄﾞﾗｯｸﾞ", ToolIcon(ToolGlyph::DragNext), trigger("mnDragStart")},
        {"spbtnClose", "閉じる", ToolIcon(ToolGlyph::CloseTab), trigger("mnCloseTab")},
        {"spbtnDelete", "削除", styleIcon(QStyle::SP_TrashIcon), trigger("mnDelete")},
        {"spbtnLeft", "前ﾀﾌﾞ", styleIcon(QStyle::SP_MediaSeekBackward), trigger("mnBackTab")},
        {"spbtnRight", "次ﾀﾌﾞ", styleIcon(QStyle::SP_MediaSeekForward), trigger("mnNextTab")},
    };
    auto make = [this](const Btn& b) {
        auto* t = new QToolButton(m_central);
        t->setObjectName(b.name);
        t->setToolTip(QString::fromUtf8(b.hint));
        t->setIcon(b.icon);
        t->setAutoRaise(true);
        // A click on a tool button leaves the keyboard focus where it was, in the list or the path
        // box.
        t->setFocusPolicy(Qt::NoFocus);
        // Copied because b refers to a local array that is gone when buildMenus returns, while the
        // connection lives as long as the button.
        auto click = b.click;
        connect(t, &QToolButton::clicked, this, [this, click] { guarded(click); });
        return t;
    };
    for (int i = 0; i < 8; ++i) {
        m_row1[i] = make(row1[i]);
        m_row2[i] = make(row2[i]);
    }
    m_row1[2]->installEventFilter(this);  // right button: previous page
    // The Paste button greys out with its menu item.
    QAction* pasteItem = action("mnPaste");
    // The signal connected next reports later changes only, so the present state is copied once by
    // hand.
    m_row1[7]->setEnabled(pasteItem->isEnabled());
    connect(pasteItem, &QAction::changed, m_row1[7], [this, pasteItem] { m_row1[7]->setEnabled(pasteItem->isEnabled()); });

}

// Stacks the controls from top to bottom by hand: tabs, path and mask boxes, two rows of square
// buttons, then the list. With 25 for the tabs, 30 for the boxes and buttons of 32, the rows start
// at 25 + 2 + 30 = 57 and at 89, and the list at 121.
void TFrmFile::layoutControls() {
    const int b = m_settings.view().buttonSize;
    const int tabHeight = std::max(25, m_tabs->sizeHint().height());
    m_tabs->setGeometry(0, 0, m_central->width(), tabHeight);
    const int boxHeight = std::max(30, m_dirBox->sizeHint().height());
    m_dirBox->setGeometry(0, tabHeight + 2, m_dirBox->width(), boxHeight);
    m_maskBox->setGeometry(m_dirBox->x() + m_dirBox->width() + 8, m_dirBox->y(), 160, boxHeight);
    const int d = m_dirBox->y() + m_dirBox->height();
    // The extra 8 and 16 pixels set groups of buttons apart. With b = 32 the third button of the
    // first row ends at 96 and the fourth starts at 104.
    const int left1[8] = {0, b, 2 * b, 3 * b + 8, 4 * b + 8, 5 * b + 16, 6 * b + 16, 7 * b + 16};
    const int left2[8] = {0, b, 2 * b, 3 * b, 4 * b, 5 * b + 8, 6 * b + 16, 7 * b + 16};
    for (int i = 0; i < 8; ++i) {
        m_row1[i]->setGeometry(left1[i], d, b, b);
        m_row1[i]->setIconSize(QSize(b / 2, b / 2));
        m_row2[i]->setGeometry(left2[i], d + b, b, b);
        m_row2[i]->setIconSize(QSize(b / 2, b / 2));
    }
    // Both views get the same rectangle, so either can be shown in the other's place. In a window
    // too low for the controls the height is held at 0 instead of going negative.
    const int top = d + 2 * b;
    for (QWidget* view : std::initializer_list<QWidget*>{m_list, m_flow})
        view->setGeometry(0, top, m_central->width(), std::max(0, m_central->height() - top));
}

void TFrmFile::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    layoutControls();
}

void TFrmFile::applyFontAndColors() {
    const ViewSettings& v = m_settings.view();
    // Starts from the list's present font, so an empty family name keeps the family in use. A
    // negative fHeight is a pixel height: -16 asks for 16 pixels.
    QFont font = m_list->font();
    if (!v.fName.empty()) font.setFamily(QString::fromStdString(v.fName));
    if (v.fHeight < 0) font.setPixelSize(-v.fHeight);
    font.setPointSize(v.fSize);  // the point size is applied last and wins
    QPalette pal = m_list->palette();
    pal.setColor(QPalette::Base, ColorFromWindows(v.bgColor));
    pal.setColor(QPalette::Text, ColorFromWindows(v.fColor));
    for (QWidget* w : std::initializer_list<QWidget*>{m_list, m_flow, m_dirBox, m_maskBox, m_completion}) {
        w->setFont(font);
        w->setPalette(pal);
    }
}

void TFrmFile::closeEvent(QCloseEvent* event) {
    // A close during a job is refused at first. If the user agrees to cancel, onIdle calls close
    // again and this method then runs through to the saving part.
    if (!m_jobs->idle()) {
        // The window closes once the cancelled job has stopped between two files.
        event->ignore();
        if (prompts().message("A file operation is still running.\nCancel it and close?", "dorvane",
                              platform::Buttons::YesNo, {platform::Icon::Question, platform::Answer::No}) ==
            platform::Answer::Yes) {
            // Set before the cancel, so that the flag is already there if the runner turns idle
            // during that call.
            m_closeWhenIdle = true;
            m_jobs->cancel(true);
        }
        return;
    }
    // Starts from the stored view, so fields that are not read from the window here, such as the
    // button size and the background colour, keep their values.
    ViewSettings v = m_settings.view();
    v.width = width();
    v.height = height();
    v.left = x();
    v.top = y();
    QFont font = m_list->font();
    v.fName = font.family().toStdString().substr(0, 31);
    // pointSize gives -1 for a font set in pixels; the stored size is kept then.
    v.fSize = font.pointSize() > 0 ? font.pointSize() : v.fSize;
    // QFontInfo gives the pixel size of the font really in use. It is stored negated, the form
    // applyFontAndColors reads.
    v.fHeight = -QFontInfo(font).pixelSize();
    // While the colour shown still equals the stored one, the stored number is kept as it is and
    // not replaced by one converted back from the palette.
    v.fColor = m_list->palette().color(QPalette::Text) == ColorFromWindows(v.fColor)
                   ? v.fColor
                   : ColorToWindows(m_list->palette().color(QPalette::Text));
    v.mask = m_maskBox->currentText().toStdString();
    v.dirWidth = m_dirBox->width();
    // The default order is stored, taken from the member and not from the marks in the sort menu.
    v.sort = m_sortDefault;
    v.details = action("mnDetail")->isChecked();
    v.hiddenFiles = action("mnHiddenFile")->isChecked();
    v.viewLimits = action("mnHyojisu")->isChecked();
    m_settings.store(v);
    // Caught here because Qt calls this method directly, not through guarded.
    try {
        m_settings.save(m_settingsPath);
    } catch (const std::exception& e) {
        // Closing goes on; the user learns that the settings were not kept.
        prompts().message(e.what(), "Error");
    }
    event->accept();
}

void TFrmFile::copyNames(bool fullPath) {
    auto names = selectedNames();
    // The path box's path is used as it stands, so "/" gives "//name" as the root did.
    const std::string folder = fullPath ? dirBoxPath() + "/" : std::string();
    std::string text;
    std::vector<std::string> paths;
    for (size_t i = 0; i < names.size(); ++i) {
        // Lines end in LF, the line end of the X clipboard; names as the list shows them.
        text += (i ? "\n" : "") + (fullPath ? ShownPathText(folder + names[i]) : ShownNameText(names[i]));
        paths.push_back(folder + names[i]);
    }
    // Bare names cannot form URIs, so they go out as text only. With nothing selected the
    // clipboard is still set, to an empty text, and the status line stays as it was.
    if (fullPath)
        PutPathsOnClipboard(text, paths);
    else
        QApplication::clipboard()->setText(QString::fromStdString(text));
    if (!names.empty()) setStatus(ShownNameText(names.front()));
}

// The text stays until the next call, as it sits in the label and not in the status bar's own
// temporary message.
void TFrmFile::setStatus(const std::string& text) { m_status->setText(QString::fromStdString(text)); }

std::string TFrmFile::statusText() const { return m_status->text().toStdString(); }

}  // namespace dorvane
