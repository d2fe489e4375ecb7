/*
 * Drives a real main window from end to end over temporary folders: start arguments, settings,
 * button layout, history, tabs, listing, renaming by editor and hand-over from a second process. A
 * test first builds its files, then opens the window through the fixture, and checks rows, tabs,
 * status text, scripted prompts and recorded starts against what is on disk. Tests that rely on
 * keyboard focus show the window first, and those that press keys in the list also wait until it
 * is active. Commits and file jobs finish later, so events must run before their results are
 * checked.
 */
#include "WindowTestSupport.h"

#include "FolderPath.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace dorvane {
namespace {

// "-n" gives neither a tab nor a message, and the bad folder gives one message without stopping
// the folder after it: four arguments leave two tabs.
TEST_F(WindowFixture, StartsWithTheArgumentFoldersAndSkipsBadOnes) {
    folder("work/one");
    folder("work/two");
    TFrmFile& w = open({"one", "-n", path("nowhere"), path("work/two") + "/"});
    ASSERT_EQ(w.tabCount(), 2);
    EXPECT_EQ(w.slotAt(0).folder, path("work/one"));  // relative to the start folder
    EXPECT_EQ(w.slotAt(1).folder, path("work/two"));  // clean: no trailing "/"
    EXPECT_EQ(w.tabBar()->tabText(0).toStdString(), "one");
    EXPECT_EQ(messages(), std::vector<std::string>{"Failed to open\n" + path("nowhere") + " / error"});
    EXPECT_EQ(prompts.shown[0].style.icon, platform::Icon::Stop);
}

// The only argument fails, so the window falls back to the start folder, which the fixture sets to
// "work". The folder box must agree with the tab.
TEST_F(WindowFixture, AFailedStartStillHasAValidCurrentTab) {
    TFrmFile& w = open({path("nowhere")});
    ASSERT_EQ(w.tabCount(), 1);
    EXPECT_EQ(w.currentFolder(), path("work"));
    EXPECT_EQ(w.dirBox()->text().toStdString(), path("work"));
}

// No settings file exists before the start, and that alone must not raise a prompt. A separate
// FileSettings reads the result back, so the check covers what reached the disk and not what the
// window holds in memory.
TEST_F(WindowFixture, FirstStartWritesTheSettingsFileOnClose) {
    TFrmFile& w = open({});
    EXPECT_TRUE(prompts.shown.empty());
    w.close();
    FileSettings s;
    s.load(path("app/dorvan.ini"));
    EXPECT_TRUE(s.existed());
    EXPECT_TRUE(s.problems().empty());
    EXPECT_EQ(s.value("MaxFiles"), "200");
    EXPECT_EQ(s.value("DefaultApp"), FileSettings::DefaultAppDefault());
}

// Each bad line gives its own prompt, in the order of the lines. MaxFiles=0 is a number but still
// counts as bad, so the default of 200 applies, and the window opens all the same.
TEST_F(WindowFixture, BadSettingsValueGivesItsMessageAndADefault) {
    TFrmFile& w = open({}, "Width=wide\r\nMaxFiles=0\r\n");
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_NE(prompts.shown[0].text.find("Width"), std::string::npos);
    EXPECT_NE(prompts.shown[1].text.find("MaxFiles"), std::string::npos);
    EXPECT_EQ(w.settings().view().maxFiles, 200);
    EXPECT_EQ(w.tabCount(), 1);
}

TEST_F(WindowFixture, ButtonsLayOutInTwoRowsWithTheirGaps) {
    TFrmFile& w = open({}, "ButtonSize=48\r\n");
    // Geometry is only meaningful after the layout has run at the new size, hence the event round
    // before the first lookup.
    w.resize(900, 700);
    QApplication::processEvents();
    auto x = [&](const char* name) { return w.findChild<QToolButton*>(name)->geometry(); };
    EXPECT_EQ(x("spbtnBack").size(), QSize(48, 48));
    EXPECT_EQ(x("spbtnNewtab").top(), x("spbtnBack").top() + 48);
    const char* row1[] = {"spbtnBack", "spbtnNext", "spbtnUpdir", "spbtnDirCopy", "spbtnDirPaste", "spbtnCut", "spbtnCopy", "spbtnPaste"};
    // Buttons are 48 wide and a group gap adds 8. The third button ends at 96 + 48 = 144, so the
    // fourth starts at 152; the fifth ends at 248, so the sixth starts at 256.
    const int left1[] = {0, 48, 96, 152, 200, 256, 304, 352};
    const char* row2[] = {"spbtnNewtab", "spbtnPop", "spbtnOk", "spbtnDragStart", "spbtnClose", "spbtnDelete", "spbtnLeft", "spbtnRight"};
    // The groups differ from the first row: the gaps come after the fifth button (240 + 8 = 248)
    // and after the sixth (296 + 8 = 304), so the last two columns line up again.
    const int left2[] = {0, 48, 96, 144, 192, 248, 304, 352};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(x(row1[i]).left(), left1[i]);
        EXPECT_EQ(x(row2[i]).left(), left2[i]);
    }
    // QRect::bottom() is the last row inside the button, so one more is the first free row: the
    // list touches the buttons without a gap.
    EXPECT_EQ(w.list()->geometry().top(), x("spbtnOk").bottom() + 1);
}

TEST_F(WindowFixture, NavigationHistoryAndUp) {
    for (const char* f : {"work/a", "work/a/b", "work/a/b/c", "work/d"}) folder(f);
    TFrmFile& w = open({path("work/a")});
    ASSERT_TRUE(w.navigate("b", true));  // relative to the tab's folder
    ASSERT_TRUE(w.navigate("c", true));
    ASSERT_TRUE(w.navigate(path("work/d"), true));
    // The history is now a, a/b, a/b/c, d with d current; two steps back land on a/b.
    w.goBack();
    w.goBack();
    EXPECT_EQ(w.currentFolder(), path("work/a/b"));
    // Going somewhere new from the middle of the history drops the entries ahead: a/b/c and d go,
    // and "work" follows a/b.
    ASSERT_TRUE(w.navigate(path("work"), true));
    EXPECT_EQ(w.slotAt(0).history,
              (std::vector<std::string>{path("work/a"), path("work/a/b"), path("work")}));
    ASSERT_TRUE(w.navigate(path("work"), true));  // the same folder: re-read, history kept
    EXPECT_EQ(w.slotAt(0).history.size(), 3u);
    // "Drives" lies above the root folder and is the top, so a second step up stays there. Its
    // rows add nothing to the size total.
    w.navigate("/", true);
    w.goUp();
    EXPECT_EQ(w.currentFolder(), "Drives");
    EXPECT_FALSE(w.rowNames().empty());
    EXPECT_TRUE(w.statusText().ends_with(" ﾌｧｲﾙ  合計ｻｲｽﾞ:0 Bytes")) << w.statusText();
    w.goUp();
    EXPECT_EQ(w.currentFolder(), "Drives");
}

TEST_F(WindowFixture, TabsCloseToTheRightAndNeverTheLast) {
    for (const char* f : {"work/a", "work/b", "work/c"}) folder(f);
    TFrmFile& w = open({path("work/a"), path("work/b"), path("work/c")});
    // Closing b selects c, which moves into its place. When c closes there is nothing to its
    // right, so a is selected, and closing a as the last tab does nothing.
    w.selectTab(1);
    w.closeCurrentTab();
    ASSERT_EQ(w.tabCount(), 2);
    EXPECT_EQ(w.currentFolder(), path("work/c"));
    w.closeCurrentTab();
    EXPECT_EQ(w.currentFolder(), path("work/a"));
    w.closeCurrentTab();
    EXPECT_EQ(w.tabCount(), 1);
}

TEST_F(WindowFixture, ListingFollowsMaskSortAndDetails) {
    // The sizes are picked so that sorting them as text would fail: "10000" would come before "5"
    // and "900", while by number the order is 5, 900, 10000.
    file("work/b.bas", std::string(900, 'x'));
    file("work/a.asm", std::string(10000, 'x'));
    file("work/c.txt", std::string(5, 'x'));
    folder("work/zeta");
    TFrmFile& w = open({});
    EXPECT_EQ(w.rowNames(), (std::vector<std::string>{"zeta", "a.asm", "b.bas", "c.txt"}));
    // The mask filters files only, so the folder "zeta" stays in the list although it fits neither
    // pattern.
    w.maskBox()->setEditText("*.bas;*.asm");
    w.showListing();
    EXPECT_EQ(w.rowNames(), (std::vector<std::string>{"zeta", "a.asm", "b.bas"}));
    w.maskBox()->setEditText("");
    w.action("mnSortSize")->trigger();
    EXPECT_EQ(w.rowNames(), (std::vector<std::string>{"zeta", "c.txt", "b.bas", "a.asm"}));
    w.action("mnSortSize")->trigger();  // the same key again reverses
    // Reversing turns the whole list round, so the folder moves from the top to the end as well.
    EXPECT_EQ(w.rowNames(), (std::vector<std::string>{"a.asm", "b.bas", "c.txt", "zeta"}));
    w.action("mnDetail")->trigger();
    EXPECT_FALSE(w.list()->isColumnHidden(1));
    w.selectRows({"c.txt"});
    EXPECT_TRUE(w.statusText().starts_with("timestamp:")) << w.statusText();
    EXPECT_TRUE(w.statusText().ends_with(" size:5 Bytes")) << w.statusText();
}

TEST_F(WindowFixture, RenameInPlaceNeverReplacesAnEntry) {
    file("work/old.txt", "old");
    file("work/taken.txt", "keep");
    TFrmFile& w = open({});
    w.show();
    struct Row {
        const char* typed;
        bool renamed;
    } rows[] = {{"taken.txt", false}, {"a/b", false}, {"", false}, {"new name*.txt", true}};
    // Holds the name the file has on disk now; it changes only after a rename that worked, so each
    // row starts from the right entry.
    std::string current = "old.txt";
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed);
        // Cleared for each row, because an empty prompt list is what marks a rename as accepted.
        prompts.shown.clear();
        w.selectRows({current});
        w.list()->setCurrentItem(w.list()->findItems(QString::fromStdString(current), Qt::MatchExactly)[0]);
        w.action("mnRename")->trigger();
        QApplication::processEvents();
        QWidget* editor = QApplication::focusWidget();
        auto* line = qobject_cast<QLineEdit*>(editor);
        ASSERT_TRUE(line);
        line->setText(r.typed);
        QTest::keyClick(line, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(prompts.shown.empty(), r.renamed);
        if (r.renamed) current = r.typed;
        EXPECT_TRUE(std::filesystem::exists(path("work/" + current)));
        if (!r.renamed) {
            // The editor opens again on the row, with the name as typed; leave it.
            QApplication::processEvents();
            auto* again = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_TRUE(again);
            EXPECT_EQ(again->text().toStdString(), r.typed);
            QTest::keyClick(again, Qt::Key_Escape);
            QApplication::processEvents();
        }
    }
    // The refused rename onto this name must not have touched its content.
    EXPECT_EQ(*platform::ReadFileBytes(path("work/taken.txt")), "keep");
    EXPECT_FALSE(std::filesystem::exists(path("work/old.txt")));
}

// A name that is not UTF-8 shows without loss, and a rename keeps every byte the user
// did not touch.
TEST_F(WindowFixture, ARenameOfANameThatIsNotUtf8ChangesOnlyWhatWasTyped) {
    // The first name has a lone byte that is shown as the text \xE9; the second is valid Shift_JIS
    // and is shown as the two characters it stands for.
    file("work/latin\xE9.txt", "latin");
    file("work/sjis_\x93\xfa\x96\x7b.txt", "sjis");
    TFrmFile& w = open({});
    w.show();
    w.activateWindow();
    // QApplication::focusWidget() returns null while no window is active, so the editor could not
    // be found without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.list()->setFocus();
    std::vector<std::string> shown = w.rowNames();
    // Sorted here because the order of these two rows is not what the test is about.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"latin\\xE9.txt", "sjis_\xE6\x97\xA5\xE6\x9C\xAC.txt"}));
    struct Row {
        const char* name;
        std::string old;
        std::string renamed;
        const char* content;
    } rows[] = {{"stray byte", "latin\xE9.txt", "Xlatin\xE9.txt", "latin"},
                {"Shift_JIS", "sjis_\x93\xfa\x96\x7b.txt", "Xsjis_\x93\xfa\x96\x7b.txt", "sjis"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        w.selectRows({r.old});
        QTest::keyClick(w.list(), Qt::Key_F2);
        auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(line);
        // Typing one X at the front leaves the rest of the shown text alone. The new name on disk
        // must then be X plus the old raw bytes, not the shown text encoded as UTF-8.
        QTest::keyClick(line, Qt::Key_Home);
        QTest::keyClicks(line, "X");
        QTest::keyClick(line, Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return !qobject_cast<QLineEdit*>(QApplication::focusWidget()); }));
        EXPECT_TRUE(prompts.shown.empty());
        EXPECT_EQ(platform::ReadFileBytes(path("work/" + r.renamed)).value_or("<none>"), r.content);
        EXPECT_FALSE(std::filesystem::exists(path("work/" + r.old)));
    }
}

// Escape in the caption editor leaves the list as it was: same rows, same place, same
// selection, so the next command works on it.
TEST_F(WindowFixture, EscapeInARenameKeepsThePlaceAndTheSelection) {
    // The names f100 to f179 have equal length, so name order is number order and f170 is the 71st
    // row, far below what a window 300 pixels high can show.
    for (int i = 0; i < 80; ++i) file("work/f" + std::to_string(100 + i) + ".txt");
    TFrmFile& w = open({});
    w.resize(400, 300);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.list()->setFocus();
    w.selectRows({"f170.txt"});
    w.list()->scrollToItem(w.list()->currentItem());
    QApplication::processEvents();
    const int scrolled = w.list()->verticalScrollBar()->value();
    // With the list still at the top, the comparison after Escape would pass even if the place had
    // been lost.
    ASSERT_GT(scrolled, 0);
    QTest::keyClick(w.list(), Qt::Key_F2);
    auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(line);
    QTest::keyClicks(line, "zz");
    QTest::keyClick(line, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !qobject_cast<QLineEdit*>(QApplication::focusWidget()); }));
    QApplication::processEvents();
    EXPECT_EQ(w.list()->verticalScrollBar()->value(), scrolled);
    EXPECT_TRUE(std::filesystem::exists(path("work/f170.txt")));
    // Cutting by key shows two things at once: the list has its shortcuts back, and exactly one
    // row is still selected.
    QTest::keyClick(w.list(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(w.statusText(), "Cut 1");
    ASSERT_TRUE(w.list()->currentItem());
    EXPECT_EQ(w.list()->currentItem()->text(0).toStdString(), "f170.txt");
}

TEST_F(WindowFixture, RenameAndNewFolderByKeysStartNothingAndKeepTheShortcuts) {
    // Deleted files go to the trash below this folder, so the test finds them under its own root
    // and leaves the user's trash alone.
    setenv("XDG_DATA_HOME", path("data").c_str(), 1);
    file("work/one.txt");
    file("work/two.txt");
    TFrmFile& w = open({});
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.list()->setFocus();
    // A failed ASSERT in here leaves only the lambda, not the test, so the checks after each call
    // still run.
    auto typeAndEnter = [&](const QString& text) {
        auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(line);
        // Selecting everything makes the typed text replace the whole name, whatever part the
        // editor had selected.
        line->selectAll();
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
        // The commit is queued; wait until the editor has gone.
        ASSERT_TRUE(waitFor([&] { return !qobject_cast<QLineEdit*>(QApplication::focusWidget()); }));
    };
    w.selectRows({"one.txt"});
    QTest::keyClick(w.list(), Qt::Key_F2);
    typeAndEnter("uno.txt");
    EXPECT_TRUE(std::filesystem::exists(path("work/uno.txt")));

    // An unchanged name is a case of its own: Enter must close the editor without a rename and
    // without passing on to the list, where it would open the file.
    w.selectRows({"uno.txt"});
    QTest::keyClick(w.list(), Qt::Key_F2);
    typeAndEnter("uno.txt");  // no change

    // Insert creates a folder and opens its name for editing at once; after Enter only the typed
    // name may exist, not the provisional one.
    QTest::keyClick(w.list(), Qt::Key_Insert);
    typeAndEnter("made");
    EXPECT_TRUE(std::filesystem::is_directory(path("work/made")));
    EXPECT_FALSE(std::filesystem::exists(path("work/New folder")));
    EXPECT_EQ(w.currentFolder(), path("work"));  // Enter did not open the row
    EXPECT_TRUE(launcher.starts.empty());
    EXPECT_TRUE(launcher.opened.empty());

    // The shortcuts that editing suspends work again.
    w.refresh();
    w.selectRows({"two.txt"});
    QTest::keyClick(w.list(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(w.statusText(), "Copy 1");
    QTest::keyClick(w.list(), Qt::Key_Delete);
    // The delete runs as a job in the background, so its effect has to be waited for.
    EXPECT_TRUE(waitFor([&] { return !std::filesystem::exists(path("work/two.txt")); }));
    EXPECT_TRUE(std::filesystem::exists(path("data/Trash/files/two.txt")));
    unsetenv("XDG_DATA_HOME");
}

TEST_F(WindowFixture, SecondStartHandsTwoFoldersToTheFirst) {
    folder("work/one");
    folder("work/two");
    TFrmFile& w = open({});
    ASSERT_EQ(w.tabCount(), 1);
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both processes must meet in the same registry: the window under test uses "msx-suite" below
    // this folder.
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(path("runtime")));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(env);
    // "one" is relative to the second process's own folder, so it has to be resolved there before
    // the hand-over.
    second.setWorkingDirectory(QString::fromStdString(path("work")));
    second.start(SUITE_DIR "/dorvane/dorvane", {"one", QString::fromStdString(path("work/two"))});
    // Waiting has to keep this process's events running, since the first window must answer the
    // second process meanwhile; a blocking QProcess wait would stall both.
    ASSERT_TRUE(waitFor([&] { return second.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(second.exitCode(), 0);
    ASSERT_TRUE(waitFor([&] { return w.tabCount() == 3; }));
    EXPECT_EQ(w.slotAt(1).folder, path("work/one"));
    EXPECT_EQ(w.slotAt(2).folder, path("work/two"));
}

}  // namespace
}  // namespace dorvane
