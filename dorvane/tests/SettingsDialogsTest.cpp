/*
 * Tests the settings commands of TFrmFile and the two dialogs for them, TFrmList for a list of
 * rows and TFrmEdExt for one entry. In the window tests an action hands the current rows to
 * ScriptedDialogs, whose edit function plays the user; accepted rows go into the settings, and
 * menus, shortcuts, masks and sizes follow at once. The dialog tests call the forms' methods
 * directly instead of running them modally. Messages and questions land in the shared prompts
 * object, which the tests read back and can load with answers.
 */
#include "WindowTestSupport.h"

#include "ColorMap.h"
#include "TFrmEdExt.h"
#include "TFrmList.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>

namespace dorvane {
namespace {

// Answers dialogs from preset values, so no modal window blocks a test. An unset font, color or
// edit function counts as cancel.
class ScriptedDialogs : public FileDialogs {
public:
    bool editList(QWidget*, ListMode mode, std::vector<ListRow>& rows, const ListEditContext& context) override {
        // Copied before edit changes the rows, so that a test can check what the window handed
        // over.
        seenRows = rows;
        seenContext = context;
        return edit ? edit(mode, rows) : false;
    }
    std::optional<QFont> chooseFont(QWidget*, const QFont&) override { return font; }
    std::optional<QColor> chooseColor(QWidget*, const QColor&) override { return color; }
    std::function<bool(ListMode, std::vector<ListRow>&)> edit;
    std::vector<ListRow> seenRows;
    ListEditContext seenContext;
    std::optional<QFont> font;
    std::optional<QColor> color;
};

class SettingsFixture : public WindowFixture {
protected:
    TFrmFile& openWithDialogs(const std::string& ini) {
        // The ini text must be on disk before the window is made, since the tests expect its
        // values right after this call.
        file("app/dorvan.ini", ini);
        FileWindowEnv env;
        env.appDir = path("app") + "/";
        env.desktopDir = path("desk") + "/";
        env.startDir = path("work");
        env.prompts = &prompts;
        env.launcher = &launcher;
        env.dialogs = &dialogs;
        env.registry = platform::WindowRegistry(root / "runtime" / "msx-suite");
        window = std::make_unique<TFrmFile>(std::move(env));
        return *window;
    }
    ScriptedDialogs dialogs;
};

TEST_F(SettingsFixture, EditingBookmarksRenumbersThemAndRebuildsTheBookMenu) {
    TFrmFile& w = openWithDialogs("Go1=/a\r\nGo2=/b\r\nGo3=/c\r\n");
    dialogs.edit = [](ListMode mode, std::vector<ListRow>& rows) {
        EXPECT_EQ(mode, ListMode::Bookmark);
        // Keeps the third and the first row in that order, so /c becomes Go1 and /a Go2. A Go3
        // left behind would list /c a second time.
        rows = {rows[2], rows[0]};
        return true;
    };
    w.action("mnSetBookmark")->trigger();
    // A bookmark has no second part, so its value column holds a single blank.
    EXPECT_EQ(dialogs.seenRows, (std::vector<ListRow>{{"/a", " "}, {"/b", " "}, {"/c", " "}}));
    EXPECT_EQ(w.settings().numbered("Go"), (std::vector<std::string>{"/c", "/a"}));
    EXPECT_EQ(w.settings().value("Go3"), "");
    auto* book = w.findChild<QMenu*>("B1");
    // Two bookmarks give three actions, as index 0 is not a bookmark. The & before the last
    // component makes its first letter the menu key.
    ASSERT_EQ(book->actions().size(), 3);
    EXPECT_EQ(book->actions()[1]->text().toStdString(), "/&c");
}

TEST_F(SettingsFixture, AChangedButtonSizeCountsAtOnce) {
    TFrmFile& w = openWithDialogs("ButtonSize=48\r\n");
    dialogs.edit = [](ListMode, std::vector<ListRow>& rows) {
        for (ListRow& r : rows)
            if (r.name == "ButtonSize") r.value = "40";
        return true;
    };
    w.action("mnSetEtc")->trigger();
    EXPECT_EQ(w.findChild<QToolButton*>("spbtnBack")->size(), QSize(40, 40));
    EXPECT_EQ(w.findChild<QToolButton*>("spbtnNewtab")->geometry().left(), 0);
    // Positions are worked out again too: with the old size this button would start at 48.
    EXPECT_EQ(w.findChild<QToolButton*>("spbtnPop")->geometry().left(), 40);
}

TEST_F(SettingsFixture, TheNameColumnLeavesSizeAndDateInView) {
    file("work/" + std::string(200, 'n') + ".txt");
    file("work/short.txt");
    TFrmFile& w = openWithDialogs("Detail=1\r\nWidth=600\r\nHeight=500\r\n");
    w.show();
    // Lets the window take its real size first, so that refresh() fits the columns to the true
    // viewport width.
    QApplication::processEvents();
    w.refresh();
    QTreeWidget* list = w.list();
    // Column 2 is the last one; its right edge must stay inside the viewport even though the 200
    // character name asks for more room than there is.
    EXPECT_LE(list->columnViewportPosition(2) + list->columnWidth(2), list->viewport()->width());
    EXPECT_GE(list->columnWidth(0), 160);
}

TEST_F(SettingsFixture, ABadFileLimitStoresNothingAndCancelChangesNothing) {
    TFrmFile& w = openWithDialogs("MaxFiles=50\r\nIcotxt=2\r\n");
    dialogs.edit = [](ListMode, std::vector<ListRow>& rows) {
        // A valid new row goes before the bad one. If rows were stored one by one, Icobas would be
        // written by the time MaxFiles fails; its absence shows that the check comes first.
        rows.insert(rows.begin(), {"Icobas", "3"});
        for (auto& r : rows)
            if (r.name == "MaxFiles") r.value = "lots";
        return true;
    };
    w.action("mnSetEtc")->trigger();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_NE(prompts.shown[0].text.find("MaxFiles"), std::string::npos);
    EXPECT_EQ(w.settings().value("Icobas"), "");
    EXPECT_EQ(w.settings().value("Icotxt"), "2");
    EXPECT_EQ(w.settings().value("MaxFiles"), "50");
    EXPECT_EQ(w.settings().view().maxFiles, 50);

    dialogs.edit = [](ListMode, std::vector<ListRow>& rows) {
        // The caller's rows are emptied and false is returned, so the window must ignore the
        // vector after a cancel and not store it.
        rows.clear();
        return false;
    };
    w.action("mnSetEtc")->trigger();
    EXPECT_EQ(w.settings().value("Icotxt"), "2");

    dialogs.edit = [](ListMode, std::vector<ListRow>& rows) {
        for (auto& r : rows)
            if (r.name == "MaxFiles") r.value = "7";
        return true;
    };
    w.action("mnSetEtc")->trigger();
    EXPECT_EQ(w.settings().view().maxFiles, 7);  // the page size takes it at once
}

TEST_F(SettingsFixture, MenuEntriesGiveShortcutsAndTheFirstInMenuOrderWins) {
    TFrmFile& w = openWithDialogs("Menu&Newtab=Ctrl+K\r\nMenuRefresh=Ctrl+J\r\nMenuNewtab=Ctrl+L\r\n");
    EXPECT_EQ(w.action("mnNewTab")->shortcut(), QKeySequence("Ctrl+K"));  // the caption holds its "&"
    EXPECT_EQ(w.action("mnRefresh")->shortcut(), QKeySequence("Ctrl+J"));
    dialogs.edit = [](ListMode mode, std::vector<ListRow>& rows) {
        EXPECT_EQ(mode, ListMode::MenuShortcut);
        // These rows replace the whole group of menu entries: MenuRefresh and MenuNewtab are not
        // among them, so they leave the settings.
        rows = {{"&Newtab", "F5"}, {"Copy file name", "Ctrl+J"}};
        return true;
    };
    w.action("mnSetMenusk")->trigger();
    // "&Newtab" comes before "Refresh" in menu order and takes F5 from it; "Copy file
    // name" comes before "Refresh", whose entry is gone, so Refresh is back on F5 and loses it.
    EXPECT_EQ(w.action("mnNewTab")->shortcut(), QKeySequence("F5"));
    EXPECT_TRUE(w.action("mnRefresh")->shortcut().isEmpty());
    EXPECT_EQ(w.action("mnCopyFilen")->shortcut(), QKeySequence("Ctrl+J"));
    EXPECT_EQ(w.settings().value("Menu&Newtab"), "F5");
    EXPECT_EQ(w.settings().value("MenuNewtab"), "");
    // The captions come as lines in menu order: "----- " starts a top menu, "- " a submenu, and
    // the others can take a shortcut.
    const auto& lines = dialogs.seenContext.menuCaptions;
    // A caption that is not in the list gives the index past the end.
    auto at = [&](const std::string& s) { return std::find(lines.begin(), lines.end(), s) - lines.begin(); };
    ASSERT_LT(at("----- &File"), at("&Newtab"));
    EXPECT_EQ(at("- Setting") + 1, at("Application association"));
    EXPECT_LT(at("- Sort"), at("Name"));
    EXPECT_EQ(lines.front(), "----- &File");
}

TEST_F(SettingsFixture, PopupAndMaskListsAreRebuiltAfterEditing) {
    TFrmFile& w = openWithDialogs("Msk1=*.bas\r\n");
    dialogs.edit = [](ListMode mode, std::vector<ListRow>& rows) {
        if (mode == ListMode::Mask) rows.push_back({"*.asm;*.z80", " "});
        // The value holds shortcut, command and open mode, parted by commas; the shortcut is empty
        // here. The = in --level=9 must survive, as the first = in an ini line ends the name.
        if (mode == ListMode::Popup) rows.push_back({"Tools|Zip", ",zip -r --level=9 %file,2"});
        return true;
    };
    w.action("mnSetMask")->trigger();
    ASSERT_EQ(w.maskBox()->count(), 2);
    EXPECT_EQ(w.maskBox()->itemText(1).toStdString(), "*.asm;*.z80");
    w.action("mnSetPopup")->trigger();
    EXPECT_EQ(w.settings().value("PopTools|Zip"), ",zip -r --level=9 %file,2");
    auto* popup = w.findChild<QMenu*>("PopupMenu1");
    QStringList captions;
    for (QAction* a : popup->actions()) captions << a->text();
    // The bar in "Tools|Zip" makes a submenu, so the top level shows Tools alone. Empty texts are
    // the separators.
    EXPECT_EQ(captions, (QStringList{"ｿｰﾄ(&S)", "", "Tools", "", "Property"}));
}

TEST_F(SettingsFixture, FontAndBackground) {
    TFrmFile& w = openWithDialogs("");
    QFont font = w.list()->font();
    font.setPointSize(21);
    dialogs.font = font;
    w.action("mnSetFont")->trigger();
    EXPECT_EQ(w.list()->font().pointSize(), 21);
    EXPECT_EQ(w.dirBox()->font().pointSize(), 21);
    // Red is the lowest byte of the stored number, so pure red gives 255, while pure blue would
    // give 255 * 65536 = 16711680.
    dialogs.color = QColor(255, 0, 0);
    w.action("mnSetBackColor")->trigger();
    EXPECT_EQ(w.list()->palette().color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_EQ(w.settings().value("BGColor"), "255");  // 0x00BBGGRR
    dialogs.color.reset();
    w.action("mnSetBackColor")->trigger();  // cancelled: nothing changes
    EXPECT_EQ(w.settings().value("BGColor"), "255");
}

TEST_F(WindowFixture, AddToBookRefusesAFolderWithALineBreak) {
    // An ini entry is one line, so a path with a line break could not be read back whole. It is
    // refused with a message and Go1 stays free for the next folder.
    folder("work/two\nlines");
    TFrmFile& w = open({});
    ASSERT_TRUE(w.navigate(path("work/two\nlines"), true));
    w.addToBook();
    EXPECT_EQ(w.settings().value("Go1"), "");
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].caption, "Add to book");
    ASSERT_TRUE(w.navigate(path("work"), true));
    w.addToBook();
    EXPECT_EQ(w.settings().value("Go1"), path("work"));
}

TEST_F(WindowFixture, EntryEditorShowsAndWritesPopupCommands) {
    TFrmEdExt e(nullptr, prompts);
    e.setupMode(ListMode::Popup);
    e.prepareEntry("Edit", "Edit", "Ctrl+E,notepad.exe,2");
    EXPECT_EQ(e.shortcutBox()->currentText().toStdString(), "Ctrl+E");
    EXPECT_EQ(e.commandEdit()->text().toStdString(), "notepad.exe");
    EXPECT_EQ(e.openModeBox()->currentText().toStdString(), "1つのｺﾏﾝﾄﾞﾗｲﾝ");
    EXPECT_TRUE(e.tryAccept());
    EXPECT_EQ(e.entryValue(), "Ctrl+E,notepad.exe,2");
    // A value without commas is taken as the command alone. It is written back in full, with an
    // empty shortcut and mode 1, the first in the box.
    e.prepareEntry("Edit", "Edit", "notepad.exe");
    EXPECT_EQ(e.shortcutBox()->currentText().toStdString(), "");
    EXPECT_EQ(e.openModeBox()->currentIndex(), 0);
    EXPECT_EQ(e.entryValue(), ",notepad.exe,1");

    e.commandEdit()->clear();
    // Clears whatever result the earlier tryAccept() left, so that 0 afterwards shows the dialog
    // was not accepted.
    e.setResult(0);
    EXPECT_FALSE(e.tryAccept());
    EXPECT_EQ(e.result(), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{"Blanks exists / er"});
}

TEST_F(WindowFixture, EntryEditorRefusesMenuHeadersAndNamesWithEquals) {
    TFrmEdExt e(nullptr, prompts);
    e.setupMode(ListMode::MenuShortcut);
    e.fillMenuCaptions({"----- &File", "&Newtab", "- Setting", "Font", "-"});
    e.prepareEntry("Edit", "&Newtab", "Ctrl+N");
    EXPECT_EQ(e.menuBox()->currentIndex(), 1);
    // Index 2 is the heading "- Setting", which has no command to give a shortcut to; index 3 is a
    // real entry.
    e.menuBox()->setCurrentIndex(2);
    EXPECT_FALSE(e.tryAccept());
    e.menuBox()->setCurrentIndex(3);
    EXPECT_TRUE(e.tryAccept());
    EXPECT_EQ(e.entryName(), "Font");
    EXPECT_EQ(e.entryValue(), "Ctrl+N");

    TFrmEdExt ext(nullptr, prompts);
    ext.setupMode(ListMode::Ext);
    // In an ini line the first = ends the name, so "b=s" with value x would be read back as b with
    // the value s=x.
    ext.prepareEntry("New", "b=s", "x");
    EXPECT_FALSE(ext.tryAccept());
    EXPECT_EQ(messages(), (std::vector<std::string>{"Can't select / err", "A name cannot hold \"=\" / er"}));
}

TEST_F(WindowFixture, EntryEditorLaysOutEachModeForItsOwnFields) {
    TFrmEdExt e(nullptr, prompts);
    auto* grid = static_cast<QGridLayout*>(e.layout());
    auto cell = [&](QWidget* w) {
        int row = -1, column = -1, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(w), &row, &column, &rows, &columns);
        return std::pair(row, column);
    };
    auto* name = e.findChild<QLineEdit*>("EdtExt");
    // The same form is switched between modes, so setupMode() has to place the fields of the new
    // mode and hide those of the last one.
    e.setupMode(ListMode::MenuShortcut);
    EXPECT_EQ(cell(e.menuBox()), std::pair(0, 1));  // beside "Menu", not a bare label
    EXPECT_EQ(cell(e.findChild<QComboBox*>("CmbShortcut")), std::pair(1, 1));
    // The dialog is not shown here, so isVisible() would be false for any field; isVisibleTo()
    // tells what would appear once it is.
    EXPECT_FALSE(name->isVisibleTo(&e));
    e.setupMode(ListMode::Ext);
    EXPECT_EQ(cell(name), std::pair(0, 1));
    EXPECT_FALSE(e.menuBox()->isVisibleTo(&e));
    bool linuxHint = false;
    for (QLabel* l : e.findChildren<QLabel*>()) linuxHint = linuxHint || l->text() == "(program or window title)";
    EXPECT_TRUE(linuxHint);
}

TEST_F(WindowFixture, EntryEditorHintsFillTheCommand) {
    TFrmEdExt e(nullptr, prompts);
    e.setupMode(ListMode::Ext);
    // The empty caption and the repeat are dropped, which leaves one caption line, at index 14
    // after the fixed ones.
    e.setWindowCaptions({"Qelmora - a.bas", "", "Qelmora - a.bas"});
    e.prepareEntry("New", "bas", "qelmora ");
    e.toggleHint();
    QListWidget* hints = e.hintList();
    ASSERT_EQ(hints->count(), 15);  // the command hint and one caption, once
    // Position 8 is the end of "qelmora " with its blank. The hint goes in at the cursor, and just
    // its part before the "…" is used.
    e.commandEdit()->setCursorPosition(8);
    e.hintChosen(4);  // "%file…ﾌｧｲﾙ"
    EXPECT_EQ(e.commandEdit()->text().toStdString(), "qelmora %file");
    e.hintChosen(1);  // a heading: nothing
    // A window caption goes in front of the present command with a bar between them, instead of at
    // the cursor.
    e.hintChosen(14);
    EXPECT_EQ(e.commandEdit()->text().toStdString(), "Qelmora - a.bas|qelmora %file");
    e.hintChosen(14);  // already caption|program: the caption alone
    EXPECT_EQ(e.commandEdit()->text().toStdString(), "Qelmora - a.bas");
}

TEST_F(WindowFixture, ListEditorMovesDeletesAddsAndChecksBeforeOk) {
    TFrmEdExt editor(nullptr, prompts);
    editor.setupMode(ListMode::Ext);
    TFrmList list(nullptr, prompts, editor, ListMode::Ext);
    list.addRow({"bas", "a"});
    list.addRow({"asm", "b"});
    list.list()->setCurrentRow(1);
    list.moveSelected(-1);
    list.moveSelected(-1);  // not past the top
    EXPECT_EQ(list.rows(), (std::vector<ListRow>{{"asm", "b"}, {"bas", "a"}}));
    EXPECT_EQ(list.list()->currentRow(), 0);
    EXPECT_EQ(list.list()->item(0)->text(), QString::fromUtf8("asm　b"));
    // One answer is queued: Cancel keeps both rows. The second call finds no queued answer, and
    // the selected row, asm, is deleted.
    prompts.answers = {platform::Answer::Cancel};
    list.deleteSelected();
    EXPECT_EQ(list.rows().size(), 2u);
    list.deleteSelected();
    EXPECT_EQ(list.rows(), (std::vector<ListRow>{{"bas", "a"}}));
    EXPECT_EQ(prompts.shown.back().caption, "Delete?");

    // Takes the place of running the entry dialog: it fills the fields as a user would and returns
    // whether the entry was accepted.
    list.runEditor = [](TFrmEdExt& e) {
        e.nameEdit()->setText("BAS");
        e.commandEdit()->setText("c");
        return e.tryAccept();
    };
    list.newRow();
    EXPECT_EQ(list.rows().back(), (ListRow{"BAS", "c"}));
    // Extensions are compared without case, so BAS clashes with bas. newRow() let it in;
    // duplicates are looked for when the whole list is accepted.
    EXPECT_FALSE(list.tryAccept());  // the same extension twice
    EXPECT_NE(prompts.shown.back().text.find("twice"), std::string::npos);
    list.list()->setCurrentRow(1);
    list.runEditor = [](TFrmEdExt& e) {
        // The command is left alone and still comes back as "c", because editRow() loads the
        // selected row into the form first.
        e.nameEdit()->setText("z80");
        return e.tryAccept();
    };
    list.editRow();
    EXPECT_EQ(list.rows().back(), (ListRow{"z80", "c"}));
    EXPECT_TRUE(list.tryAccept());
}

}  // namespace
}  // namespace dorvane
