/*
 * Drives the tab controller through its menu, drop and save entry points, and checks the tabs, the
 * memo, the files on disk and the prompts that result. The tabs share one memo, so a switch has to
 * put away the state of the tab being left and bring back that of the next. Prompts are scripted:
 * a test sets answers or values before the call that will ask, and reads what was shown
 * afterwards. Many checks compare exact bytes, because the memo holds Shift_JIS with CR LF while
 * files keep encodings and line ends of their own.
 */
#include "DocumentTabsController.h"

#include "AtomicFile.h"
#include "FileSizeLimit.h"
#include "SjisTextEdit.h"
#include "TabsFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QTabBar>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <optional>

using namespace qelmora;
using platform::Answer;

TEST(DocumentTabsControllerTest, TabNamingAndClosingScript) {
    Folder dir;
    Editor e(dir);
    EXPECT_EQ(e.names(), "New0");
    e.tabs.New1Click();
    e.tabs.New1Click();
    EXPECT_EQ(e.names(), "New0 New1 New2");
    e.tabs.SwitchTab(1, true);
    EXPECT_TRUE(e.tabs.CloseTab());
    EXPECT_EQ(e.names(), "New0 New2");
    EXPECT_EQ(e.tabs.CurTab(), 1);  // the neighbour that moved into its place
    // The new number follows the last unsaved tab in the bar, not the lowest free one: after New2
    // comes New3, although New1 is free again.
    e.tabs.New1Click();
    EXPECT_EQ(e.names(), "New0 New2 New3");
    EXPECT_TRUE(e.tabs.CloseTab());  // the last tab: the one before it becomes current
    EXPECT_EQ(e.tabs.CurTab(), 1);
    EXPECT_TRUE(e.tabs.CloseTab());
    EXPECT_TRUE(e.tabs.CloseTab());
    EXPECT_EQ(e.names(), "New0");  // closing the only tab leaves a fresh one
    // None of these tabs was edited, so no close had a reason to ask.
    EXPECT_TRUE(e.prompts.shown.empty());
}

TEST(DocumentTabsControllerTest, SixtyFourTabsAreFull) {
    Folder dir;
    Write(dir / "a.bas", "A");
    Editor e(dir);
    while (!e.tabs.tabs().full()) e.tabs.New1Click();
    EXPECT_EQ(e.bar.count(), 64);
    // With text on the clipboard, Paste as new has something to paste, so that no tab appears is
    // due to the full bar alone.
    QApplication::clipboard()->setText("x");
    e.tabs.New1Click();
    e.tabs.Pasteasnew1Click();
    e.tabs.Open1Click();
    EXPECT_EQ(e.bar.count(), 64);
    EXPECT_EQ(e.tabs.tabs().count(), 64);
    EXPECT_TRUE(e.prompts.shown.empty());  // not even the open dialog
    // A file that arrives finds no room: that is said, with its name.
    e.tabs.WMDropFiles({dir / "a.bas"});
    EXPECT_EQ(e.tabs.tabs().count(), 64);
    ASSERT_EQ(e.prompts.shown.size(), 1u);
    EXPECT_EQ(e.prompts.shown[0].text, "1 file was not opened: 64 tabs are open, the most the editor holds. "
                                       "Close some tabs and open it again.\n" + dir / "a.bas");
}

TEST(DocumentTabsControllerTest, FilesBeyondTheSixtyFourthTabAreCountedAndNamed) {
    Folder dir;
    std::vector<std::string> names;
    for (int i = 0; i < 70; ++i) {
        names.push_back(dir / ("f" + std::to_string(i) + ".bas"));
        Write(names.back(), std::to_string(i) + "\r\n");
    }
    Editor e(dir);  // New0 takes one tab
    e.tabs.WMDropFiles(names);
    EXPECT_EQ(e.tabs.tabs().count(), 64);
    // New0 holds index 0, so f0 to f62 fill indexes 1 to 63. The other seven, f63 to f69, go into
    // the notice in the order they were dropped.
    EXPECT_EQ(e.tabs.tabs().at(63).path, names[62]);
    ASSERT_EQ(e.prompts.shown.size(), 1u);
    const platform::ScriptedPrompts::Shown& notice = e.prompts.shown[0];
    EXPECT_EQ(notice.caption, "open");
    EXPECT_EQ(notice.style.icon, platform::Icon::Warning);
    std::string expected = "7 files were not opened: 64 tabs are open, the most the editor holds. "
                           "Close some tabs and open them again.";
    for (int i = 63; i < 70; ++i) expected += "\n" + names[size_t(i)];
    EXPECT_EQ(notice.text, expected);

    // A long list is cut, with what is left counted.
    std::vector<std::string> many(25, names[0] + "x");
    for (size_t i = 0; i < many.size(); ++i) many[i] += std::to_string(i);
    // The files have to exist, since a dropped name without a file is skipped silently and would
    // not be counted.
    for (const std::string& name : many) Write(name, "x");
    e.tabs.WMDropFiles(many);
    ASSERT_EQ(e.prompts.shown.size(), 2u);
    const std::string& cut = e.prompts.shown[1].text;
    EXPECT_NE(cut.find("25 files were not opened"), std::string::npos);
    // The first twenty names, 0 to 19, are listed and the remaining five only counted, so the name
    // with index 20 must not appear.
    EXPECT_NE(cut.find("\n" + many[19] + "\n... and 5 more"), std::string::npos) << cut;
    EXPECT_EQ(cut.find(many[20]), std::string::npos);
}

TEST(DocumentTabsControllerTest, AFileATabHoldsIsShownByAnyPath) {
    Folder dir;
    std::filesystem::create_directory(dir.path() / "src");
    Write(dir / "src/a.bas", "1 A\r\n");
    std::filesystem::create_symlink("src/a.bas", dir / "link.bas");
    // A hard link is a second name with no path leading back to the first, so comparing resolved
    // paths cannot match it; the file itself has to be recognised.
    std::filesystem::create_hard_link(dir / "src/a.bas", dir / "hard.bas");
    std::filesystem::create_symlink("src", dir / "srclink");
    struct Row {
        const char* name;
        std::string path;
        std::function<void(Editor&, const std::string&)> open;
    };
    auto drop = [](Editor& e, const std::string& p) { e.tabs.WMDropFiles({p}); };
    auto open = [](Editor& e, const std::string& p) { e.tabs.openDocument(p, false); };
    auto dialog = [](Editor& e, const std::string& p) {
        // The path is handed to the scripted dialog before the click, because Open1Click asks for
        // it during the call.
        e.prompts.values = {p};
        e.tabs.Open1Click();
    };
    const Row rows[] = {
        {"the same path, handed over", dir / "src/a.bas", drop},
        {"a symbolic link to it, opened", dir / "link.bas", open},
        {"a hard link to it, from the Open dialog", dir / "hard.bas", dialog},
        {"its folder by a link and \"..\"", dir / "srclink/../src/./a.bas", drop},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Editor e(dir);
        e.tabs.openDocument(dir / "src/a.bas", true);
        // The edit stays unsaved, so the memo tells a tab that was merely shown from one that was
        // read again, which would hold "1 A" alone. It also leaves the file on disk unchanged for
        // the next row.
        e.memo.setSelText("edited ");
        e.tabs.New1Click();
        row.open(e, row.path);
        EXPECT_EQ(e.names(), "New0 a.bas New1");
        EXPECT_EQ(e.tabs.CurTab(), 1);
        EXPECT_EQ(e.memo.text(), "edited 1 A\r\n");  // the tab as it was, not read again
        EXPECT_TRUE(e.tabs.current().modified);
        // The Open dialog is itself recorded as a prompt, so the list may not be empty; only
        // message boxes are ruled out.
        for (const auto& shown : e.prompts.shown) EXPECT_NE(shown.kind, "message") << shown.text;
    }
}

// Two tabs on one file would each overwrite what the other saved. The refusal has to come before
// anything is written, and the tab that asked must remain an unsaved document.
TEST(DocumentTabsControllerTest, SaveAsOntoAFileAnotherTabHoldsIsRefused) {
    Folder dir;
    Write(dir / "a.bas", "1 A\r\n");
    Editor e(dir);
    e.tabs.openDocument(dir / "a.bas", true);
    e.memo.setSelText("kept ");
    e.tabs.New1Click();
    e.memo.setSelText("other");
    e.prompts.values = {dir / "a.bas"};
    EXPECT_FALSE(e.tabs.SaveTabAs());
    EXPECT_EQ(Read(dir / "a.bas"), "1 A\r\n");
    ASSERT_EQ(e.prompts.shown.size(), 2u);  // the dialog, then why
    EXPECT_EQ(e.prompts.shown[1].text, "failed\n" + dir / "a.bas" +
                                            "\nis open in another tab. Save it there, or close that tab first.");
    EXPECT_EQ(e.prompts.shown[1].style.icon, platform::Icon::Stop);
    EXPECT_TRUE(e.tabs.current().unsaved);
}

TEST(DocumentTabsControllerTest, LoadFailuresNameEachFileAndTheReasonWithAStopIcon) {
    Folder dir;
    ASSERT_EQ(mkfifo((dir / "pipe.bas").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.path() / "folder");
    Write(dir / "ok.bas", "1\r\n");
    Editor e(dir);
    // The good file stands between the bad ones, which shows that a failure does not stop the
    // files after it. The reasons are collected in argument order and shown once at the end.
    e.tabs.openDocuments({dir / "missing.bas", dir / "pipe.bas", dir / "ok.bas", dir / "folder"}, false);
    EXPECT_EQ(e.names(), "New0 ok.bas");
    ASSERT_EQ(e.prompts.shown.size(), 1u);  // one message for the lot
    EXPECT_EQ(e.prompts.shown[0].text, "failed\n" + dir / "missing.bas" + ": No such file or directory\n" +
                                           dir / "pipe.bas" + ": it is a FIFO (named pipe)\n" + dir / "folder" +
                                           ": it is a folder");
    EXPECT_EQ(e.prompts.shown[0].caption, "open");
    EXPECT_EQ(e.prompts.shown[0].style.icon, platform::Icon::Stop);
}

// The files of the command line, the first of which fails: no empty tab stays beside
// those that opened; when none opened, the empty tab is the window's one tab.
TEST(DocumentTabsControllerTest, AFailedFirstFileAtStartLeavesNoEmptyTab) {
    Folder dir;
    Write(dir / "ok.bas", "1 A\r\n");
    Write(dir / "two.bas", "2 B\r\n");
    struct Row {
        const char* name;
        std::vector<std::string> files;
        std::string tabs;
        std::string shown;
    } rows[] = {
        {"the first fails", {dir / "missing.bas", dir / "ok.bas", dir / "two.bas"}, "ok.bas two.bas", "2 B\r\n"},
        {"all fail", {dir / "missing.bas", dir / "gone.bas"}, "New0", ""},
        {"a later one fails", {dir / "ok.bas", dir / "missing.bas"}, "ok.bas", "1 A\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A default Editor keeps its New0 beside the files it opens, as other tests here expect.
        // With the last argument false there is no such tab to keep, as at program start.
        Editor e(dir, false, false);
        e.tabs.openDocuments(row.files, false);
        EXPECT_EQ(e.names(), row.tabs);
        EXPECT_EQ(e.tabs.tabs().count(), e.bar.count());
        // The last file that opened is the current one: in the first row that is two.bas at index
        // 1, whose text the memo shows.
        EXPECT_EQ(e.bar.currentIndex(), e.bar.count() - 1);
        EXPECT_EQ(e.memo.text(), row.shown);
        ASSERT_EQ(e.prompts.shown.size(), 1u);
        EXPECT_EQ(e.prompts.shown[0].caption, "open");
    }
}

TEST(DocumentTabsControllerTest, QuestionsAndFailuresCarryTheirIcons) {
    Folder dir;
    Write(dir / "a.bas", "1\r\n");
    Editor e(dir);
    e.tabs.openDocument(dir / "a.bas", true);
    e.memo.setSelText("x");
    e.prompts.answers = {Answer::Cancel};
    EXPECT_FALSE(e.tabs.CloseTab());
    {
        // Under a limit of 0 the save cannot write its data and fails. The block confines the
        // limit to this one save.
        FileSizeLimit limit(0);
        EXPECT_FALSE(e.tabs.SaveCurrentTab());
    }
    ASSERT_EQ(e.prompts.shown.size(), 2u);
    EXPECT_EQ(e.prompts.shown[0].caption, "Confirm");
    EXPECT_EQ(e.prompts.shown[0].style.icon, platform::Icon::Question);
    EXPECT_EQ(e.prompts.shown[1].caption, "Save");
    EXPECT_EQ(e.prompts.shown[1].style.icon, platform::Icon::Stop);
    EXPECT_NE(e.prompts.shown[1].text.find(dir / "a.bas"), std::string::npos);
}

TEST(DocumentTabsControllerTest, WhatALoadLostAndAReadOnlyFileStayMarkedOnTheirTab) {
    Folder dir;
    // The length is given because the literal holds a NUL, at which a plain conversion to
    // std::string would stop after "ab".
    Write(dir / "n.txt", std::string("ab\0cd\r\n", 7));
    Write(dir / "ro.bas", "1\r\n");
    chmod((dir / "ro.bas").c_str(), 0444);
    Write(dir / "plain.bas", "1\r\n");
    Editor e(dir);
    // The starting text is one the controller would not send, so an empty note further down proves
    // that the signal came with an empty string.
    QString note = "none yet";
    QObject::connect(&e.tabs, &DocumentTabsController::noteShown, [&note](const QString& n) { note = n; });
    e.tabs.openDocuments({dir / "n.txt", dir / "ro.bas", dir / "plain.bas"}, true);
    EXPECT_EQ(e.names(), "New0 ! n.txt ro.bas (read-only) plain.bas");
    // The last file, plain.bas, is current after the load and has nothing to report, so its empty
    // note is the one that stays.
    EXPECT_EQ(note, "");
    EXPECT_EQ(e.bar.tabToolTip(1).toStdString(),
              dir / "n.txt" + "\nOnly 2 of 7 bytes could be read when this file was opened (the text ends at a NUL byte).");
    e.tabs.SwitchTab(1, true);
    EXPECT_EQ(note.toStdString(), "Only 2 of 7 bytes could be read when this file was opened (the text ends at a NUL byte).");
    e.tabs.SwitchTab(2, true);
    EXPECT_NE(note.indexOf("read-only"), -1);
    e.tabs.SwitchTab(1, true);
    // Part of this file was lost in loading, so its first save asks; without Yes the file would
    // not be written and the mark would remain.
    e.prompts.answers = {Answer::Yes};
    ASSERT_TRUE(e.tabs.SaveCurrentTab());  // the save clears the mark
    EXPECT_EQ(note, "");
    EXPECT_EQ(e.names(), "New0 n.txt ro.bas (read-only) plain.bas");
    EXPECT_EQ(e.bar.tabToolTip(1).toStdString(), dir / "n.txt");
}

TEST(DocumentTabsControllerTest, SwitchingTabsRestoresSelectionAndFirstLine) {
    Folder dir;
    Editor e(dir);
    // The first visible line depends on a laid-out viewport, which a widget that was never shown
    // may not have.
    e.memo.show();
    std::string text;
    // Each line holds a two-byte cell, so byte offsets and character counts drift apart further
    // with every line.
    for (int i = 0; i < 300; ++i) text += "line \x82\xa0 " + std::to_string(i) + "\r\n";
    e.memo.setSelText(text);
    e.memo.setSelStart(40);
    e.memo.setSelLength(7);
    e.memo.setFirstVisibleLine(120);
    e.tabs.New1Click();
    e.memo.setSelText("other");
    e.tabs.Back1Click();
    EXPECT_EQ(e.memo.text(), text);
    EXPECT_EQ(e.memo.selStart(), 40);
    EXPECT_EQ(e.memo.selLength(), 7);
    EXPECT_EQ(e.memo.firstVisibleLine(), 120);
    e.tabs.Next1Click();
    EXPECT_EQ(e.memo.text(), "other");
    e.tabs.Next1Click();  // after the last tab comes the first
    EXPECT_EQ(e.tabs.CurTab(), 0);
}

// Each tab is made and left in a state of its own; after every tab has been switched
// to and away from twice, each is found as it was left, its undo history included.
TEST(DocumentTabsControllerTest, EachTabKeepsItsTextUndoMarksAndPlaceAcrossSwitches) {
    // The rows end up as tabs 1 to 4 behind New0, in table order; the checks at the end rely on
    // that by using index i + 1.
    Folder dir;
    Write(dir / "cut.txt", std::string("ab\0cd\r\n", 7));
    Write(dir / "bytes.txt", "\x82\xa0\x80\xfd\xa0\r\n\x81");  // a stray lead and cells without Unicode
    // One line of 5000 characters wraps into several rows on screen, so a place inside it cannot
    // be kept as a line number alone.
    const std::string longLine = std::string(5000, 'x') + "\r\nend";
    Write(dir / "long.bas", longLine);
    Editor e(dir);
    e.memo.show();
    struct Row {
        const char* name;
        std::function<void()> make;  // with the tab just made and current
        std::string text;
        std::string caption;
        bool modified;
        int selStart, selLength;
        std::optional<std::string> afterUndo;  // none: nothing to undo
    };
    // The first row makes two insertions and expects undo to take back just the second, "REM ". A
    // load is no undo step, so rows that only open a file have nothing to undo. In the last row
    // the caret ends at 4502, after the two typed characters at 4500.
    const std::vector<Row> rows = {
        {"edited new document", [&] { e.memo.setSelText("10 PRINT"); e.memo.setSelStart(3); e.memo.setSelText("REM ");
             e.memo.setSelStart(2); e.memo.setSelLength(5); },
         "10 REM PRINT", "New1", true, 2, 5, "10 PRINT"},
        {"file cut at a NUL byte", [&] { e.tabs.openDocument(dir / "cut.txt", true); e.memo.setSelStart(1); },
         "ab", "! cut.txt", false, 1, 0, std::nullopt},
        {"bytes without Unicode", [&] { e.tabs.openDocument(dir / "bytes.txt", true); e.memo.setSelStart(2);
             e.memo.setSelLength(3); },
         "\x82\xa0\x80\xfd\xa0\r\n\x81", "bytes.txt", false, 2, 3, std::nullopt},
        {"a line of several rows", [&] { e.tabs.openDocument(dir / "long.bas", true); e.memo.setSelStart(4500);
             e.memo.setSelText("yy"); },
         std::string(4500, 'x') + "yy" + std::string(500, 'x') + "\r\nend", "long.bas", true, 4502, 0, longLine},
    };
    for (const Row& row : rows) {
        // A file opens in a tab of its own: the new one stays empty and is closed.
        e.tabs.New1Click();
        // Comparing with this index afterwards tells whether the row typed into the new tab or
        // opened a file in another one.
        const int made = e.tabs.CurTab();
        row.make();
        if (e.tabs.CurTab() != made) {
            // Close1Click closes the current tab, so the empty one has to be made current first.
            // Afterwards the opened file is the last tab and is selected again for the next round.
            e.tabs.SwitchTab(made, true);
            e.tabs.Close1Click();
            e.tabs.SwitchTab(e.tabs.tabs().count() - 1, true);
        }
    }
    // With New0 and four rows there are five tabs, so ten steps go round twice and end at the tab
    // where they began.
    for (int i = 0; i < 2 * e.tabs.tabs().count(); ++i) e.tabs.Next1Click();
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        e.tabs.SwitchTab(int(i) + 1, true);
        EXPECT_EQ(e.memo.text(), row.text);
        EXPECT_EQ(e.bar.tabText(int(i) + 1).toStdString(), row.caption);
        EXPECT_EQ(e.tabs.current().modified, row.modified);
        EXPECT_EQ(e.memo.selStart(), row.selStart);
        EXPECT_EQ(e.memo.selLength(), row.selLength);
        EXPECT_EQ(e.memo.document()->isUndoAvailable(), row.afterUndo.has_value());
        if (!row.afterUndo) continue;
        e.memo.undo();
        EXPECT_EQ(e.memo.text(), *row.afterUndo);
        // Redo has to work as well: both directions of the history must have survived the
        // switches, not just the newest undo step.
        e.memo.redo();
        EXPECT_EQ(e.memo.text(), row.text);
    }
}

TEST(DocumentTabsControllerTest, ReorderingMovesTheEntriesWithTheirTabs) {
    Folder dir;
    Editor e(dir);
    e.tabs.New1Click();
    e.memo.setSelText("one");
    // The move is made on the bar itself, as dragging a tab does. The controller's list has to
    // follow, or index 0 would still mean New0's document.
    e.bar.moveTab(1, 0);
    EXPECT_EQ(e.names(), "New1 New0");
    EXPECT_EQ(e.tabs.CurTab(), 0);
    EXPECT_EQ(e.tabs.current().path, "New1");
    e.tabs.New1Click();  // the last unsaved tab in order is New0 now
    EXPECT_EQ(e.names(), "New1 New0 New1");
    // Two tabs are called New1 by now, so the text, not the name, shows that index 0 is still the
    // one that was moved.
    e.tabs.SwitchTab(0, true);
    EXPECT_EQ(e.memo.text(), "one");
}

TEST(DocumentTabsControllerTest, SaveThroughALinkAndInAReadOnlyFolder) {
    Folder dir;
    std::filesystem::create_directory(dir.path() / "src");
    Write(dir / "src/a.bas", "old\r\n");
    std::filesystem::create_symlink("src/a.bas", dir / "link.bas");
    Editor e(dir);
    e.tabs.openDocument(dir / "link.bas", true);
    e.memo.setSelText("new ");
    // A read-only folder stops a rename, not the writable file in it (root ignores it).
    chmod((dir.path() / "src").c_str(), 0500);
    EXPECT_TRUE(e.tabs.SaveCurrentTab());
    // Write permission comes back before anything needs to create or delete entries in this folder
    // again.
    chmod((dir.path() / "src").c_str(), 0700);
    EXPECT_EQ(Read(dir / "src/a.bas"), "new old\r\n");
    // Replacing the opened path itself would have turned the link into a plain file and left
    // src/a.bas with its old text.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.bas"));
    EXPECT_FALSE(e.tabs.current().modified);
}

TEST(DocumentTabsControllerTest, FailedSaveShowsWhyAndChangesNothing) {
    Folder dir;
    const std::string path = dir / "a.bas";
    Write(path, "old\r\n");
    Editor e(dir);
    e.tabs.openDocument(path, true);
    e.memo.setSelText("new ");
    {
        FileSizeLimit limit(0);
        EXPECT_FALSE(e.tabs.SaveCurrentTab());
    }
    EXPECT_EQ(Read(path), "old\r\n");
    EXPECT_TRUE(e.tabs.current().modified);
    ASSERT_EQ(e.prompts.shown.size(), 1u);
    EXPECT_EQ(e.prompts.shown[0].caption, "Save");
    // Only the start is compared, because the rest carries the path and the reason for the
    // failure.
    EXPECT_EQ(e.prompts.shown[0].text.rfind("failed\n", 0), 0u);
    // Closing it asks; Yes tries to save, fails, and the tab stays.
    e.prompts.answers = {Answer::Yes};
    // This limit lasts to the end of the test, so the save that the Yes sets off while closing
    // fails too.
    FileSizeLimit limit(0);
    EXPECT_FALSE(e.tabs.CloseTab());
    // New0 and a.bas are both still there: a failed save must not lose the tab that holds the only
    // copy of the edit.
    EXPECT_EQ(e.bar.count(), 2);
}

TEST(DocumentTabsControllerTest, SavesWithTheTabsEncodingAndLineEnds) {
    Folder dir;
    Write(dir / "e.txt", "\xa4\xa2\xa4\xa4\n");  // EUC-JP, LF
    Editor e(dir);
    e.tabs.openDocument(dir / "e.txt", true);
    EXPECT_EQ(e.tabs.current().encoding, "EUC");
    // The same two kana in the memo's form: Shift_JIS bytes, with the file's LF turned into CR LF.
    EXPECT_EQ(e.memo.text(), "\x82\xa0\x82\xa2\r\n");
    e.memo.setSelText("A");
    ASSERT_TRUE(e.tabs.SaveCurrentTab());
    EXPECT_EQ(Read(dir / "e.txt"), "A\xa4\xa2\xa4\xa4\n");  // RetcodeEUC is "Unix"
    // Changes the encoding the tab will be saved in and leaves the text alone. The line ends
    // follow the new encoding's setting, so LF becomes CR LF in the next save.
    e.tabs.mnKnj1Click("UTF8");
    // The caret stayed behind the "A" across the save, hence "AB" in the file.
    e.memo.setSelText("B");
    ASSERT_TRUE(e.tabs.SaveCurrentTab());
    EXPECT_EQ(Read(dir / "e.txt"), "AB\xe3\x81\x82\xe3\x81\x84\r\n");  // RetcodeUTF8 is "Win"
    EXPECT_FALSE(e.tabs.current().modified);
}

TEST(DocumentTabsControllerTest, LossyLoadAsksBeforeTheFirstSave) {
    Folder dir;
    Write(dir / "n.txt", std::string("ab\0cd\r\n", 7));
    Editor e(dir);
    e.tabs.openDocument(dir / "n.txt", true);
    EXPECT_EQ(e.memo.text(), "ab");
    // No is tried first, while the file still has its seven bytes; the Yes after it cuts the file
    // to the two that were loaded.
    e.prompts.answers = {Answer::No};
    EXPECT_FALSE(e.tabs.SaveCurrentTab());
    EXPECT_EQ(Read(dir / "n.txt"), std::string("ab\0cd\r\n", 7));
    e.prompts.answers = {Answer::Yes};
    EXPECT_TRUE(e.tabs.SaveCurrentTab());
    EXPECT_EQ(Read(dir / "n.txt"), "ab");
    const size_t asked = e.prompts.shown.size();
    EXPECT_TRUE(e.tabs.SaveCurrentTab());  // only the first save asks
    EXPECT_EQ(e.prompts.shown.size(), asked);
}

TEST(DocumentTabsControllerTest, SaveIntoAnEncodingThatCannotHoldTheTextAsks) {
    Folder dir;
    Write(dir / "s.txt", "a\x82\xa0\r\n");
    Editor e(dir);
    e.tabs.openDocument(dir / "s.txt", true);
    // At the start of the text the lead byte would pair with the "a" (0x61 is a valid trail byte)
    // and form a proper cell. At the end nothing follows it.
    e.memo.setSelStart(int(e.memo.text().size()));
    e.memo.setSelText("\x82");  // a lead byte alone has no form in UTF-8
    e.tabs.mnKnj1Click("UTF8");
    EXPECT_FALSE(e.tabs.SaveCurrentTab());  // no answer given: Enter on the default
    ASSERT_EQ(e.prompts.shown.size(), 1u);
    EXPECT_EQ(e.prompts.shown[0].style.defaultAnswer, Answer::No);
    EXPECT_EQ(e.prompts.shown[0].style.icon, platform::Icon::Warning);
    EXPECT_EQ(Read(dir / "s.txt"), "a\x82\xa0\r\n");
    EXPECT_TRUE(e.tabs.current().modified);
}

TEST(DocumentTabsControllerTest, SaveAsFollowsTheFileDirectiveOnlyInsideProjects) {
    Folder dir;  // without a projects folder: the save makes it
    Editor e(dir);
    // The name in the directive ends at the semicolon, so the target is demo.bas in the projects
    // folder and "more" is no part of it.
    e.memo.setSelText("' file=demo.bas; more\r\n10 END\r\n");
    ASSERT_TRUE(e.tabs.SaveCurrentTab());
    EXPECT_TRUE(e.prompts.shown.empty());  // no dialog
    EXPECT_EQ(Read(dir / "projects/demo.bas"), "' file=demo.bas; more\r\n10 END\r\n");
    EXPECT_EQ(e.names(), "demo.bas");
    EXPECT_FALSE(e.tabs.current().unsaved);

    e.tabs.New1Click();
    // The ".." would lead out of the projects folder, so nothing is written and a prompt captioned
    // "file" appears.
    e.memo.setSelText("' file=../qelmora.ini\r\n");
    EXPECT_FALSE(e.tabs.SaveCurrentTab());
    EXPECT_FALSE(std::filesystem::exists(dir / "qelmora.ini"));
    EXPECT_EQ(e.prompts.shown.back().caption, "file");

    e.tabs.New1Click();
    // An absolute path is not followed either. It merely becomes the name the save dialog starts
    // with, and the cancelled dialog leaves no file.
    e.memo.setSelText("' file=" + (dir / "abs.bas") + "\r\n");
    e.prompts.values = {std::nullopt};  // the dialog is cancelled
    EXPECT_FALSE(e.tabs.SaveCurrentTab());
    EXPECT_EQ(e.prompts.shown.back().kind, "save");
    EXPECT_EQ(e.prompts.shown.back().text, dir / "abs.bas");  // only proposed
    EXPECT_FALSE(std::filesystem::exists(dir / "abs.bas"));

    // The first tab's directive names demo.bas again, which the first save created, so Save As has
    // to ask before it writes over it.
    e.tabs.SwitchTab(0, true);
    e.prompts.answers = {Answer::Cancel};
    EXPECT_FALSE(e.tabs.SaveTabAs());  // the target exists: "Overwrite?"
    EXPECT_EQ(e.prompts.shown.back().text, "Overwrite?");
}

TEST(DocumentTabsControllerTest, SaveAsWithADialogAddsTheDefaultExtension) {
    Folder dir;
    Editor e(dir);
    e.memo.setSelText("10 PRINT\r\n");
    e.prompts.values = {dir / "prog"};
    ASSERT_TRUE(e.tabs.SaveCurrentTab());
    EXPECT_EQ(Read(dir / "prog.bas"), "10 PRINT\r\n");
    EXPECT_EQ(e.names(), "prog.bas");
    // An unsaved document proposes no name, in the projects folder when nothing was
    // opened or saved yet (not the folder the editor happened to be started in).
    EXPECT_EQ(e.prompts.shown.back().text, dir / "projects");
    e.tabs.New1Click();
    // No path is scripted for this dialog and the result is not checked; only the folder it
    // proposes matters here.
    e.tabs.SaveCurrentTab();
    EXPECT_EQ(e.prompts.shown.back().text, dir.path().string());  // where prog.bas went
}

namespace {

// A save dialog that returns the typed name as it is unless told the default
// extension, as the real one does; it records what it was told.
class DialogThatChecks : public platform::ScriptedPrompts {
public:
    // Notes the extension and leaves the rest to the scripted dialog, so values and shown work
    // here as in the other tests.
    std::optional<std::string> saveFile(const std::string& caption, const std::string& path,
                                        const std::string& filter, const std::string& defaultExtension) override {
        extensions.push_back(defaultExtension);
        return ScriptedPrompts::saveFile(caption, path, filter, defaultExtension);
    }
    // One entry for each call, in order. Comparing the whole list therefore shows both that "bas"
    // was passed and that the dialog opened just once.
    std::vector<std::string> extensions;
};

}  // namespace

TEST(DocumentTabsControllerTest, SaveAsOntoAnExistingNameIsTheDialogsQuestion) {
    Folder dir;
    Write(dir / "foo.bas", "keep\r\n");
    Write(dir / "foo", "plain\r\n");
    // The controller is put together by hand because it needs this dialog class. The objects it is
    // given are declared before it and so outlive it.
    SjisTextEdit memo;
    QTabBar bar;
    DialogThatChecks prompts;
    platform::SettingsList settings;
    DocumentTabsController tabs(&memo, &bar, prompts, settings, dir.appDir(), false);
    // A controller built directly gets its first tab here, so that the memo's text belongs to a
    // document that can be saved.
    tabs.AddTab("");
    memo.setSelText("10 END\r\n");
    // The dialog has asked about "foo.bas" and the user answered Yes: the file written
    // is the one the dialog named, with no ".bas" added behind its back.
    prompts.values = {dir / "foo"};
    ASSERT_TRUE(tabs.SaveCurrentTab());
    EXPECT_EQ(prompts.extensions, std::vector<std::string>{"bas"});
    // Both foo and foo.bas existed, so the two contents show which one was written and that the
    // other was left alone.
    EXPECT_EQ(Read(dir / "foo.bas"), "10 END\r\n");
    EXPECT_EQ(Read(dir / "foo"), "plain\r\n");
}

TEST(DocumentTabsControllerTest, BackupCopiesTheFileOnDisk) {
    Folder dir;
    Write(dir / "prog.bas", "disk\r\n");
    Editor e(dir);
    e.tabs.Backup1Click();
    EXPECT_EQ(e.prompts.shown.back().text, "The original file is not saved.");
    e.tabs.openDocument(dir / "prog.bas", true);
    e.memo.setSelText("edited ");
    // The last letter of the extension becomes "~", and a number is added once that name is taken.
    // The order matters: each round finds the backups of the rounds before. The copies hold "disk"
    // without the edit, since they come from the file and not the memo.
    for (const char* name : {"prog.ba~", "prog.ba~0", "prog.ba~1"}) {
        e.tabs.Backup1Click();
        EXPECT_EQ(e.prompts.shown.back().text, std::string("Copyed to ") + name + ".");
        EXPECT_EQ(Read(dir / name), "disk\r\n");
    }
}

TEST(DocumentTabsControllerTest, RecoverReloadsAndAFailedRecoverKeepsTheTab) {
    Folder dir;
    Write(dir / "u.txt", "\xe3\x81\x82\r\n");  // UTF-8
    Editor e(dir);
    e.tabs.openDocument(dir / "u.txt", true);
    EXPECT_EQ(e.tabs.current().encoding, "UTF8");
    // This sets the encoding only; the text changes when N11Click reads the file again with it.
    e.tabs.mnKnj1Click("SJIS");
    e.memo.setSelText("x");
    e.prompts.answers = {Answer::Yes};
    e.tabs.N11Click();
    EXPECT_EQ(e.memo.text(), "\xe3\x81\x82\r\n");  // the raw bytes, read as Shift_JIS
    EXPECT_FALSE(e.tabs.current().modified);

    std::filesystem::remove(dir / "u.txt");
    // The unsaved edit is what a failed reload could lose, so the file is read before the tab
    // gives up its text.
    e.memo.setSelText("keep ");
    e.prompts.answers = {Answer::Yes};
    e.tabs.N11Click();
    EXPECT_EQ(e.prompts.shown.back().text, "failed\n" + dir / "u.txt" + ": No such file or directory");
    EXPECT_EQ(e.bar.count(), 2);
    EXPECT_EQ(e.memo.text().rfind("keep ", 0), 0u);
}

TEST(DocumentTabsControllerTest, DroppedNamesOpenOnlyExistingFiles) {
    Folder dir;
    Write(dir / "a.bas", "A\r\n");
    std::filesystem::create_directories(dir.path() / "folder");
    const std::string longName = dir / (std::string(200, 'l') + ".bas");
    Write(longName, "L\r\n");
    Editor e(dir);
    // A drop passes over the folder and the missing name without a message, whereas openDocuments
    // reports both.
    e.tabs.WMDropFiles({dir / "a.bas", dir / "folder", dir / "missing.bas", longName});
    // The caption carries the whole long name, 204 characters with its extension, not a shortened
    // one.
    EXPECT_EQ(e.names(), "New0 a.bas " + std::string(200, 'l') + ".bas");
    EXPECT_EQ(e.memo.text(), "L\r\n");
    EXPECT_TRUE(e.prompts.shown.empty());
}

TEST(DocumentTabsControllerTest, ShiftJisOnlyModeKeepsBytesAsTheyAre) {
    Folder dir;
    // The first three bytes are a UTF-8 kana, but in this mode they stay three bytes of Shift_JIS
    // text.
    const std::string bytes = "\xe3\x81\x82 \x80\xff\r\n";
    Write(dir / "raw.txt", bytes);
    Editor e(dir, true);
    e.tabs.openDocument(dir / "raw.txt", true);
    EXPECT_EQ(e.tabs.current().encoding, "SJIS");
    EXPECT_EQ(e.memo.text(), bytes);
    e.memo.setSelText("");
    // Marks the tab modified although its text is unchanged, so what the save writes can be
    // compared with the original byte for byte.
    e.tabs.MarkTabModified();
    ASSERT_TRUE(e.tabs.SaveCurrentTab());
    EXPECT_EQ(Read(dir / "raw.txt"), bytes);
}

TEST(DocumentTabsControllerTest, EveryShiftJisCellOpensAndSavesUnchanged) {
    Folder dir;
    // Bytes that form no two-byte cell come first; the 0x81 is a lead byte with a line end where
    // its trail byte should be.
    std::string bytes = "\x80\xa0\xfd\xfe\xff\x81\r\n";
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        // 0xA0 to 0xDF stand alone in Shift_JIS and lead no cell. That leaves 60 lead bytes with
        // 188 trail bytes each, 11280 cells in all.
        if (lead > 0x9F && lead < 0xE0) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail)
            if (trail != 0x7F) bytes += {char(lead), char(trail)};
        bytes += "\r\n";
    }
    Write(dir / "cells.txt", bytes);
    Editor e(dir);
    e.tabs.openDocument(dir / "cells.txt", true);
    e.tabs.MarkTabModified();
    ASSERT_TRUE(e.tabs.SaveCurrentTab());
    // Compared inside EXPECT_TRUE, so a mismatch does not print some 22 KB of raw bytes twice.
    EXPECT_TRUE(Read(dir / "cells.txt") == bytes);
}

TEST(DocumentTabsControllerTest, HalfwidthKatakanaInJisKeepTheirSetOrAreFoldedAfterAsking) {
    Folder dir;
    const std::string jis = "\x1b(I9^0Q\x1b(B\r\n";  // ｹﾞｰﾑ under ESC ( I
    Write(dir / "j.txt", jis);
    Editor e(dir);
    e.tabs.openDocument(dir / "j.txt", true);
    EXPECT_EQ(e.tabs.current().encoding, "JIS");
    // The katakana in the escaped set are seven-bit; each gets its high bit in Shift_JIS, as 0x39
    // becomes 0xB9 and 0x5E becomes 0xDE.
    EXPECT_EQ(e.memo.text(), "\xb9\xde\xb0\xd1\r\n");
    // The file ends its line with CR LF, so the JIS setting has to ask for the same before the
    // saved bytes can match.
    e.settings.setValue("RetcodeJIS", "Win");
    ASSERT_TRUE(e.tabs.SaveCurrentTab());
    EXPECT_EQ(Read(dir / "j.txt"), jis);
    EXPECT_TRUE(e.prompts.shown.empty());

    Write(dir / "s.txt", "\xb9\xde\xb0\xd1\r\n");  // the same in Shift_JIS, saved as JIS
    // This text did not come from a JIS file with the half-width set, so saving it as JIS would
    // widen the katakana, and that is asked first.
    e.tabs.openDocument(dir / "s.txt", true);
    e.tabs.mnKnj1Click("JIS");
    e.prompts.answers = {Answer::No};
    EXPECT_FALSE(e.tabs.SaveCurrentTab());
    ASSERT_EQ(e.prompts.shown.size(), 1u);
    EXPECT_NE(e.prompts.shown[0].text.find("half-width katakana become full-width"), std::string::npos)
        << e.prompts.shown[0].text;
}

TEST(DocumentTabsControllerTest, APartialLoadSaysHowMuchWasReadAndItsSaveDefaultsToNo) {
    Folder dir;
    // Six bytes of text, two NULs and three more bytes make 11; the question has to give both 6
    // and 11.
    const std::string cut("10 A\r\n\0\0xyz", 11);
    Write(dir / "p.bas", cut);
    Editor e(dir);
    e.tabs.openDocument(dir / "p.bas", true);
    EXPECT_EQ(e.memo.text(), "10 A\r\n");
    e.memo.setSelText("1 ");
    EXPECT_FALSE(e.tabs.SaveCurrentTab());  // no answer given: Enter on the default
    ASSERT_FALSE(e.prompts.shown.empty());
    const platform::ScriptedPrompts::Shown& asked = e.prompts.shown.back();
    EXPECT_NE(asked.text.find("Only 6 of 11 bytes could be read"), std::string::npos) << asked.text;
    EXPECT_EQ(asked.style.defaultAnswer, Answer::No);
    EXPECT_EQ(Read(dir / "p.bas"), cut);
}

TEST(DocumentTabsControllerTest, ANamedPipeNeverBlocksAnyRoad) {
    Folder dir;
    // Opening a pipe for reading normally waits until someone opens it for writing. Nobody does
    // here, so a plain open would hang the test.
    ASSERT_EQ(mkfifo((dir / "pipe.bas").c_str(), 0600), 0);
    Editor e(dir);
    e.tabs.WMDropFiles({dir / "pipe.bas"});        // dropped or handed over: no file, skipped
    e.tabs.openDocument(dir / "pipe.bas", false);  // Open or the command line: "failed"
    EXPECT_EQ(e.names(), "New0");
    ASSERT_EQ(e.prompts.shown.size(), 1u);
    EXPECT_EQ(e.prompts.shown[0].text, "failed\n" + dir / "pipe.bas" + ": it is a FIFO (named pipe)");
}

// Each tab keeps its own file's spelling of the cells that two code points reach, across
// a switch to another tab and an edit; only a file that mixed two spellings of one cell
// asks at its first save, with No as the default.
TEST(DocumentTabsControllerTest, EachTabSavesItsFilesOwnSpellings) {
    Folder dir;
    // The length is explicit because the zero high bytes of CR and LF would end the string early.
    const std::string wave("\x1c\x30\x12\x22\xe5\x65\r\x00\n\x00", 10);  // 〜−日 CR LF, UTF-16LE
    const std::string tilde = "\xef\xbd\x9e\xef\xbc\x8d\xe6\x97\xa5\r\n";  // ～－日 CR LF, UTF-8
    Write(dir / "wave.txt", std::string("\xff\xfe") + wave);
    Write(dir / "tilde.txt", tilde);
    Editor e(dir);
    e.tabs.openDocument(dir / "wave.txt", true);
    // The wave dash and the full-width tilde become the same Shift_JIS cell, so the memo cannot
    // tell the two files apart; each tab has to remember its file's code point.
    e.tabs.openDocument(dir / "tilde.txt", true);
    e.tabs.Back1Click();
    e.memo.setSelText("\x81\x60");  // the wave dash cell, typed
    ASSERT_TRUE(e.tabs.SaveCurrentTab());
    // The typed cell takes this file's spelling, U+301C, and the text that was loaded returns
    // unchanged behind it.
    EXPECT_TRUE(Read(dir / "wave.txt") == "\x1c\x30" + wave);
    e.tabs.Next1Click();
    e.tabs.MarkTabModified();
    ASSERT_TRUE(e.tabs.SaveCurrentTab());
    EXPECT_TRUE(Read(dir / "tilde.txt") == tilde);
    EXPECT_TRUE(e.prompts.shown.empty());

    const std::string mixed = "\xe3\x80\x9c\xef\xbd\x9e\xe3\x80\x9c\r\n";  // 〜～〜
    Write(dir / "mixed.txt", mixed);
    e.tabs.openDocument(dir / "mixed.txt", true);
    // Nothing was typed: the mixture in the file is reason enough for the question, since one cell
    // can be written back in only one spelling.
    e.tabs.MarkTabModified();
    EXPECT_FALSE(e.tabs.SaveCurrentTab());  // no answer given: Enter on the default
    ASSERT_EQ(e.prompts.shown.size(), 1u);
    EXPECT_NE(e.prompts.shown[0].text.find("\xef\xbd\x9e (U+FF5E) becomes \xe3\x80\x9c (U+301C)"), std::string::npos)
        << e.prompts.shown[0].text;
    EXPECT_EQ(e.prompts.shown[0].style.defaultAnswer, Answer::No);
    EXPECT_EQ(Read(dir / "mixed.txt"), mixed);
    e.prompts.answers = {Answer::Yes};
    ASSERT_TRUE(e.tabs.SaveCurrentTab());
    // After the Yes, the middle character has taken the spelling of the other two, as the question
    // announced.
    EXPECT_EQ(Read(dir / "mixed.txt"), "\xe3\x80\x9c\xe3\x80\x9c\xe3\x80\x9c\r\n");
}

// ～ as iconv writes it from CP932 (JIS X 0212) comes back so; beside 〜 in JIS X
// 0208, which the editor keeps as the same cell, the first save asks.
TEST(DocumentTabsControllerTest, EucFormsComeBackOrTheFirstSaveAsks) {
    Folder dir;
    // The three bytes from 0x8F are a single character of the supplementary set between two ASCII
    // letters; writing it in the two-byte form would alter the file.
    const std::string kept = "x\x8f\xa2\xb7y\n";
    const std::string mixed = "\xa1\xc1\x8f\xa2\xb7\n";
    Write(dir / "kept.euc", kept);
    Write(dir / "mixed.euc", mixed);
    Editor e(dir);
    e.tabs.openDocument(dir / "kept.euc", true);
    // Reads the file again with the encoding named, so the result does not depend on what
    // detection makes of so few bytes.
    ASSERT_TRUE(e.tabs.LoadTabFile("EUC"));
    e.tabs.MarkTabModified();
    ASSERT_TRUE(e.tabs.SaveCurrentTab());
    EXPECT_EQ(Read(dir / "kept.euc"), kept);
    EXPECT_TRUE(e.prompts.shown.empty());
    e.tabs.openDocument(dir / "mixed.euc", true);
    ASSERT_TRUE(e.tabs.LoadTabFile("EUC"));
    // No answer is scripted, so the default No applies, the save is refused and the file keeps
    // both forms.
    EXPECT_FALSE(e.tabs.SaveCurrentTab());
    ASSERT_EQ(e.prompts.shown.size(), 1u);
    EXPECT_NE(e.prompts.shown[0].text.find("in two forms"), std::string::npos) << e.prompts.shown[0].text;
    EXPECT_EQ(e.prompts.shown[0].style.defaultAnswer, Answer::No);
    EXPECT_EQ(Read(dir / "mixed.euc"), mixed);
}
