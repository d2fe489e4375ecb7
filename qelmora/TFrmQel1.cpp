/*
 * Builds the editor's main window and routes its commands to the objects that carry them out. The
 * constructor makes the text control, tabs, menus and panels, then the command objects; menu items
 * created without a handler stay disabled until a connect method finds them by their caption path
 * and enables them. Documents go through m_documents, while editing, searching, soft keys and the
 * toolchain have objects of their own, several of which call back through host structs of lambdas.
 * m_settings is shared: ReadSettings fills it before the panels are built, and closeEvent has it
 * written.
 */
#include "TFrmQel1.h"

#include "Directives.h"
#include "DocumentTabsController.h"
#include "EditCommands.h"
#include "EditorKeyFilter.h"
#include "EditorSettings.h"
#include "KeyPanel.h"
#include "LinesWrite.h"
#include "SingleInstance.h"
#include "BuildTemplates.h"
#include "SearchCommands.h"
#include "MsxSettings.h"
#include "Process.h"
#include "SjisTextEdit.h"
#include "SnippetCommands.h"
#include "SjisLines.h"
#include "SnippetText.h"
#include "TFrmOption.h"
#include "TFrmKeyas.h"
#include "TemplateMenu.h"
#include "SoftKeys.h"
#include "SuggestionBox.h"
#include "Toolchain.h"
#include "Upload.h"
#include "WordLists.h"
#include "qt/WindowLink.h"
#include "qt/WindowPlace.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

#include <filesystem>
#include <functional>
#include <utility>

namespace qelmora {

namespace {

constexpr int kTopPanelHeight = 70;
constexpr int kTabHeight = 40;
constexpr const char* kDefaultFont = "IPAGothic";
constexpr int kDefaultFontSize = 12;
// The Edit > Word list items, in the order of the word lists they choose.
constexpr const char* kWordListCaptions[] = {"MSX-BASIC", "DarkBASIC pro", "AGK"};

}  // namespace

// The order of the steps matters. Memo1 and the menus come before ReadSettings, which changes the
// text's look and checks mnWrap; the key panel comes after it, since it takes its pitch from the
// settings, and buildTopButtons then uses that pitch. connectEditing precedes connectKeys, which
// passes m_snippets on. appDir is joined by plain addition and must end in a separator: "/opt/q/"
// gives "/opt/q/qelmora.ini". A null registry means that the window is not registered for
// hand-over.
TFrmQel1::TFrmQel1(std::string appDir, platform::Prompts& prompts, const std::vector<std::string>& args,
                   const platform::WindowRegistry* registry, QWidget* parent)
    : QMainWindow(parent), m_appDir(std::move(appDir)), m_iniPath(m_appDir + "qelmora.ini"), m_prompts(prompts) {
    // The caption a second start looks for; it never changes.
    setWindowTitle(QString::fromUtf8(kMainWindowCaption));
    Memo1 = new SjisTextEdit;
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setTabChangesFocus(false);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A vertical bar coming and going between a short and a long tab would change the
    // text's width, and a 100 MB text would be laid out again on every switch to it.
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(kDefaultFont, kDefaultFontSize);
    font.setStyleHint(QFont::Monospace);
    Memo1->setFont(font);
    // WriteSettings stores these two members, while the palette is what the user sees, so both are
    // set together. ReadSettings replaces them where the file names other colors.
    m_color = kColorBlack;
    m_fontColor = kColorWhite;
    QPalette palette = Memo1->palette();
    palette.setColor(QPalette::Base, Qt::black);
    palette.setColor(QPalette::Text, Qt::white);
    Memo1->setPalette(palette);
    resize(720, 900);

    TabControl1 = new QTabBar;
    TabControl1->setMovable(true);
    TabControl1->setExpanding(false);
    // The style sheet's height leaves out 8 of the 40 pixels, so 32 are asked for.
    TabControl1->setStyleSheet(QStringLiteral("QTabBar::tab { min-height: %1px; padding: 0 12px; }").arg(kTabHeight - 8));
    TabControl1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TabControl1, &QTabBar::customContextMenuRequested, this, &TFrmQel1::tabContextMenu);

    buildMenus();
    ReadSettings();
    RebuildSnippetCaptions();
    // Only the exact text "1" turns this on; a missing value leaves the encoding menu usable.
    m_sjisOnly = m_settings.value("SjisOnly") == "1";
    mnKnj->setEnabled(!m_sjisOnly);

    PnlTop = new QWidget;
    PnlBottom = new KeyPanel(m_settings);
    buildTopButtons();

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PnlTop);
    layout->addWidget(TabControl1);
    layout->addWidget(Memo1, 1);
    layout->addWidget(PnlBottom);
    setCentralWidget(central);

    // Made after ReadSettings because it is given m_settings and m_sjisOnly. The menu handlers
    // from buildMenus already name m_documents, but read it only when triggered.
    m_documents = new DocumentTabsController(Memo1, TabControl1, m_prompts, m_settings, m_appDir, m_sjisOnly, this);
    connect(m_documents, &DocumentTabsController::modifiedShown, this,
            [this](bool modified) { menuModify->setText(modified ? QStringLiteral("@") : QString()); });
    connect(m_documents, &DocumentTabsController::encodingShown, this,
            [this](const QString& name) { mnKnj->setTitle(name + QStringLiteral("(&E)")); });
    connect(m_documents, &DocumentTabsController::statusShown, this,
            [this](const QString& text) { PnlBottom->statusBar()->showMessage(text); });
    auto* tabNote = new QLabel;
    tabNote->setObjectName(QStringLiteral("tabNote"));
    // A permanent widget stays visible while showMessage puts up a text; an ordinary one would be
    // hidden by it.
    PnlBottom->statusBar()->addPermanentWidget(tabNote);
    connect(m_documents, &DocumentTabsController::noteShown, tabNote, &QLabel::setText);
    connect(m_documents, &DocumentTabsController::switched, this, &TFrmQel1::ShowCaretPosition);
    connect(Memo1, &QPlainTextEdit::cursorPositionChanged, this, &TFrmQel1::ShowCaretPosition);
    connect(Memo1, &SjisTextEdit::filesDropped, m_documents, &DocumentTabsController::WMDropFiles);
    connect(Memo1, &SjisTextEdit::insertReplaced, this,
            [this](const QString& note) { PnlBottom->statusBar()->showMessage(note); });
    setAcceptDrops(true);
    connectEditing();
    connectKeys();
    connectToolchain(registry);
    LoadWordLists();

    // Findable by a second start before the files are loaded, so that it hands its
    // files over instead of opening a second editor; what it hands over meanwhile
    // waits until the loading is done.
    if (registry) registerForHandOver(*registry);
    {
        // The inner block sets how long the hold lasts: it ends before the rest of the constructor
        // runs. The hand-over link is already registered by then, so names can arrive while the
        // arguments are being opened.
        DocumentTabsController::FileHold loading(*m_documents);
        // What could not be opened is told once the window is up, naming each file.
        m_documents->openDocuments(args, false, true);
        // Without arguments, or when none could be opened, an empty tab is added, because the
        // methods below ask for the current document without testing that there is one.
        if (m_documents->tabs().count() == 0) m_documents->AddTab("");
    }

    ApplyTopButtons();
    // Typing at once goes into the text: without this the window manager's activation
    // gives the focus to the first control that takes it, the tab bar.
    Memo1->setFocus();
}

TFrmQel1::~TFrmQel1() = default;

// m_documents must exist before this runs, as the callback passes the names straight to it.
// m_handOver is assigned only once the link has been constructed, so a failure leaves closeEvent
// no half-made link to delete.
void TFrmQel1::registerForHandOver(const platform::WindowRegistry& registry) {
    try {
        auto* link = new platform::WindowLink(this, kMainWindowClass, registry);
        m_handOver = link;
        link->onDropFiles = [this](const std::vector<std::string>& names) { m_documents->WMDropFiles(names); };
    } catch (const std::exception&) {
        // Not findable by a second start; the editor itself works.
    }
}

// Creates the action and files it in m_items under its caption path without ampersands: "&FTP
// save" in File becomes "File/FTP save". That key is fixed here, so a later change of the text or
// of a menu title does not break lookups. Paths must be unique, since a second item with the same
// one would replace the first in the map. An item without a handler is left disabled for a connect
// method to enable.
QAction* TFrmQel1::addItem(QMenu* menu, const QString& caption, const QKeySequence& shortcut,
                           std::function<void()> handler) {
    QAction* action = menu->addAction(caption);
    action->setShortcut(shortcut);
    if (handler)
        connect(action, &QAction::triggered, this, [this, handler] { platform::Guard(m_prompts, handler); });
    else
        action->setEnabled(false);  // its command belongs to a part not connected yet
    QString path = caption;
    // Climbs from the innermost menu outwards and stops at the menu bar or window, where the cast
    // gives null. Digit 3 in the Shift+ menu thus gets "Tag/Alt/Shift+/3". PopupMenu1 has no
    // title, so its Close is kept as "/Close", apart from "File/Close".
    for (QMenu* m = menu; m; m = qobject_cast<QMenu*>(m->parentWidget())) path = m->title() + "/" + path;
    m_items[path.remove('&')] = action;
    return action;
}

// Gives a command to an item that addItem left without one. The path must exist, for the result of
// menuItem is used untested. The handler is added to whatever is connected already, so connecting
// an item twice would run both handlers on one click.
void TFrmQel1::connectItem(const QString& path, std::function<void()> handler) {
    QAction* item = menuItem(path);
    item->setEnabled(true);
    connect(item, &QAction::triggered, this,
            [this, handler = std::move(handler)] { platform::Guard(m_prompts, handler); });
}

// Paths are written without ampersands, as addItem stores them. An unknown path gives null, which
// bind and bindCall in connectToolchain use to skip an item.
QAction* TFrmQel1::menuItem(const QString& path) const {
    auto it = m_items.find(path);
    return it == m_items.end() ? nullptr : it->second;
}

// Runs before the command objects exist, so a handler given here may reach them only when it is
// triggered. A shortcut must stay unique within the window: Qt runs neither of two enabled actions
// that share one. Captions are also lookup keys, so changing one means changing its path in the
// connect methods too.
void TFrmQel1::buildMenus() {
    using K = QKeySequence;
    // Wraps a controller method as a handler. It captures this and not the pointer m_documents,
    // which is not set yet while the menus are built.
    auto docs = [this](void (DocumentTabsController::*fn)()) {
        return [this, fn] { std::invoke(fn, m_documents); };
    };
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu(QStringLiteral("File"));
    addItem(file, "New", K("Ctrl+N"), docs(&DocumentTabsController::New1Click));
    addItem(file, "New DBpro", {}, nullptr);
    addItem(file, "New AGK", {}, nullptr);
    file->addSeparator();
    addItem(file, "Open", K("F3"), docs(&DocumentTabsController::Open1Click));
    addItem(file, "Save as...", K("Ctrl+S"), docs(&DocumentTabsController::Saveas1Click));
    addItem(file, "Save", K("F2"), docs(&DocumentTabsController::Save1Click));
    addItem(file, "Recover", K("F8"), docs(&DocumentTabsController::N11Click));
    addItem(file, "Backup", K("Ctrl+B"), docs(&DocumentTabsController::Backup1Click));
    addItem(file, "Close", K("Alt+F3"), docs(&DocumentTabsController::Close1Click));
    file->addSeparator();
    addItem(file, "&FTP save", {}, nullptr);
    addItem(file, "F&TP setup", {}, nullptr);
    addItem(file, "Cancel FTP", K("Esc"), nullptr);
    file->addSeparator();
    addItem(file, "Quit", K("Alt+X"), [this] { close(); });

    QMenu* edit = bar->addMenu(QStringLiteral("Edit"));
    // Ctrl+Z undoes wherever the focus is in the window, not only in the text.
    addItem(edit, "Undo", K("Ctrl+Z"), nullptr);
    for (const char* caption : {"Paste", "Copy", "Cut"}) addItem(edit, caption, {}, nullptr);
    edit->addSeparator();
    addItem(edit, "Paste as new", K("Ctrl+P"), docs(&DocumentTabsController::Pasteasnew1Click));
    addItem(edit, "Select all", K("Ctrl+A"), [this] { Memo1->selectAll(); });
    addItem(edit, "Rectangle copy", K("Ctrl+Shift+D"), nullptr);
    edit->addSeparator();
    addItem(edit, "Find", K("Alt+S"), nullptr);
    addItem(edit, "Find next", K("Ctrl+L"), nullptr);
    addItem(edit, "Replace", K("Ctrl+R"), nullptr);
    addItem(edit, "Goto", K("Ctrl+G"), nullptr);
    addItem(edit, "Jump", K("Ctrl+J"), nullptr);
    addItem(edit, "Find close", K("Ctrl+T"), nullptr);
    addItem(edit, "Suggestion", K("Insert"), nullptr);
    QMenu* wordList = edit->addMenu(QStringLiteral("Word list"));
    auto* wordListGroup = new QActionGroup(wordList);
    // This policy lets the checked item be unchecked, so LoadWordLists can clear all three when
    // "wl" names none of them. Plain exclusivity would keep the last one checked.
    wordListGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    // The tag indexes kWordListCaptions and kWordListNames alike, so the two must keep the same
    // order. The choice is stored first because LoadWordLists reads it back from the settings; it
    // also sets the check marks again, which covers a click on the item that was already checked.
    for (int tag = 0; tag < 3; ++tag) {
        QAction* a = addItem(wordList, kWordListCaptions[tag], {}, [this, tag] {
            m_settings.setValue("wl", kWordListNames[tag]);
            LoadWordLists();
        });
        a->setCheckable(true);
        wordListGroup->addAction(a);
    }
    addItem(edit, "Number setup", K("Shift+Alt+L"), nullptr);
    addItem(edit, "Calc", K("Ctrl+K"), nullptr);
    addItem(edit, "&SQL", {}, nullptr);
    addItem(edit, "Commit", K("Ctrl+Alt+C"), nullptr);

    QMenu* view = bar->addMenu(QStringLiteral("View"));
    addItem(view, "Next file", K("F6"), docs(&DocumentTabsController::Next1Click));
    addItem(view, "Previous file", K("Shift+F6"), docs(&DocumentTabsController::Back1Click));
    addItem(view, "Maximize", K("F5"), [this] {
        if (isMaximized()) showNormal();
        else if (isMinimized()) showNormal();
        else showMaximized();
    });
    view->addSeparator();
    // ReadSettings checks this item from the stored look, which is one reason why the menus are
    // built first.
    mnWrap = addItem(view, "Word wrap", K("Ctrl+W"), nullptr);
    mnWrap->setCheckable(true);
    addItem(view, "Font...", {}, nullptr);
    addItem(view, "Backgound color...", {}, nullptr);
    view->addSeparator();
    addItem(view, "Run", K("F9"), nullptr);
    addItem(view, "Set target", {}, nullptr);
    addItem(view, "View source", K("Alt+F5"), nullptr);
    addItem(view, "Console", K("Alt+Q"), nullptr);
    view->addSeparator();
    addItem(view, "MSX emulator", K("Ctrl+E"), nullptr);
    addItem(view, "Disk manager", K("Ctrl+D"), nullptr);
    addItem(view, "Perl", K("Ctrl+F9"), nullptr);
    view->addSeparator();
    addItem(view, "Option...", K("Ctrl+O"), [this] { mnOptionClick(); });
    addItem(view, "MSX setting...", K("Ctrl+M"), nullptr);
    addItem(view, "DarkBasic setting...", {}, nullptr);
    view->addSeparator();
    addItem(view, "1", K("Ctrl+F1"), nullptr);
    addItem(view, "2", {}, nullptr);
    addItem(view, "3", {}, nullptr);
    addItem(view, "4", K("Ctrl+F4"), nullptr);
    addItem(view, "5", K("Ctrl+F5"), nullptr);

    mnTag = bar->addMenu(QStringLiteral("Ta&g"));
    QMenu* tag = mnTag;
    tag->addSeparator();  // the template items go above it (see connectEditing)
    QMenu* alt = tag->addMenu(QStringLiteral("Alt"));
    QMenu* shiftAlt = alt->addMenu(QStringLiteral("Shift+"));
    for (const char* digit : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}) {
        addItem(shiftAlt, digit, {}, nullptr);
    }
    for (const char* digit : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}) addItem(alt, digit, {}, nullptr);
    addItem(tag, "Color", K("Shift+Alt+I"), nullptr);
    addItem(tag, "Copy y", {}, nullptr);
    addItem(tag, "Copy yz", {}, nullptr);
    tag->addSeparator();
    addItem(tag, "Assign...", {}, nullptr);

    // These two actions have no command: the menu bar serves as a display for the caret position
    // and for the modified mark.
    menuCol = bar->addAction(QStringLiteral("0:0"));
    menuModify = bar->addAction(QString());
    // The title changes whenever encodingShown arrives, but the items keep the paths they got
    // here, such as "SJIS(E)/EUC".
    mnKnj = bar->addMenu(QStringLiteral("SJIS(&E)"));
    for (const char* name : {"SJIS", "EUC", "JIS", "UTF8", "Unicode"}) {
        const std::string encoding = name;
        addItem(mnKnj, name, {}, [this, encoding] { m_documents->mnKnj1Click(encoding); });
    }

    QMenu* tools = bar->addMenu(QStringLiteral("T&ools"));
    for (const char* caption : {"Sprite Editor", "Character Editor", "Graphic Editor", "Palette Manager",
                                "Sound Editor", "Sprite Data Generator", "Character Data Generator",
                                "Graphic Data Generator", "Screen Editor", "Bin to Src", "Hex to Bitbuster hex",
                                "Binary Concat"})
        addItem(tools, caption, {}, nullptr);

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    for (const char* caption : {"Help", "Class reference", "MML reference", "Version"})
        addItem(help, caption, {}, nullptr);

    PopupMenu1 = new QMenu(this);
    addItem(PopupMenu1, "&Close", {}, docs(&DocumentTabsController::Close1Click));
    popHidetopbuttons = addItem(PopupMenu1, "&Hide top buttons", {}, [this] { popHidetopbuttonsClick(); });
    popHidetopbuttons->setCheckable(true);
}

// The build part's commands: Run, Set target, Console and the user commands 1 to 5.
void TFrmQel1::connectToolchain(const platform::WindowRegistry* registry) {
    // If the constructor throws, the assignment does not take place and the method ends before
    // binding anything. The items that wait for it then stay disabled, and closeEvent and
    // HelpOpener test m_toolchain before using it.
    try {
        m_toolchain = registry ? new Toolchain(*this, *registry, this) : new Toolchain(*this, this);
    } catch (const std::exception& e) {
        // Without its console the build part is left out; editing still works.
        PnlBottom->statusBar()->showMessage(QString::fromStdString(e.what()));
        return;
    }
    // Skips a path that menuItem does not know, unlike connectItem. The slot is connected directly
    // and not through platform::Guard, so it has to deal with its own exceptions.
    auto bind = [this](const QString& path, void (Toolchain::*slot)()) {
        if (QAction* item = menuItem(path)) {
            item->setEnabled(true);
            connect(item, &QAction::triggered, m_toolchain, slot);
        }
    };
    bind("View/Run", &Toolchain::run);
    bind("View/Set target", &Toolchain::setTarget);
    bind("View/Console", &Toolchain::showConsole);
    bind("View/Perl", &Toolchain::showPerl);
    bind("View/1", &Toolchain::userCommand1);
    bind("View/2", &Toolchain::userCommand2);
    bind("View/3", &Toolchain::userCommand3);
    bind("View/4", &Toolchain::userCommand4);
    bind("View/5", &Toolchain::userCommand5);
    bind("View/View source", &Toolchain::viewSource);
    bind("View/MSX setting...", &Toolchain::msxSettings);
    bind("View/DarkBasic setting...", &Toolchain::darkBasicSettings);
    bind("View/MSX emulator", &Toolchain::msxEmulator);
    bind("View/Disk manager", &Toolchain::diskManager);
    bind("File/New DBpro", &Toolchain::newDbpro);
    bind("File/New AGK", &Toolchain::newAgk);
    bind("Edit/Commit", &Toolchain::commit);
    bind("Edit/SQL", &Toolchain::sql);
    // buildMenus gave this item no shortcut; it gets one only when the toolchain could be made.
    if (QAction* sql = menuItem("Edit/SQL")) sql->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+Q")));
    bind("File/FTP save", &Toolchain::saveFtp);
    bind("File/FTP setup", &Toolchain::ftpSetting);
    // Esc belongs to the upload only while one runs.
    if (QAction* cancel = menuItem("File/Cancel FTP")) {
        // A disabled action does not take its shortcut, so Esc remains free for other uses until
        // ftpBusyChanged reports true. The same signal with false gives it back.
        cancel->setEnabled(false);
        connect(cancel, &QAction::triggered, &m_toolchain->upload(), &Upload::cancelFtp);
        connect(&m_toolchain->upload(), &Upload::ftpBusyChanged, cancel, &QAction::setEnabled);
    }
    // This command has no menu item. An action's shortcut works only once the action belongs to a
    // widget, hence the addAction on the window.
    auto* altF9 = new QAction(this);
    altF9->setShortcut(QKeySequence(QStringLiteral("Alt+F9")));
    connect(altF9, &QAction::triggered, m_toolchain, &Toolchain::runAltF9);
    addAction(altF9);
    // Found by the object name that buildTopButtons gave it, so that method has to run first. The
    // button was disabled there for want of a handler.
    if (auto* run = PnlTop->findChild<QPushButton*>(QStringLiteral("btnRun"))) {
        run->setEnabled(true);
        connect(run, &QPushButton::clicked, m_toolchain, &Toolchain::run);
    }
    const std::pair<const char*, Tool> tools[] = {
        {"Tools/Sprite Editor", Tool::SpriteEditor},
        {"Tools/Character Editor", Tool::CharacterEditor},
        {"Tools/Graphic Editor", Tool::GraphicEditor},
        {"Tools/Palette Manager", Tool::PaletteManager},
        {"Tools/Sound Editor", Tool::SoundEditor},
        {"Tools/Sprite Data Generator", Tool::SpriteDataGenerator},
        {"Tools/Character Data Generator", Tool::CharacterDataGenerator},
        {"Tools/Graphic Data Generator", Tool::GraphicDataGenerator},
        {"Tools/Screen Editor", Tool::ScreenEditor},
        {"Tools/Bin to Src", Tool::BinToSrc},
        {"Tools/Hex to Bitbuster hex", Tool::HexToBitbusterHex},
        {"Tools/Binary Concat", Tool::BinaryConcat},
    };
    // Like bind, but for calls that carry an argument. Passing m_toolchain as the context object
    // ends the connection when that object is destroyed.
    auto bindCall = [this](const char* path, std::function<void()> call) {
        if (QAction* item = menuItem(QString::fromUtf8(path))) {
            item->setEnabled(true);
            connect(item, &QAction::triggered, m_toolchain, call);
        }
    };
    // The init capture copies the value under a new name, because C++17 does not let a lambda
    // capture a structured binding directly. The table is local, so a copy is needed in any case:
    // the click comes after this method has returned.
    for (const auto& [path, tool] : tools) bindCall(path, [this, t = tool] { m_toolchain->startTool(t); });
    const std::pair<const char*, HelpPage> pages[] = {
        {"Help/Help", HelpPage::Help},
        {"Help/Class reference", HelpPage::ClassReference},
        {"Help/MML reference", HelpPage::MmlReference},
    };
    for (const auto& [path, page] : pages) bindCall(path, [this, p = page] { m_toolchain->openHelp(p); });
    bind("Help/Version", &Toolchain::showVersion);
    if (auto* open = PnlTop->findChild<QPushButton*>(QStringLiteral("btnOpen"))) {
        open->setEnabled(true);
        connect(open, &QPushButton::clicked, m_toolchain, &Toolchain::openFileManager);
    }
    if (auto* source = PnlTop->findChild<QPushButton*>(QStringLiteral("btnSource"))) {
        source->setEnabled(true);
        connect(source, &QPushButton::clicked, m_toolchain, &Toolchain::viewSource);
    }
}

// The editing, find and replace commands of the Edit, View and Tag menus and of the
// top buttons Cut, Copy, Paste and Replace.
void TFrmQel1::connectEditing() {
    // The lambdas capture only this and look up members when called, so they may name objects that
    // are made later. That matters for releaseShiftLatch: m_softKeys is created only in
    // connectKeys.
    EditingHost host;
    host.memo = Memo1;
    host.window = this;
    host.prompts = &m_prompts;
    host.settings = &m_settings;
    host.releaseShiftLatch = [this] { ReleaseShiftLatch(); };
    host.showStatus = [this](const QString& text) { PnlBottom->statusBar()->showMessage(text); };
    host.showPosition = [this](const QString& text) { menuCol->setText(text); };
    m_edit = new EditCommands(host, this);
    m_search = new SearchCommands(host, this);
    m_snippets = new SnippetCommands(host, {}, this);
    m_templates = new TemplateMenu(mnTag, m_appDir + "template/", host, this);
    m_templates->BuildTemplatesMenu();
    // Does for the top buttons what connectItem does for menu items. The returned lambda holds its
    // own copy of the handler, so it outlives the table it was read from.
    auto guarded = [this](std::function<void()> handler) {
        return [this, handler] { platform::Guard(m_prompts, handler); };
    };
    connectItem("Edit/Undo", [this] { m_edit->Undo1Click(); });
    connectItem("Edit/Paste", [this] { m_edit->mnPasteClick(); });
    connectItem("Edit/Copy", [this] { m_edit->mnCopyClick(); });
    connectItem("Edit/Cut", [this] { m_edit->mnCutClick(); });
    connectItem("Edit/Rectangle copy", [this] { m_edit->mnKukeiCopyClick(); });
    // A `KeyAltS` snippet wins over Alt+S in the text (the key filter takes the key
    // first); the menu item itself always opens Find.
    connectItem("Edit/Find", [this] { m_search->Find1Click(); });
    connectItem("Edit/Number setup", [this] { m_snippets->mnRenbanClick(); });
    // Tags 0 to 9 are the plain Alt items and 10 to 19 the Shift ones, with the last digit as the
    // caption. Tag 13 therefore binds "Tag/Alt/Shift+/3" and calls mnAltXClick(13).
    for (int tag = 0; tag < 20; ++tag) {
        const QString digit = QString::number(tag % 10);
        connectItem(tag < 10 ? "Tag/Alt/" + digit : "Tag/Alt/Shift+/" + digit,
                    [this, tag] { m_snippets->mnAltXClick(tag); });
    }
    connectItem("Edit/Find next", [this] { m_search->Findnext1Click(); });
    connectItem("Edit/Replace", [this] { m_search->Replace1Click(); });
    connectItem("Edit/Goto", [this] { m_search->Goto1Click(); });
    connectItem("Edit/Find close", [this] { m_edit->mnTojikigoClick(); });
    connectItem("Edit/Calc", [this] { m_edit->mnKeisanClick(); });
    // Qt changes the check mark of a checkable action before it sends triggered, so isChecked
    // already gives the state the user asked for.
    connectItem("View/Word wrap", [this] { m_edit->mnWrapClick(mnWrap->isChecked()); });
    connectItem("View/Font...", [this] { m_edit->Font1Click(m_fontColor); });
    connectItem("View/Backgound color...", [this] { m_edit->Background1Click(m_color); });
    connectItem("Tag/Color", [this] { m_edit->Color1Click(); });
    connectItem("Tag/Copy y", [this] { m_edit->copyy1Click(); });
    connectItem("Tag/Copy yz", [this] { m_edit->copyyz1Click(); });
    connectItem("Tag/Assign...", [this] { mnTagAssignClick(); });
    const std::pair<const char*, std::function<void()>> buttons[] = {
        {"btnCut", [this] { m_edit->mnCutClick(); }},
        {"btnCopy", [this] { m_edit->mnCopyClick(); }},
        {"btnPaste", [this] { m_edit->mnPasteClick(); }},
        {"btnReplace", [this] { m_search->btnReplaceClick(); }},
    };
    for (const auto& [name, handler] : buttons) {
        // The result is used untested, so each name in the table must be the object name of a
        // button in buildTopButtons.
        auto* button = PnlTop->findChild<QPushButton*>(QString::fromUtf8(name));
        button->setEnabled(true);
        connect(button, &QPushButton::clicked, this, guarded(handler));
    }
}

// Creates the suggestion list, the soft keys and the key filter, in that order. It needs the
// central widget and the key panel in place, and m_snippets from connectEditing, whose pointer is
// copied into the filter's host. The other links between these objects are lambdas that read the
// members at the time of the call.
void TFrmQel1::connectKeys() {
    SuggestionBoxHost box;
    box.memo = Memo1;
    box.settings = &m_settings;
    box.prompts = &m_prompts;
    // The return type is written out because a lambda would otherwise return a copy of the list,
    // and a reference bound to that copy would dangle. LoadWordLists replaces the contents of this
    // same vector, so a later call sees the new words.
    box.suggestList = [this]() -> const std::vector<std::string>& { return m_suggestList; };
    box.showStatus = [this](const QString& text) { PnlBottom->statusBar()->showMessage(text); };
    // A child of the central widget but not part of its layout, so it takes no room from the text.
    // The central widget must have been set before.
    ListBox1 = new SuggestionBox(box, centralWidget());
    connectItem("Edit/Suggestion", [this] { ListBox1->mnKouhoClick(); });
    connectItem("Edit/Jump", [this] { ListBox1->J1Click(); });

    SoftKeysHost keys;
    keys.memo = Memo1;
    keys.panel = PnlBottom;
    keys.settings = &m_settings;
    keys.prompts = &m_prompts;
    keys.suggest = [this] { platform::Guard(m_prompts, [this] { ListBox1->mnKouhoClick(); }); };
    keys.relabel = [this] { RelabelKeys(); };
    m_softKeys = new SoftKeys(keys, this);
    // Shift has its own signal and goes to the latch; every other key arrives here with its
    // button, which SoftKeyClick receives as the key pressed.
    connect(PnlBottom, &KeyPanel::keyClicked, this,
            [this](QPushButton* key) { platform::Guard(m_prompts, [this, key] { m_softKeys->SoftKeyClick(key); }); });
    connect(PnlBottom, &KeyPanel::shiftClicked, m_softKeys, &SoftKeys::btnShiftClick);

    EditorKeysHost host;
    host.memo = Memo1;
    host.settings = &m_settings;
    host.prompts = &m_prompts;
    host.snippets = m_snippets;
    host.shiftLatched = [this] { return m_softKeys->ShiftLatched(); };
    host.tabCount = [this] { return m_documents->tabs().count(); };
    // Asking for the tab already shown does nothing, so the document is not switched to itself.
    host.switchTab = [this](int index) {
        if (index != m_documents->CurTab()) m_documents->SwitchTab(index, true);
    };
    host.tabCaption = [this] { return TabControl1->tabText(m_documents->CurTab()); };
    host.suggestList = [this]() -> const std::vector<std::string>& { return m_suggestList; };
    host.reloadWordLists = [this] { LoadWordLists(); };
    host.showCaretPosition = [this] { ShowCaretPosition(); };
    host.showStatus = [this](const QString& text) { PnlBottom->statusBar()->showMessage(text); };
    host.openPage = [](const std::string& path, std::string* error) {
        return platform::OpenWithAssociatedProgram(path, error);
    };
    m_keyFilter = new EditorKeyFilter(host, this);
}

// Passes changed settings to the existing buttons; the key sizes stay as they were when the panel
// was built.
void TFrmQel1::RelabelKeys() { PnlBottom->relabel(m_settings); }

// The editing objects get this as a callback before connectKeys has made m_softKeys, hence the
// test.
void TFrmQel1::ReleaseShiftLatch() {
    if (m_softKeys) m_softKeys->ReleaseShiftLatch();
}

// Makes the row of buttons in PnlTop, each as wide as one key of the panel below, so PnlBottom
// must exist. Entries without a handler start disabled: connectEditing enables Cut, Copy, Paste
// and Replace, and connectToolchain enables Open, Src and Run. Both find the buttons by the names
// in this table.
void TFrmQel1::buildTopButtons() {
    struct Top {
        const char* name;
        const char* caption;   // shown when there is no icon
        const char* icon;      // freedesktop icon name
        QStyle::StandardPixmap fallback;
        std::function<void()> handler;
    };
    auto docs = [this](void (DocumentTabsController::*fn)()) {
        return [this, fn] { std::invoke(fn, m_documents); };
    };
    const Top tops[] = {
        {"btnNew", "New", "document-new", QStyle::SP_FileIcon, docs(&DocumentTabsController::New1Click)},
        {"btnOpen", "Open", "document-open", QStyle::SP_DirOpenIcon, nullptr},
        {"btnSave", "Save", "document-save", QStyle::SP_DialogSaveButton, docs(&DocumentTabsController::Save1Click)},
        {"btnClose", "CL", nullptr, QStyle::SP_CustomBase, docs(&DocumentTabsController::Close1Click)},
        {"btnCut", "Cut", "edit-cut", QStyle::SP_CustomBase, nullptr},
        {"btnCopy", "Copy", "edit-copy", QStyle::SP_CustomBase, nullptr},
        {"btnPaste", "Paste", "edit-paste", QStyle::SP_CustomBase, nullptr},
        {"btnReplace", "Rep", "edit-find-replace", QStyle::SP_CustomBase, nullptr},
        {"btnSource", "Src", "document-preview", QStyle::SP_FileDialogContentsView, nullptr},
        {"btnRun", "Run", nullptr, QStyle::SP_CustomBase, nullptr},
    };
    const int width = PnlBottom->pitch().x;
    PnlTop->setFixedHeight(kTopPanelHeight);
    int k = 0;
    for (const Top& top : tops) {
        auto* button = new QPushButton(PnlTop);
        button->setObjectName(QString::fromUtf8(top.name));
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(k * width, 0, width, kTopPanelHeight);
        // The theme's icon is tried first, then the style's, and the caption is the last resort.
        // SP_CustomBase marks an entry without a style icon, so Cut shows its text when the theme
        // has no "edit-cut".
        QIcon icon = top.icon ? QIcon::fromTheme(QString::fromUtf8(top.icon)) : QIcon();
        if (icon.isNull() && top.fallback != QStyle::SP_CustomBase) icon = style()->standardIcon(top.fallback);
        if (!icon.isNull()) {
            button->setIcon(icon);
            // The icon stays 8 pixels narrower than the button, up to 32: a pitch of 36 gives 28,
            // a pitch of 60 gives 32.
            button->setIconSize(QSize(std::min(width - 8, 32), std::min(width - 8, 32)));
            button->setToolTip(QString::fromUtf8(top.caption));
        } else {
            // The font size is the width divided by the caption's length, kept between 8 and 32
            // pixels. At a width of 60, "Rep" gets 20; at 80, "CL" would get 40 and ends at 32; at
            // 30, "Paste" would get 6 and ends at 8.
            button->setText(QString::fromUtf8(top.caption));
            QFont font = button->font();
            font.setBold(true);
            // The captioned buttons use a large bold font; it shrinks with a narrow pitch.
            font.setPixelSize(std::max(8, std::min(32, width / std::max<int>(1, int(qstrlen(top.caption))))));
            button->setFont(font);
        }
        if (top.handler)
            connect(button, &QPushButton::clicked, this, [this, h = top.handler] { platform::Guard(m_prompts, h); });
        else
            button->setEnabled(false);
        ++k;
    }
}

// Fills m_settings from the ini file or with first-run values, and applies the stored look to
// Memo1 and the window. There are three cases: a file that loads, no file, and a file that is
// there but cannot be read. The last one also runs on first-run values, but m_settingsUnreadable
// then keeps WriteSettings from touching the file.
void TFrmQel1::ReadSettings() {
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is missing counts as present
    // and is not mistaken for a first run.
    const bool present = std::filesystem::exists(std::filesystem::symlink_status(m_iniPath, ec));
    std::string why;
    const bool existed = present && m_settings.load(m_iniPath, &why);
    if (present && !existed) {
        // Taken for a first run, the file would be overwritten at close.
        m_settingsUnreadable = true;
        m_prompts.message(m_iniPath + "\ncannot be read: " + why +
                              "\nThe editor starts with its first-run settings and does not save them at close.",
                          "err", platform::Buttons::Ok, {platform::Icon::Stop, {}});
    }
    if (existed) {
        // Each part of the look is optional and applied on its own, so a value missing from the
        // file leaves what the constructor set.
        const EditorLook look = ReadEditorLook(m_settings);
        QPalette palette = Memo1->palette();
        QFont font = Memo1->font();
        if (look.color) {
            m_color = *look.color;
            // A negative stored color shows the application's own base color, while m_color keeps
            // the stored number and is saved again unchanged.
            palette.setColor(QPalette::Base, ColorFromSetting(m_color, QApplication::palette().color(QPalette::Base)));
        }
        if (look.charSet) m_charSet = *look.charSet;
        if (look.fontColor) {
            m_fontColor = *look.fontColor;
            palette.setColor(QPalette::Text, ColorFromSetting(m_fontColor, QApplication::palette().color(QPalette::Text)));
        }
        Memo1->setPalette(palette);
        if (look.fontName && !look.fontName->empty()) font.setFamily(QString::fromStdString(*look.fontName));
        if (look.fontSize && *look.fontSize > 0) font.setPointSize(*look.fontSize);
        Memo1->setFont(font);
        if (look.wrap) {
            // The text and the menu item are set separately. setChecked does not send triggered,
            // so the Word wrap command does not run as well.
            ApplyWordWrap(Memo1, *look.wrap);
            mnWrap->setChecked(*look.wrap);
        }
        // The four place values are dereferenced only under this flag; if it is not set, the
        // window keeps the size from the constructor and the user gets a message.
        if (look.complete) {
            platform::RestoreWindowPlace(*this, *look.left, *look.top, *look.width, *look.height);
        } else {
            m_prompts.message("ini error", "err");
        }
    } else {
        StoreFirstRunDefaults(m_settings);
        StoreFirstRunMsxSettings(m_settings, m_appDir);
        std::error_code ec;
        std::filesystem::create_directories(m_appDir + "openmsx", ec);  // openMSX's disk A
    }
    // Runs for loaded and for first-run settings alike, before the constructor builds the panels
    // from them.
    UpgradeSettings(m_settings, m_appDir);
    UpgradeMsxSettings(m_settings);
}

// Collects the look from the live controls and saves it with the rest of m_settings. Values that
// other objects want in the file must be in m_settings before this call, as closeEvent arranges
// for the toolchain. An exception from the saving goes to the caller, which asks the user what to
// do.
void TFrmQel1::WriteSettings() {
    if (m_settingsUnreadable) return;
    // pos() includes the window manager's frame and size() does not, so a normal window is stored
    // by its outer corner and its inner size.
    const QRect frame = isMaximized() || isMinimized() ? geometry() : QRect(pos(), size());
    StoreEditorLook(m_settings, m_color, m_charSet, m_fontColor, Memo1->font().family().toStdString(),
                    Memo1->font().pointSize(), Memo1->lineWrapMode() != QPlainTextEdit::NoWrap, frame.width(),
                    frame.height(), frame.x(), frame.y());
    SaveEditorSettings(m_settings, m_iniPath);
}

// Closing goes in stages, and up to the saving each may still call it off: the tabs first, then
// the toolchain's settings, then the ini file. Only after that are the toolchain told that the
// editor has closed, the Shift latch released and the hand-over link removed. The hold lasts for
// the whole method, so names handed over meanwhile wait, and filesWaiting tells that some have
// come.
void TFrmQel1::closeEvent(QCloseEvent* event) {
    DocumentTabsController::FileHold closing(*m_documents);
    // Counted once before the loop, so the number of CloseTab calls is fixed whatever they do to
    // the tab bar.
    const int open = m_documents->tabs().count();
    for (int i = 0; i < open; ++i) {
        // Files handed over while a question was open stop the close: they open instead.
        if (!m_documents->CloseTab() || m_documents->filesWaiting()) {
            event->ignore();
            return;
        }
    }
    if (m_toolchain) {
        // The toolchain puts its values into m_settings here, because WriteSettings below is the
        // last chance to get them into the file.
        m_toolchain->editorClosing();
        m_toolchain->storeSettings(m_settings);
    }
    try {
        WriteSettings();
    } catch (const std::exception& e) {
        // Settings that cannot be written must not keep the user from quitting.
        if (m_prompts.message(std::string(e.what()) + "\nThe settings were not saved. Quit anyway?", "err",
                              platform::Buttons::YesNo) != platform::Answer::Yes ||
            m_documents->filesWaiting()) {
            event->ignore();
            return;
        }
    }
    // Comes after the last point at which the close can be called off, so the toolchain hears this
    // only when the window really goes.
    if (m_toolchain) m_toolchain->editorClosed();
    ReleaseShiftLatch();
    // Files handed over from now on would never be read: a start must find no editor
    // and wait for this process to end instead.
    delete std::exchange(m_handOver, nullptr);
    event->accept();
}

// Without accepting here Qt would not deliver the drop. Only data with URLs is taken, so dragged
// plain text is refused.
void TFrmQel1::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

// Takes files dropped on the window. Those that Memo1 reports through filesDropped go to the same
// controller method, so both ways open files alike.
void TFrmQel1::dropEvent(QDropEvent* event) {
    m_documents->WMDropFiles(LocalFilesOf(event->mimeData()));
    event->acceptProposedAction();
}

// Line and column count from 0 in Memo1 and from 1 on show, so the start of the text reads 1:1.
// m_edit is tested because the signals that lead here are connected before connectEditing creates
// it.
void TFrmQel1::ShowCaretPosition() {
    // A pending rectangle corner stays on show until the second corner is chosen.
    if (m_edit && m_edit->RectAnchorSet()) return;
    menuCol->setText(QStringLiteral("%1:%2").arg(Memo1->caretLine() + 1).arg(Memo1->caretColumn() + 1));
}

// Sets the check marks and loads the list that "wl" names. setChecked does not send triggered, so
// the items' handlers, which call this method, are not started again. If the file cannot be
// loaded, a message is shown and m_suggestList keeps the words it had.
void TFrmQel1::LoadWordLists() {
    const std::string wl = m_settings.value("wl");
    for (int tag = 0; tag < 3; ++tag)
        menuItem(QStringLiteral("Edit/Word list/") + kWordListCaptions[tag])->setChecked(wl == kWordListNames[tag]);
    const std::string path = WordListPath(m_appDir, wl);
    if (auto list = LoadSjisLines(path)) m_suggestList = std::move(*list);
    else m_prompts.message("Cannot open the word list \"" + path + "\".", "Error");
}

// Rewrites the item texts from the stored snippets and user commands. The items are still found by
// their digit afterwards, because m_items keeps the path from their creation. Must be called after
// any change to those settings, or the menus show the old captions.
void TFrmQel1::RebuildSnippetCaptions() {
    auto caption = [this](const QString& path, char key, const std::string& settingsKey) {
        if (QAction* item = menuItem(path))
            item->setText(QString::fromStdString(SnippetCaption(key, m_settings.value(settingsKey))));
    };
    for (char digit = '0'; digit <= '9'; ++digit) {
        caption(QStringLiteral("Tag/Alt/") + QChar(digit), digit, SnippetKey(false, digit));
        caption(QStringLiteral("Tag/Alt/Shift+/") + QChar(digit), digit, SnippetKey(true, digit));
    }
    // The digit is both the item and the end of the settings key: '3' sets the text of "View/3"
    // from "CmdCtrlF3".
    for (char n = '1'; n <= '5'; ++n)
        caption(QStringLiteral("View/") + QChar(n), n, std::string("CmdCtrlF") + n);
}

// The key panel is relabelled only after OK, the menu captions after any way of leaving the
// dialog.
void TFrmQel1::mnOptionClick() {
    TFrmOption dialog(m_settings, m_prompts, HelpOpener(), this);
    if (dialog.exec() == QDialog::Accepted) RelabelKeys();
    // The Apply buttons store user commands at once, so Cancel needs the captions too.
    RebuildSnippetCaptions();
}

// Gives the dialogs their way to open the help page. Without a toolchain the function is empty, so
// a dialog has to test it before calling it.
std::function<void()> TFrmQel1::HelpOpener() {
    if (!m_toolchain) return {};
    return [this] { m_toolchain->openHelp(HelpPage::Help); };
}

void TFrmQel1::mnTagAssignClick() {
    TFrmKeyas dialog(m_settings, m_prompts, HelpOpener(), this);
    if (dialog.exec() == QDialog::Accepted) RebuildSnippetCaptions();
}

// Makes the panel and the check mark follow the setting; only "0" hides the buttons. The panel
// shrinks to height 0, and since the layout has no spacing, no gap is left.
void TFrmQel1::ApplyTopButtons() {
    const bool hidden = m_settings.value("TopButtons") == "0";
    popHidetopbuttons->setChecked(hidden);
    PnlTop->setFixedHeight(hidden ? 0 : kTopPanelHeight);
}

// A missing value counts as shown, so the first click stores "0" and the next one "1". Qt has
// already flipped the check mark by then; ApplyTopButtons sets it from the stored value, so the
// two cannot drift apart.
void TFrmQel1::popHidetopbuttonsClick() {
    const std::string value = m_settings.value("TopButtons");
    m_settings.setValue("TopButtons", value == "1" || value.empty() ? "0" : "1");
    ApplyTopButtons();
}

// The menu's Close names no tab, so the tab under the pointer is made current before the menu
// opens. Beside the tabs tabAt gives -1, and the menu opens for the tab that is already shown.
void TFrmQel1::tabContextMenu(const QPoint& pos) {
    const int index = TabControl1->tabAt(pos);
    if (index >= 0 && index != m_documents->CurTab()) m_documents->SwitchTab(index, true);
    PopupMenu1->popup(TabControl1->mapToGlobal(pos));
}

QString TFrmQel1::menuColCaption() const { return menuCol->text(); }
QString TFrmQel1::menuModifyCaption() const { return menuModify->text(); }
QString TFrmQel1::encodingMenuCaption() const { return mnKnj->title(); }

// Empty for a document marked unsaved, so a caller cannot take its provisional path for a file.
// Like the other questions about the current tab, it needs one to exist.
std::string TFrmQel1::currentPath() const {
    const DocumentTab& tab = m_documents->current();
    return tab.unsaved ? std::string() : tab.path;
}

bool TFrmQel1::currentIsUnsaved() const { return m_documents->current().unsaved; }
std::string TFrmQel1::currentText() const { return Memo1->text(); }

// Returns one value per key, in the order of the keys. A key that no line holds, or whose line
// ReadDirective does not accept, stays empty: if only the second of two keys is found, the result
// is nothing followed by its value.
std::vector<std::optional<std::string>> TFrmQel1::currentDirectives(const std::vector<std::string_view>& keys) const {
    // Only the first line holding a key is read as bytes (a copy of a 50 MB text in
    // bytes took 2.5 to 3.4 s).
    const std::vector<int> lines = Memo1->firstLinesHolding(keys);
    // firstLinesHolding answers in the order of the keys, with a negative number for a key not
    // found, so one index serves keys, lines and values.
    std::vector<std::optional<std::string>> values(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        if (std::string value; lines[i] >= 0 && ReadDirective(Memo1->line(lines[i]), keys[i], value))
            values[i] = std::move(value);
    return values;
}

bool TFrmQel1::writeCurrentLines(const std::string& path) { return WriteLinesFile(Memo1, path, 0600); }
std::string TFrmQel1::selectedText() const { return Memo1->selText(); }
std::string TFrmQel1::currentEncoding() const { return m_documents->current().encoding; }
CellSpellings TFrmQel1::currentSpellings() const { return m_documents->current().spellings; }
std::string TFrmQel1::currentLossNote() const { return m_documents->current().lossyLoad; }
bool TFrmQel1::currentModified() const { return m_documents->current().modified; }
bool TFrmQel1::saveCurrent() { return m_documents->SaveCurrentTab(); }
void TFrmQel1::openFile(const std::string& path) { m_documents->openDocument(path, false); }

// Shows a file that a tool has written anew. A newly opened tab has just been read, so nothing
// more is done for it; the same goes for a failed opening. For a tab that was open already,
// unsaved changes are given up only after a Yes, with No as the preset answer, and an unmodified
// tab is read again without a question.
void TFrmQel1::reopenFile(const std::string& path) {
    if (m_documents->openDocument(path, false) != DocumentTabsController::OpenOutcome::Shown) return;
    const DocumentTab& tab = m_documents->current();
    // The tab was open already: what it shows is the tool's earlier output.
    if (tab.modified && m_prompts.message(path + "\nhas changed on disk. Discard your changes and read it again?",
                                          "View source", platform::Buttons::YesNo,
                                          {platform::Icon::Question, platform::Answer::No}) != platform::Answer::Yes)
        return;
    m_documents->LoadTabFile("", true);
}

void TFrmQel1::setStatusText(const std::string& text) {
    PnlBottom->statusBar()->showMessage(QString::fromStdString(text));
}

// Borrows the place of the modified mark for another text. showModifiedMark puts the mark back
// from the state of the current tab.
void TFrmQel1::showModifyText(const std::string& text) { menuModify->setText(QString::fromStdString(text)); }

void TFrmQel1::showModifiedMark() {
    menuModify->setText(m_documents->current().modified ? QStringLiteral("@") : QString());
}

void TFrmQel1::showEditorWindow() { platform::BringWindowToFront(this); }

}  // namespace qelmora
