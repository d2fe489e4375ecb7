/*
 * Builds real editor windows on test folders and drives them through menu items, keys, buttons and
 * close requests, then checks captions, texts, settings and the files left on disk. Settings and
 * source files are written before the window, since its constructor reads them. Scripted prompts
 * stand in for the user: they record what was shown and hand out prepared answers, so answers must
 * be set before the action that asks. Prompts and registry are declared ahead of the window
 * because it keeps using them until it is destroyed. Where a second start or the written settings
 * matter, an inner block ends the first window before the results are read.
 */
#include "TFrmQel1.h"

#include "AtomicFile.h"
#include "Directives.h"
#include "DocumentTabsController.h"
#include "FileSizeLimit.h"
#include "FindReplaceDialog.h"
#include "FrmCmd.h"
#include "KeyPanel.h"
#include "PerlScript.h"
#include "ProcessProbe.h"
#include "SearchCommands.h"
#include "SingleInstance.h"
#include "SjisTextEdit.h"
#include "TFrmOption.h"
#include "TFrmKeyas.h"
#include "TFrmPerl.h"
#include "TestDir.h"
#include "Toolchain.h"
#include "qt/WindowLink.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qelmora;
using platform::Answer;

namespace {

// An editor folder with its general word list, as the suite tree has it.
struct EditorDir : TestDir {
    // Without kouho.ini the start shows a message of its own, which would break the tests that
    // count prompts or expect none.
    EditorDir() { write("kouho.ini", "PRINT,print.htm\r\nLOCATE\r\n"); }
};

// The look keys, so that a hand-made settings file starts without "ini error".
const std::string kLook =
    "Color=0\r\nFCharSet=128\r\nFColor=16777215\r\nFName=IPAGothic\r\nFSize=12\r\nWrap=0\r\n"
    "Width=700\r\nHeight=800\r\nLeft=0\r\nTop=0\r\nVer=109\r\nListBoxY=17\r\n";

// A file's permission bits, or -1 when it is not there.
int ModeOf(const std::filesystem::path& file) {
    // Zeroed first, although stat fills it on success. The mask below drops the file type bits, so
    // a private regular file compares equal to plain 0600.
    struct stat st {};
    return stat(file.c_str(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// A text of 1.5 MB of the line, over the size written on workers.
std::string OverAMegabyteOf(const std::string& line) {
    // 3 << 19 is 1572864 bytes. Whole lines are appended, so the result ends with the line's own
    // break and may run over by less than one line. The line must not be empty, or the loop would
    // never end.
    std::string text;
    while (text.size() < (size_t(3) << 19)) text += line;
    return text;
}

// Calls action once the file holds a process id, from inside whatever loop runs. The
// owner ends the polling with itself, so a test that fails first leaves nothing behind.
void WhenPidWritten(QObject* owner, const std::filesystem::path& file, std::function<void(pid_t)> action) {
    // Parented to the owner: when the owner is destroyed the timer goes too, and with it the
    // connection and the captured action.
    auto* timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, [timer, file, action] {
        // Zero counts as "not written yet", and the timer simply tries again 20 ms later.
        pid_t pid = ReadPidFile(file);
        if (pid == 0) return;
        // Stopped before the action runs, because the action may close a window or enter another
        // event loop, where a further tick would call it twice. The timer is deleted later, not
        // here, as this code still runs inside its signal.
        timer->stop();
        timer->deleteLater();
        action(pid);
    });
    timer->start(20);
}

// A ".txt" file whose Run template is the given command, opened as the only tab.
void OpenWithRunTemplate(const EditorDir& dir, const std::string& templ) {
    // Only the files are written here; the caller must pass a.txt to the window's constructor. The
    // key is "Ext" followed by the extension, so ".txt" reads "Exttxt" as ".bas" reads "Extbas".
    dir.write("qelmora.ini", kLook + "Exttxt=" + templ + "\r\n");
    dir.write("a.txt", "text\r\n");
}

// Scripted answers, but a prompt also does what a real one's event loop allows: a
// second start hands its files over while it is open.
class PromptsWithHandOver : public platform::ScriptedPrompts {
public:
    // The hand-over comes before the scripted answer is taken, so the files arrive while the
    // question still stands open, as they would with a real user who has not clicked yet.
    platform::Answer message(const std::string& text, const std::string& caption, platform::Buttons buttons,
                             platform::MessageStyle style) override {
        handOverIfAsked(text);
        return ScriptedPrompts::message(text, caption, buttons, style);
    }
    std::optional<std::string> saveFile(const std::string& caption, const std::string& path,
                                        const std::string& filter, const std::string& defaultExtension) override {
        // A file dialog has no message text, so its caption is what the trigger is compared with.
        handOverIfAsked(caption);
        return ScriptedPrompts::saveFile(caption, path, filter, defaultExtension);
    }
    // During the first prompt whose text holds `trigger`, `file` is handed over.
    std::string trigger;
    std::filesystem::path file;
    // Borrowed, and null until the test sets it. It must be set before a prompt that matches the
    // trigger can open, as it is dereferenced there.
    const platform::WindowRegistry* registry = nullptr;
    // Tells when the hand-over has had its effect; polled from the prompt's event loop for up to
    // 10 seconds.
    std::function<bool()> delivered;
    // Limits the hand-over to one prompt, and lets a test prove that the expected prompt came at
    // all.
    bool handedOver = false;

private:
    void handOverIfAsked(const std::string& text) {
        // An empty trigger has to be ruled out by itself, because find would report an empty
        // string in any text.
        if (handedOver || trigger.empty() || text.find(trigger) == std::string::npos) return;
        // Set before the wait below, whose event loop may open a further prompt and come back into
        // this function.
        handedOver = true;
        // The path is absolute, so the working folder "/" has no influence. A failed ASSERT leaves
        // just this helper, and the prompt is still answered by the base class.
        ASSERT_TRUE(ForwardToRunningInstance(*registry, {file.string()}, "/"));
        // The prompt's own event loop runs while the user thinks.
        EXPECT_TRUE(QTest::qWaitFor(delivered, 10000));
    }
};

}  // namespace

// Checks that files arriving in the middle of a command are held back until it has finished.
// Otherwise the new tab could become current under the open question and the command would save or
// close the wrong text.
TEST(TFrmQel1Test, FilesHandedOverDuringAPromptWaitUntilItsCommandIsDone) {
    struct Row {
        const char* name;
        const char* trigger;           // the prompt during which B.bas arrives
        std::vector<Answer> answers;
        bool viaClose;                 // the prompt belongs to closing the window
        bool savesA;
    };
    // The trigger selects the prompt by a piece of its text or caption. The row "opened" also
    // decides A.bas's content below, and "Save as" decides that the window starts without a file.
    const Row rows[] = {
        {"the save question of a close, answered Yes", "save?", {Answer::Yes}, true, true},
        {"the save question of a close, answered No", "save?", {Answer::No}, true, false},
        {"the lossy-save question of Save", "opened", {Answer::Yes}, false, true},
        {"the Save as dialog of an unsaved text", "Save as", {}, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditorDir dir;
        TestDir runtime;
        dir.write("qelmora.ini", kLook);
        // A NUL cuts the load short, so the save asks first.
        const std::string oldA = std::string(row.trigger) == "opened" ? std::string("1 A\r\n\0rest", 10) : "1 A\r\n";
        // In the "opened" row these are 10 bytes: five of "1 A" with its break, the NUL, and
        // "rest". The length is given explicitly because a plain C string would stop at the NUL.
        // oldA is kept to tell afterwards whether A.bas was written.
        dir.write("A.bas", oldA);
        dir.write("B.bas", "1 B\n");  // LF: a save of it would make CR LF
        PromptsWithHandOver prompts;
        platform::WindowRegistry registry(runtime.path());
        // With no file on the command line the text has no path yet, so File/Save has to go
        // through the Save as dialog.
        const bool unsaved = std::string(row.trigger) == "Save as";
        TFrmQel1 window(dir.appDir(), prompts,
                        unsaved ? std::vector<std::string>{} : std::vector<std::string>{(dir / "A.bas").string()},
                        &registry);
        // Replacing the whole text marks the tab as modified, without which the close would have
        // nothing to ask about.
        window.memo()->selectAll();
        window.memo()->setSelText("1 EDITED\r\n");
        prompts.trigger = row.trigger;
        prompts.file = dir / "B.bas";
        prompts.registry = &registry;
        // Accepts both outcomes, held back or already opened as a tab. If files were opened too
        // early, the wait would still end at once and the checks below would tell the difference.
        prompts.delivered = [&] { return window.documents()->filesWaiting() || window.tabBar()->count() > 1; };
        prompts.answers.assign(row.answers.begin(), row.answers.end());
        if (row.viaClose)
            EXPECT_FALSE(window.close()) << "a close that received files stops";
        else
            window.menuItem("File/Save")->trigger();
        // Without this check a row whose prompt never appeared could pass the later ones for the
        // wrong reason.
        ASSERT_TRUE(prompts.handedOver);
        // The waiting files are opened from the event loop after the command has returned, so the
        // loop has to run before the tabs are looked at.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.documents()->filesWaiting(); }, 10000));
        EXPECT_EQ(platform::ReadFileBytes(dir / "B.bas").value_or(""), "1 B\n") << "B.bas is never saved";
        // The comparison with oldA gives true when the file changed, and that must equal the row's
        // savesA. In the "Save as" row A.bas was never opened and has to stay as it is.
        EXPECT_EQ(platform::ReadFileBytes(dir / "A.bas").value_or("") != oldA, row.savesA) << "A.bas saved";
        // The number of tabs is left open, because a close may already have taken A's tab away
        // before it stopped. What counts is that B.bas is the last tab and the current one.
        ASSERT_GE(window.tabBar()->count(), 1);
        EXPECT_EQ(window.tabBar()->tabText(window.tabBar()->count() - 1), "B.bas") << "B.bas opened afterwards";
        EXPECT_EQ(window.currentPath(), (dir / "B.bas").string());
        // Spare answers for questions asked while this row's window goes away; prompts was
        // declared before the window and outlives it.
        prompts.answers = {Answer::No, Answer::No, Answer::No};
    }
}

TEST(TFrmQel1Test, ASecondStartDuringStartUpHandsItsFileToTheLoadingEditor) {
    EditorDir dir;
    TestDir runtime;
    dir.write("qelmora.ini", kLook);
    dir.write("a.bas", "1 A\r\n");
    dir.write("b.bas", "1 B\r\n");
    PromptsWithHandOver prompts;
    platform::WindowRegistry registry(runtime.path());
    // The missing file's message starts with "failed", so it serves as the moment at which the
    // second start arrives.
    prompts.trigger = "failed";  // the missing file's message, in the middle of the loading
    prompts.file = dir / "b.bas";
    prompts.registry = &registry;
    // Nothing can be opened before the loading is done; a moment of the event loop
    // lets the message arrive.
    prompts.delivered = [] { return QTest::qWait(200), true; };
    // One good and one missing file: the first must survive as a tab, and the second provides the
    // prompt. The registry is passed so that the hand-over can find this window.
    TFrmQel1 window(dir.appDir(), prompts, {(dir / "a.bas").string(), (dir / "missing.bas").string()}, &registry);
    // The message comes once the start-up loading is done and the event loop runs.
    EXPECT_TRUE(QTest::qWaitFor([&] { return prompts.handedOver; }, 5000)) << "the editor was findable";
    // Two tabs means a.bas and the handed over b.bas; the tab tried for the missing file must be
    // gone by then. The order shows that the late file was added behind the loaded one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.tabBar()->count() == 2; }, 10000));
    EXPECT_EQ(window.tabBar()->tabText(0), "a.bas");
    EXPECT_EQ(window.tabBar()->tabText(1), "b.bas");
}

TEST(TFrmQel1Test, FirstStartHasOneNewTabAndEveryMenuItem) {
    EditorDir dir;
    platform::ScriptedPrompts prompts;
    // A registry in the test's own folder keeps editors from elsewhere out of the picture and this
    // window hidden from them.
    platform::WindowRegistry registry(dir.path());
    TFrmQel1 window(dir.appDir(), prompts, {}, &registry);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(window.windowTitle(), "Qelmora");
    ASSERT_EQ(window.tabBar()->count(), 1);
    EXPECT_EQ(window.tabBar()->tabText(0), "New0");
    EXPECT_EQ(window.menuColCaption(), "1:1");
    EXPECT_EQ(window.menuModifyCaption(), "");
    EXPECT_EQ(window.encodingMenuCaption(), "SJIS(&E)");
    // No settings file exists here, so the version comes from the defaults filled in at the start.
    EXPECT_EQ(window.settings().value("Ver"), "109");
    EXPECT_FALSE(std::filesystem::exists(dir / "qelmora.ini"));  // written at close only

    struct Item {
        const char* path;
        const char* shortcut;
        bool enabled;
    };
    // A path names the menu levels with "/" between them and without the "&" of the captions:
    // "SJIS(E)/Unicode" finds the menu captioned "SJIS(&E)". An empty shortcut is a check too,
    // since an item that has one then differs from the empty sequence.
    const Item items[] = {
        {"File/New", "Ctrl+N", true},          {"File/New DBpro", "", true},
        {"File/Open", "F3", true},             {"File/Save as...", "Ctrl+S", true},
        {"File/Save", "F2", true},             {"File/Recover", "F8", true},
        {"File/Backup", "Ctrl+B", true},       {"File/Close", "Alt+F3", true},
        {"File/FTP save", "", true},           {"File/Quit", "Alt+X", true},
        {"Edit/Undo", "Ctrl+Z", true},         {"Edit/Paste", "", true},
        {"Edit/Copy", "", true},               {"Edit/Cut", "", true},
        {"Edit/Paste as new", "Ctrl+P", true},
        {"Edit/Select all", "Ctrl+A", true},   {"Edit/Rectangle copy", "Ctrl+Shift+D", true},
        {"Edit/Find", "Alt+S", true},          {"Edit/Find next", "Ctrl+L", true},
        {"Edit/Replace", "Ctrl+R", true},      {"Edit/Goto", "Ctrl+G", true},
        {"Edit/Jump", "Ctrl+J", true},        {"Edit/Find close", "Ctrl+T", true},
        {"Edit/Suggestion", "Ins", true},     {"Edit/Calc", "Ctrl+K", true},
        {"Edit/SQL", "Ctrl+Alt+Q", true},
        {"Edit/Word list/AGK", "", true},     {"Edit/Number setup", "Shift+Alt+L", true},
        {"Edit/Commit", "Ctrl+Alt+C", true},   {"View/Next file", "F6", true},
        {"View/Previous file", "Shift+F6", true}, {"View/Maximize", "F5", true},
        {"View/Word wrap", "Ctrl+W", true},    {"View/Font...", "", true},
        {"View/Backgound color...", "", true},
        {"View/Run", "F9", true},             {"View/View source", "Alt+F5", true},
        {"View/Console", "Alt+Q", true},      {"View/Perl", "Ctrl+F9", true},
        {"View/1", "Ctrl+F1", true},           {"View/4", "Ctrl+F4", true},
        {"View/MSX emulator", "Ctrl+E", true}, {"View/Disk manager", "Ctrl+D", true},
        {"View/MSX setting...", "Ctrl+M", true}, {"View/DarkBasic setting...", "", true},
        {"View/Option...", "Ctrl+O", true},
        {"Tag/Alt/Shift+/0", "", true},       {"Tag/Color", "Shift+Alt+I", true},
        {"Tag/Copy y", "", true},              {"Tag/Copy yz", "", true},
        {"Tag/Assign...", "", true},          {"SJIS(E)/Unicode", "", true},
        {"Tools/Binary Concat", "", true},     {"Help/Version", "", true},
        {"Tools/Sprite Editor", "", true},     {"Help/Help", "", true},
    };
    for (const Item& item : items) {
        SCOPED_TRACE(item.path);
        QAction* action = window.menuItem(QString::fromUtf8(item.path));
        // An ASSERT, because the next two checks would dereference a null action when the path
        // finds nothing.
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromUtf8(item.shortcut)));
        EXPECT_EQ(action->isEnabled(), item.enabled);
    }
}

TEST(TFrmQel1Test, WordListsByTheChosenItem) {
    // A plain TestDir on purpose: EditorDir would bring the general word list whose absence is
    // tested.
    TestDir dir;
    platform::ScriptedPrompts prompts;
    platform::WindowRegistry registry(dir.path());
    TFrmQel1 window(dir.appDir(), prompts, {}, &registry);
    // No general list: the editor starts with an empty list and says so once.
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_NE(prompts.shown[0].text.find("kouho.ini"), std::string::npos);
    EXPECT_TRUE(window.SuggestList().empty());
    // Written after the window was built, which shows that a list is read when its item is chosen
    // and not at the start.
    dir.write("wordlists/dbpro_kouho.ini", "SYNC,sync.htm\r\n");
    window.menuItem("Edit/Word list/DarkBASIC pro")->trigger();
    // "wl" holds the short name that is also the start of the file name: "dbpro" belongs to
    // wordlists/dbpro_kouho.ini.
    EXPECT_EQ(window.settings().value("wl"), "dbpro");
    EXPECT_EQ(window.SuggestList(), std::vector<std::string>{"SYNC,sync.htm"});
    EXPECT_TRUE(window.menuItem("Edit/Word list/DarkBASIC pro")->isChecked());
    EXPECT_FALSE(window.menuItem("Edit/Word list/AGK")->isChecked());
    // A missing list keeps the entries and the choice.
    window.menuItem("Edit/Word list/AGK")->trigger();
    // The new choice is stored even though its list could not be read, while the suggestions on
    // offer remain those of the list before.
    EXPECT_EQ(window.settings().value("wl"), "agk");
    EXPECT_EQ(window.SuggestList(), std::vector<std::string>{"SYNC,sync.htm"});
    EXPECT_EQ(prompts.shown.size(), 2u);
}

TEST(TFrmQel1Test, SnippetCaptionsAndItemsFollowTheSettings) {
    EditorDir dir;
    // Alt+7 gets 25 letters to force a shortened caption, and Shift+Alt+2 an "&" and a "|", which
    // a caption and an insertion treat differently.
    dir.write("qelmora.ini", kLook + "KeyAlt7=abcdefghijklmnopqrstuvwxy\r\nKeyShiftAlt2=R&D|x\r\n"
                                     "KeyAltS=<s>%SELTEXT%</s>\r\nCmdCtrlF2=echo %f\r\n");
    platform::ScriptedPrompts prompts;
    platform::WindowRegistry registry(dir.path());
    TFrmQel1 window(dir.appDir(), prompts, {}, &registry);
    auto text = [&](const char* path) { return window.menuItem(QString::fromUtf8(path))->text().toStdString(); };
    // Of the 25 letters 19 remain, followed by three dots. The path uses the key's name, not the
    // caption, so it still finds the item after its text has changed.
    EXPECT_EQ(text("Tag/Alt/7"), "abcdefghijklmnopqrs...(&7)");
    EXPECT_EQ(text("Tag/Alt/1"), "---(&1)");
    // The "&" is doubled because a menu takes a single one as the mark of the access key. The "|"
    // between the pieces of the cycle is shown as it stands.
    EXPECT_EQ(text("Tag/Alt/Shift+/2"), "R&&D|x(&2)");
    EXPECT_EQ(text("View/2"), "echo %f(&2)");
    EXPECT_EQ(text("View/3"), "---(&3)");

    SjisTextEdit* memo = window.memo();
    memo->setText("word");
    memo->selectAll();
    // The key is sent straight to the text control, so the window needs no focus here. %SELTEXT%
    // takes the selected "word", and the result replaces the selection.
    QTest::keyClick(memo, Qt::Key_S, Qt::AltModifier);  // Alt+S in the text: its snippet instead of the dialog
    EXPECT_EQ(memo->text(), "<s>word</s>");
    // The menu item clicked opens Find and leaves the text alone.
    window.menuItem("Edit/Find")->trigger();
    EXPECT_TRUE(window.search()->findDialog()->isVisible());
    window.search()->findDialog()->close();
    EXPECT_EQ(memo->text(), "<s>word</s>");
    // Moves the caret to the front, so the next snippet is put before the text instead of wrapping
    // or replacing it.
    memo->setSelStart(0);
    window.menuItem("Tag/Alt/Shift+/2")->trigger();
    EXPECT_EQ(memo->text(), "R&D<s>word</s>");
    // The selection lets the next press replace this piece with the following one, here "R&D" with
    // "x".
    EXPECT_EQ(memo->selText(), "R&D");  // a piece of a cycle stays selected
    EXPECT_TRUE(prompts.shown.empty());
}

TEST(TFrmQel1Test, TemplatesStandAtTheTopOfTheTagMenuAndInsert) {
    EditorDir dir;
    // Both templates exist before the window, because the top level of the Tag menu is filled when
    // the window is built.
    dir.write("template/z.txt", "z");
    dir.write("template/basic/loop.bas", "10 GOTO 10\n");
    platform::ScriptedPrompts prompts;
    platform::WindowRegistry registry(dir.path());
    TFrmQel1 window(dir.appDir(), prompts, {}, &registry);
    QStringList captions;
    // Joining the captions checks order and completeness in one comparison: the folder comes
    // before the file although "z.txt" was written first.
    for (QAction* a : window.tagMenu()->actions()) captions << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(captions.join(' ').toStdString(), "basic z.txt <Update> - Alt Color Copy y Copy yz - Assign...");
    QMenu* basic = window.tagMenu()->actions().at(0)->menu();
    // The signal is emitted by hand because the submenu is never popped up here; without it the
    // list of actions would still lack loop.bas.
    emit basic->aboutToShow();  // a submenu reads its folder when it opens
    basic->actions().at(0)->trigger();
    // The template file ends in a line break, but the inserted text does not.
    EXPECT_EQ(window.memo()->text(), "10 GOTO 10");
    EXPECT_EQ(window.menuModifyCaption(), "@");
    EXPECT_TRUE(prompts.shown.empty());
}

// Runs action on a dialog of type Dialog once it is shown modally.
template <class Dialog>
void WhenModalShown(std::function<void(Dialog&)> action) {
    // Must be called before the command that opens the dialog, as that command returns only after
    // the dialog has closed. The timer goes on ticking inside the dialog's own event loop and
    // finds it there.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        // The cast gives null both when no modal widget is open and when it is of another type, so
        // the polling goes on until the wanted dialog is up.
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        // Stopped before the action, which may itself open a message or another dialog with its
        // own event loop.
        timer->stop();
        timer->deleteLater();
        action(*dialog);
    });
    timer->start(20);
}

TEST(TFrmQel1Test, OptionsFromTheMenuChangeTheCaptionsEvenWhenCancelled) {
    EditorDir dir;
    dir.write("qelmora.ini", kLook + "CmdCtrlF2=echo %f\r\n");
    platform::ScriptedPrompts prompts;
    platform::WindowRegistry registry(dir.path());
    TFrmQel1 window(dir.appDir(), prompts, {}, &registry);
    bool shown = false;
    // Capturing by reference works because the menu item's trigger below does not return until the
    // dialog has ended, so the locals are still alive.
    WhenModalShown<TFrmOption>([&](TFrmOption& dialog) {
        shown = true;
        dialog.Button5Click();  // the help page is not in this editor's folder
        // Index 1 is the second function key, so the edited command is stored as CmdCtrlF2 and
        // shown as View/2.
        dialog.CmbFx->setCurrentIndex(1);
        dialog.EdtFxcmd->setText("make all");
        // This button stores the command at once and reports it as "Ctrl+F2=make all". The cancel
        // that follows therefore does not take it back.
        dialog.Button7Click();
        QTest::mouseClick(dialog.Button2, Qt::LeftButton);
    });
    window.menuItem("View/Option...")->trigger();
    ASSERT_TRUE(shown);
    EXPECT_EQ(window.menuItem("View/2")->text(), "make all(&2)");
    EXPECT_EQ(window.settings().value("CmdCtrlF2"), "make all");
    ASSERT_EQ(prompts.shown.size(), 2u);
    // appDir is joined to "doc/" without a separator, so it must end in a slash itself.
    EXPECT_EQ(prompts.shown[0].text, "This help page is not installed: " + dir.appDir() + "doc/readme.html");
    EXPECT_EQ(prompts.shown[1].text, "Ctrl+F2=make all");
}

TEST(TFrmQel1Test, OptionsOkGivesTheKeysTheirNewCaptions) {
    EditorDir dir;
    dir.write("qelmora.ini", kLook + "BtnKey1=1234567890\r\n");
    platform::ScriptedPrompts prompts;
    platform::WindowRegistry registry(dir.path());
    TFrmQel1 window(dir.appDir(), prompts, {}, &registry);
    WhenModalShown<TFrmOption>([&](TFrmOption& dialog) {
        // One character stands for one key of the row: position 0 shows "a", position 4 shows "5",
        // and the "L" at position 3 appears as "<-". The field with index 0 edits BtnKey1.
        dialog.EdtButkey[0]->setText("abcL567890");
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    });
    window.menuItem("View/Option...")->trigger();
    EXPECT_EQ(window.keyPanel()->key(0, 0)->text(), "a");
    EXPECT_EQ(window.keyPanel()->key(0, 3)->text(), "<-");
    EXPECT_EQ(window.keyPanel()->key(0, 4)->text(), "5");
}

TEST(TFrmQel1Test, AssignDialogStoresOnOkRebuildsTheCaptionsAndNamesAMissingHelpPage) {
    EditorDir dir;
    platform::ScriptedPrompts prompts;
    platform::WindowRegistry registry(dir.path());
    TFrmQel1 window(dir.appDir(), prompts, {}, &registry);
    bool shown = false;
    WhenModalShown<TFrmKeyas>([&](TFrmKeyas& dialog) {
        shown = true;
        dialog.Button4->click();
        // The index is the digit of the key, so field 7 ends up in KeyAlt7. The "&" checks that it
        // is stored as typed but doubled in the caption.
        dialog.EdtCtrl[7]->setText(QStringLiteral("x&y"));
        dialog.Button1->click();
    });
    window.menuItem("Tag/Assign...")->trigger();
    ASSERT_TRUE(shown);
    EXPECT_EQ(window.settings().value("KeyAlt7"), "x&y");
    EXPECT_EQ(window.menuItem("Tag/Alt/7")->text().toStdString(), "x&&y(&7)");
    ASSERT_EQ(prompts.shown.size(), 1u);
    // The help button was clicked before OK, so its message must be the one prompt shown; storing
    // the keys asks nothing.
    EXPECT_NE(prompts.shown[0].text.find("doc/readme.html"), std::string::npos) << prompts.shown[0].text;
}

TEST(TFrmQel1Test, ClipboardCommandsAndUndoThroughTheMenuKeepEveryByte) {
    EditorDir dir;
    platform::ScriptedPrompts prompts;
    platform::WindowRegistry registry(dir.path());
    TFrmQel1 window(dir.appDir(), prompts, {}, &registry);
    SjisTextEdit* memo = window.memo();
    // A cell of two code points, a byte that is no character, and 表 (trail byte "\").
    const std::string part = "\x82\xf5\x80\x95\x5c";
    // The five bytes of part stand between plain ones, at offsets 3 to 7, so a cut or copy that
    // strays by a byte shows up in the comparison.
    const std::string text = "10 " + part + "A\r\n20 END";
    memo->setText(text);
    auto trigger = [&](const char* path) { window.menuItem(QString::fromUtf8(path))->trigger(); };
    auto status = [&] { return window.keyPanel()->statusBar()->currentMessage(); };

    memo->setSelStart(3);
    // Positions and lengths count bytes, not characters: 5 covers a double-byte cell, the single
    // byte and another double-byte cell.
    memo->setSelLength(5);
    trigger("Edit/Copy");
    EXPECT_EQ(status(), "Copy");
    // The caret goes to the end and the selection is dropped, so the paste adds to the text
    // instead of replacing the copied part.
    memo->setSelStart(memo->totalBytes());
    trigger("Edit/Paste");
    EXPECT_EQ(memo->text(), text + part);
    memo->setSelStart(3);
    memo->setSelLength(5);
    trigger("Edit/Cut");
    EXPECT_EQ(status(), "Cut");
    EXPECT_EQ(memo->text(), "10 A\r\n20 END" + part);
    memo->setSelStart(0);
    trigger("Edit/Paste");
    EXPECT_EQ(memo->text(), part + "10 A\r\n20 END" + part);
    // Two steps take back the paste at the front and then the cut. One more takes back the first
    // paste and reaches the original text, so each command is one undo step.
    trigger("Edit/Undo");
    trigger("Edit/Undo");
    EXPECT_EQ(memo->text(), text + part);
    trigger("Edit/Undo");
    EXPECT_EQ(memo->text(), text);
    trigger("Edit/Undo");  // nothing left to undo
    EXPECT_EQ(memo->text(), text);
    EXPECT_TRUE(prompts.shown.empty());

    // Selects "10", which the button's cut puts on the clipboard in place of part. The caret stays
    // at 0 afterwards, so the paste restores the text exactly.
    memo->setSelStart(0);
    memo->setSelLength(2);
    for (const char* name : {"btnCut", "btnCopy", "btnPaste", "btnReplace"})
        EXPECT_TRUE(window.topPanel()->findChild<QPushButton*>(name)->isEnabled()) << name;
    window.topPanel()->findChild<QPushButton*>("btnCut")->click();
    EXPECT_EQ(memo->text(), " " + part + "A\r\n20 END");
    window.topPanel()->findChild<QPushButton*>("btnPaste")->click();
    EXPECT_EQ(memo->text(), text);
}

TEST(TFrmQel1Test, MenuShortcutsWinOverTheTextControlsOwnKeys) {
    EditorDir dir;
    platform::ScriptedPrompts prompts;
    platform::WindowRegistry registry(dir.path());
    TFrmQel1 window(dir.appDir(), prompts, {}, &registry);
    window.show();
    window.activateWindow();
    // Shortcuts go to the active window, so the keys may be sent only after activation is certain.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    SjisTextEdit* memo = window.memo();
    memo->setFocus();
    memo->setText("a=12:b\r\nnext");
    // Bytes 2 and 3 are "12". Calc appends the scripted "*2" to the selection, works out 12*2 and
    // writes 24 in its place.
    memo->setSelStart(2);
    memo->setSelLength(2);
    prompts.values = {std::string("*2")};
    // Ctrl+K deletes to the line end in Qt's own text controls; here it is Calc.
    QTest::keyClick(memo, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(memo->text(), "a=24:b\r\nnext");
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].caption, "Calc");
    memo->setSelStart(0);
    prompts.values = {std::string("2")};
    QTest::keyClick(memo, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(memo->selStart(), 8);
    QTest::keyClick(memo, Qt::Key_X);  // plain keys still type
    EXPECT_EQ(memo->text(), "a=24:b\r\nxnext");
}

TEST(TFrmQel1Test, ARectangleCornerStaysOnShowWhileTheCaretMoves) {
    EditorDir dir;
    platform::ScriptedPrompts prompts;
    platform::WindowRegistry registry(dir.path());
    TFrmQel1 window(dir.appDir(), prompts, {}, &registry);
    window.memo()->setText("abc\r\ndef");
    window.memo()->setSelStart(1);
    window.menuItem("Edit/Rectangle copy")->trigger();
    EXPECT_EQ(window.menuColCaption(), "[1,2]");
    window.memo()->setSelStart(7);
    EXPECT_EQ(window.menuColCaption(), "[1,2]");
    window.menuItem("Edit/Rectangle copy")->trigger();
    EXPECT_EQ(window.menuColCaption(), "2:3");
    EXPECT_EQ(QApplication::clipboard()->text(), "b\ne");
    window.memo()->setSelStart(8);
    EXPECT_EQ(window.menuColCaption(), "2:4");
}

TEST(TFrmQel1Test, CommitSwitchesTheConsolesCommitMode) {
    EditorDir dir;
    platform::ScriptedPrompts prompts;
    platform::WindowRegistry registry(dir.path());
    TFrmQel1 window(dir.appDir(), prompts, {}, &registry);
    ASSERT_NE(window.toolchain(), nullptr);
    EXPECT_FALSE(window.toolchain()->console()->commitMode());
    // The item works as a switch: the mode itself is kept in the console, and a second trigger
    // turns it off again.
    window.menuItem("Edit/Commit")->trigger();
    EXPECT_TRUE(window.toolchain()->console()->commitMode());
    window.menuItem("Edit/Commit")->trigger();
    EXPECT_FALSE(window.toolchain()->console()->commitMode());
}

TEST(TFrmQel1Test, PerlWindowShowsFromTheMenuAndComesBackWhereItWasClosed) {
    EditorDir dir;
    dir.write("qelmora.ini", kLook);
    platform::ScriptedPrompts prompts;
    {
        // The block ends the first editor before the settings are read and before a second one is
        // built on the same registry folder.
        platform::WindowRegistry registry(dir.path());
        TFrmQel1 window(dir.appDir(), prompts, {}, &registry);
        // The Perl window belongs to the editor's toolchain, so this pointer is not to be used
        // after the block.
        TFrmPerl* perl = window.toolchain()->perlWindow();
        EXPECT_FALSE(perl->isVisible());
        window.menuItem("View/Perl")->trigger();
        EXPECT_TRUE(perl->isVisible());
        perl->move(33, 44);
        perl->resize(420, 280);
        window.show();
        EXPECT_TRUE(window.close());
    }
    platform::SettingsList saved;
    ASSERT_TRUE(saved.load(dir / "qelmora.ini"));
    EXPECT_EQ(saved.value("PlWidth"), "420");
    EXPECT_EQ(saved.value("PlTop"), "44");
    platform::WindowRegistry registry(dir.path());
    TFrmQel1 again(dir.appDir(), prompts, {}, &registry);
    const TFrmPerl* perl = again.toolchain()->perlWindow();
    // Place and size are already applied by the constructor, before the window is shown for the
    // first time.
    EXPECT_EQ(perl->pos(), QPoint(33, 44));
    EXPECT_EQ(perl->size(), QSize(420, 280));
}

TEST(TFrmQel1Test, ChosenFontColoursAndWrapAreWrittenAtClose) {
    EditorDir dir;
    dir.write("qelmora.ini", kLook);
    platform::ScriptedPrompts prompts;
    {
        platform::WindowRegistry registry(dir.path());
        TFrmQel1 window(dir.appDir(), prompts, {}, &registry);
        prompts.fonts = {platform::FontChoice{"IPAGothic", 17}};
        // Taken in order: the Font command uses one font and the first colour, the background
        // command the second colour.
        prompts.colors = {0x00FF00u, 0x102030u};
        window.menuItem("View/Font...")->trigger();
        window.menuItem("View/Backgound color...")->trigger();
        window.menuItem("View/Word wrap")->trigger();
        EXPECT_EQ(window.memo()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        window.show();
        EXPECT_TRUE(window.close());
    }
    platform::SettingsList saved;
    ASSERT_TRUE(saved.load(dir / "qelmora.ini"));
    EXPECT_EQ(saved.value("FSize"), "17");
    EXPECT_EQ(saved.value("FColor"), std::to_string(0x00FF00));
    // The settings keep red in the lowest byte, so 0x102030 is stored as 0x302010, which is
    // 3153936. The green 0x00FF00 reads the same both ways, so this second colour is the one that
    // proves the order.
    EXPECT_EQ(saved.value("Color"), std::to_string(0x302010));
    EXPECT_EQ(saved.value("Wrap"), "1");
}

TEST(TFrmQel1Test, FirstStartRunsBasicSourcesInOpenMsx) {
    EditorDir dir;
    platform::ScriptedPrompts prompts;
    platform::WindowRegistry registry(dir.path());
    TFrmQel1 window(dir.appDir(), prompts, {}, &registry);
    // With no settings file the emulator kind and the run template for ".bas" are set up by the
    // start itself.
    platform::SettingsList& s = window.settings();
    EXPECT_EQ(s.value("EmuKind"), "1");
    EXPECT_EQ(s.value("Extbas"), dir.appDir() + "brakel/brakel \"infile=%f\" \"outdir=" + dir.appDir() +
                                     "openmsx\" \"msxemu=openmsx\" \"option=\" %g");
    // The test did not make this folder, so the start must have; the template above names it as
    // the output folder.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "openmsx"));
}

TEST(TFrmQel1Test, KeyGridAndTopButtonsFollowThePitch) {
    EditorDir dir;
    // A pitch with room for every caption, so the panel keeps it as set.
    dir.write("qelmora.ini", kLook + "BtnKeySizeX=60\r\nBtnKeySizeY=50\r\nBtnKey3=abcdefghij\r\nBtnKey2=N\r\n");
    platform::ScriptedPrompts prompts;
    platform::WindowRegistry registry(dir.path());
    TFrmQel1 window(dir.appDir(), prompts, {}, &registry);
    EXPECT_TRUE(prompts.shown.empty());
    KeyPanel* panel = window.keyPanel();
    // Row 2, column 3 with a gap of 4 on each side: x is 3*60+4 = 184, y is 2*50+4 = 104, and the
    // size is 60-8 by 50-8.
    EXPECT_EQ(panel->key(2, 3)->geometry(), QRect(184, 104, 52, 42));
    // Row 1 starts at 50+4 = 54, and two pitches less the gaps make 2*50-8 = 92.
    EXPECT_EQ(panel->key(1, 0)->geometry(), QRect(4, 54, 52, 92));  // "Enter" is double high
    // BtnKey2 has the single character "N", so the row has nothing to show from column 1 on.
    EXPECT_TRUE(panel->key(1, 1)->isHidden());
    EXPECT_EQ(panel->height(), 400 + panel->statusBar()->sizeHint().height());
    auto* run = window.topPanel()->findChild<QPushButton*>("btnRun");
    ASSERT_NE(run, nullptr);
    // The button stands nine pitches from the left and is one pitch wide, so the top row follows
    // BtnKeySizeX as the keys do.
    EXPECT_EQ(run->geometry(), QRect(9 * 60, 0, 60, 70));
}

TEST(TFrmQel1Test, MissingLookKeyShowsIniError) {
    EditorDir dir;
    // Only one of the look keys is there. However many are missing, the message comes once.
    dir.write("qelmora.ini", "FSize=12\r\n");
    platform::ScriptedPrompts prompts;
    platform::WindowRegistry registry(dir.path());
    TFrmQel1 window(dir.appDir(), prompts, {}, &registry);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "ini error");
    EXPECT_EQ(prompts.shown[0].caption, "err");
}

TEST(TFrmQel1Test, CancelOnTheSecondModifiedTabKeepsItAndWritesNoSettings) {
    EditorDir dir;
    platform::ScriptedPrompts prompts;
    platform::WindowRegistry registry(dir.path());
    TFrmQel1 window(dir.appDir(), prompts, {}, &registry);
    window.memo()->setSelText("first");
    window.documents()->New1Click();
    window.memo()->setSelText("second");
    // Makes the first tab current again, so the questions of the close start with New0 and go on
    // to New1.
    window.documents()->SwitchTab(0, true);
    ASSERT_EQ(window.menuModifyCaption(), "@");
    // No gives up the first text and closes its tab; Cancel then stops the close, with that tab
    // already gone.
    prompts.answers = {Answer::No, Answer::Cancel};
    window.show();
    EXPECT_FALSE(window.close());
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].text, "New0\nsave?");
    EXPECT_EQ(prompts.shown[0].caption, "Confirm");
    EXPECT_EQ(prompts.shown[1].text, "New1\nsave?");
    ASSERT_EQ(window.tabBar()->count(), 1);
    EXPECT_EQ(window.tabBar()->tabText(0), "New1");
    EXPECT_EQ(window.memo()->text(), "second");
    // No settings file existed before, so its absence shows that the stopped close never came to
    // writing one.
    EXPECT_FALSE(std::filesystem::exists(dir / "qelmora.ini"));
}

// An upload shows its road in the mark item; when it ends, the item shows the mark of
// the tab that is current then, which the user may have switched or edited meanwhile.
TEST(TFrmQel1Test, ModifiedMarkComesBackForTheTabCurrentThen) {
    EditorDir dir;
    platform::ScriptedPrompts prompts;
    platform::WindowRegistry registry(dir.path());
    TFrmQel1 window(dir.appDir(), prompts, {}, &registry);
    // The text covers the mark for a while but does not change whether the tab counts as modified.
    window.showModifyText("FTP...");
    EXPECT_EQ(window.menuModifyCaption(), "FTP...");
    window.documents()->New1Click();
    window.memo()->setSelText("typed meanwhile");
    window.showModifyText("FTP...");
    window.showModifiedMark();
    EXPECT_EQ(window.menuModifyCaption(), "@");
    window.documents()->SwitchTab(0, true);
    window.showModifiedMark();
    EXPECT_EQ(window.menuModifyCaption(), "");
}

TEST(TFrmQel1Test, CleanCloseWritesPrivateSortedSettings) {
    EditorDir dir;
    // A key the editor does not know has to survive loading and saving. Its name sorts behind the
    // others, which the check of the last line relies on.
    dir.write("qelmora.ini", kLook + "zzMine=kept\r\n");
    platform::ScriptedPrompts prompts;
    {
        platform::WindowRegistry registry(dir.path());
        TFrmQel1 window(dir.appDir(), prompts, {}, &registry);
        window.show();
        EXPECT_TRUE(window.close());
    }
    platform::SettingsList saved;
    ASSERT_TRUE(saved.load(dir / "qelmora.ini"));
    EXPECT_EQ(saved.value("zzMine"), "kept");
    EXPECT_EQ(saved.value("Ver"), "109");
    EXPECT_EQ(saved.value("FName"), "IPAGothic");
    EXPECT_EQ(saved.lines().back(), "zzMine=kept");
    EXPECT_EQ(ModeOf(dir / "qelmora.ini"), 0600);
}

TEST(TFrmQel1Test, UnwritableSettingsAskAndStillLetTheUserQuit) {
    EditorDir dir;
    platform::ScriptedPrompts prompts;
    platform::WindowRegistry registry(dir.path());
    TFrmQel1 window(dir.appDir(), prompts, {}, &registry);
    window.show();
    // Answers the question that follows the failed write: No keeps the editor open, Yes further
    // below lets it close without saved settings.
    prompts.answers = {Answer::No};
    {
        // Kept to this block, so that the limit is lifted before the console runs a tool. The
        // second limit lives until the end of the test, so that the last close meets the same
        // failure.
        FileSizeLimit limit(0);  // writing the settings fails, even for root
        EXPECT_FALSE(window.close());
    }
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().caption, "err");
    // The editor stays, and so does its console.
    EXPECT_TRUE(window.toolchain()->console()->runCaptured({"/bin/echo", "still here"}, ""));
    EXPECT_EQ(window.toolchain()->console()->outputText(), "still here");
    prompts.answers = {Answer::Yes};
    FileSizeLimit limit(0);
    EXPECT_TRUE(window.close());
}

TEST(TFrmQel1Test, CommandLineFilesOpenInTabsAndCaretShowsLineAndColumn) {
    EditorDir dir;
    dir.write("a.bas", "10 PRINT\r\n20 \x82\xa0X\r\n");
    platform::ScriptedPrompts prompts;
    platform::WindowRegistry registry(dir.path());
    TFrmQel1 window(dir.appDir(), prompts, {(dir / "a.bas").string(), (dir / "missing.bas").string()}, &registry);
    ASSERT_EQ(window.tabBar()->count(), 1);  // the missing file's tab was closed again
    EXPECT_EQ(window.tabBar()->tabText(0), "a.bas");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !prompts.shown.empty(); }, 5000));  // once the window is up
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "failed\n" + (dir / "missing.bas").string() + ": No such file or directory");
    EXPECT_EQ(prompts.shown[0].caption, "open");
    // The first line takes 10 bytes with its break; "20 " and the double-byte character take 5
    // more. Columns count bytes from 1, so the caret shows 2:6 and not 2:5.
    window.memo()->setSelStart(10 + 5);  // after the double-byte character on line 2
    EXPECT_EQ(window.menuColCaption(), "2:6");
    EXPECT_EQ(window.currentPath(), (dir / "a.bas").string());
    EXPECT_EQ(window.currentText(), "10 PRINT\r\n20 \x82\xa0X\r\n");
}


TEST(TFrmQel1Test, ClosingTheMainWindowWithTheConsoleShownEndsTheProgramAndTheTool) {
    EditorDir dir;
    TestDir runtime;
    // The id is written to another name and then moved, so the polling never reads half a file.
    // exec keeps the shell's process id for sleep, so the id read is that of the running tool. The
    // bare file names also show that the tool runs in the folder of a.txt.
    OpenWithRunTemplate(dir, "/bin/sh -c \"echo $$ > pid.tmp && mv pid.tmp pid && exec sleep 30\"");
    platform::ScriptedPrompts prompts;
    platform::WindowRegistry registry(runtime.path());
    pid_t tool = 0;
    {
        TFrmQel1 window(dir.appDir(), prompts, {(dir / "a.txt").string()}, &registry);
        window.show();
        // Put off until the event loop runs, so that the tool starts and is found within exec
        // below, as in the real program.
        QTimer::singleShot(0, &window, [&] { window.menuItem("View/Run")->trigger(); });
        WhenPidWritten(&window, dir / "pid", [&](pid_t pid) {
            tool = pid;
            ASSERT_TRUE(window.toolchain()->console()->isVisible());
            // Closed while the tool still has most of its 30 seconds to go and the console is
            // visible; neither may keep the program alive.
            window.close();
        });
        // Only a program that would stay alive reaches this; tied to the window so that it
        // never ends a later test's event loop.
        QTimer::singleShot(20000, &window, [] { QCoreApplication::exit(1); });
        // 0 is the normal end after the window closed; the emergency timer would give 1.
        EXPECT_EQ(QCoreApplication::exec(), 0);
        EXPECT_FALSE(window.toolchain()->console()->isVisible());
        EXPECT_TRUE(prompts.shown.empty());
    }
    // Shows that the polling found the id. Otherwise the check of the process would say nothing
    // about the tool.
    ASSERT_GT(tool, 0);
    EXPECT_FALSE(ProcessAlive(tool));
    // A second start finds no editor to hand its file to, so it opens its own window.
    EXPECT_FALSE(ForwardToRunningInstance(registry, {"b.bas"}, dir.path()));
}

TEST(TFrmQel1Test, BackToEditorRaisesTheMainWindowAndRunShowsItsStatus) {
    EditorDir dir;
    // A tool that ends by itself at once, so the test concerns just the windows and the status
    // text.
    OpenWithRunTemplate(dir, "/bin/true");
    platform::ScriptedPrompts prompts;
    platform::WindowRegistry registry(dir.path());
    TFrmQel1 window(dir.appDir(), prompts, {(dir / "a.txt").string()}, &registry);
    window.show();
    window.menuItem("View/Run")->trigger();
    EXPECT_EQ(window.keyPanel()->statusBar()->currentMessage(), "Run");

    FrmCmd* console = window.toolchain()->console();
    ASSERT_TRUE(console->isVisible());
    // Minimized first, so that the console's item has to restore the window and not merely bring
    // it forward.
    window.showMinimized();
    console->activateWindow();
    console->findChild<QAction*>("mnEditFocus")->trigger();
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST(TFrmQel1Test, ASettingsFileThatCannotBeReadIsNamedAndNotOverwritten) {
    struct Row {
        const char* name;
        // Puts something other than a regular file at the path of the settings. The pipe is a case
        // of its own, as opening one for reading normally blocks until a writer comes, which would
        // hang the start.
        std::function<void(const std::filesystem::path&)> make;
    };
    const Row rows[] = {
        {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
        {"a named pipe", [](const std::filesystem::path& p) { mkfifo(p.c_str(), 0600); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditorDir dir;
        TestDir runtime;
        row.make(dir / "qelmora.ini");
        platform::ScriptedPrompts prompts;
        platform::WindowRegistry registry(runtime.path());
        {
            TFrmQel1 window(dir.appDir(), prompts, {}, &registry);
            ASSERT_EQ(prompts.shown.size(), 1u);
            // rfind with position 0 matches at the start only, so this compares the beginning of
            // the message and leaves the system's reason behind it open.
            EXPECT_EQ(prompts.shown[0].text.rfind((dir / "qelmora.ini").string() + "\ncannot be read: ", 0), 0u)
                << prompts.shown[0].text;
            EXPECT_EQ(prompts.shown[0].style.icon, platform::Icon::Stop);
            EXPECT_TRUE(window.close());
        }
        EXPECT_EQ(prompts.shown.size(), 1u) << "no failed save of the settings at close";
        // An overwriting save would have left a regular file here.
        EXPECT_FALSE(std::filesystem::is_regular_file(dir / "qelmora.ini"));
    }
}

TEST(TFrmQel1Test, PlacesStoredOffEveryScreenStillShowTheWindows) {
    EditorDir dir;
    std::string look = kLook;
    // Replaces the six characters of "Left=0" with the smallest 32-bit integer, a value at which
    // careless arithmetic on the position overflows.
    look.replace(look.find("Left=0"), 6, "Left=-2147483648");
    // The Perl window is off to the right and below. The console is off in its top alone, so one
    // bad coordinate has to be corrected too.
    dir.write("qelmora.ini", look + "PlWidth=390\r\nPlHeight=260\r\nPlLeft=90000\r\nPlTop=90000\r\n"
                                    "CWidth=519\r\nCHeight=362\r\nCLeft=154\r\nCTop=-70000\r\n");
    platform::ScriptedPrompts prompts;
    platform::WindowRegistry registry(dir.path());
    TFrmQel1 window(dir.appDir(), prompts, {}, &registry);
    const QRect screen = window.screen()->availableGeometry();
    const QWidget* windows[] = {&window, window.toolchain()->perlWindow(), window.toolchain()->console()};
    for (const QWidget* shown : windows) {
        SCOPED_TRACE(shown->metaObject()->className());
        const QRect frame(shown->pos(), shown->size());
        // The whole rectangle must lie on the screen's free area, not just a corner of it, so that
        // the title bar can be reached.
        EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                            << frame.height();
    }
}

// Files of the command line that cannot be opened are named, each with its reason, in
// one message that comes once the window is up, not before it.
TEST(TFrmQel1Test, CommandLineFilesThatFailAreToldOverTheWindow) {
    EditorDir dir;
    dir.write("qelmora.ini", kLook);
    dir.write("ok.bas", "1\r\n");
    // Placed between the missing and the good file, to show that a pipe neither blocks the loading
    // nor keeps later files from opening.
    ASSERT_EQ(mkfifo((dir / "pipe.bas").c_str(), 0600), 0);
    platform::ScriptedPrompts prompts;
    TFrmQel1 window(dir.appDir(), prompts,
                    {(dir / "missing.bas").string(), (dir / "pipe.bas").string(), (dir / "ok.bas").string()});
    EXPECT_TRUE(prompts.shown.empty());
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompts.shown.empty(); }, 5000));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "failed\n" + (dir / "missing.bas").string() + ": No such file or directory\n" +
                                         (dir / "pipe.bas").string() + ": it is a FIFO (named pipe)");
    EXPECT_EQ(prompts.shown[0].caption, "open");
    EXPECT_EQ(prompts.shown[0].style.icon, platform::Icon::Stop);
    // Closing the first failed tab, the only one then, made a fresh one, which goes
    // once a file has opened.
    EXPECT_EQ(window.tabBar()->count(), 1);
    EXPECT_EQ(window.currentPath(), (dir / "ok.bas").string());
}

// The upload reads its directives from the lines that hold them, not from a copy of
// the whole text: each value is the one ReadDirective finds in the whole text.
TEST(TFrmQel1Test, DirectivesAreReadFromTheLinesThatHoldThem) {
    EditorDir dir;
    platform::ScriptedPrompts prompts;
    platform::WindowRegistry registry(dir.path());
    TFrmQel1 window(dir.appDir(), prompts, {}, &registry);
    // Some rows aim at how the text is held: a long line is split into rows, and 255 characters
    // before "scp=" make the key start at the 256th. In the trail byte row 0x83 and "c" form one
    // character, so "cpy=" is no key there; its literal is split because "c" would otherwise count
    // as a hex digit.
    struct Row {
        const char* name;
        std::string text;
    } rows[] = {
        {"no directive", "10 PRINT\r\n20 END"},
        {"on the third line", "10 CLS\r\n20 PRINT\r\n' cpy=/srv/web; more\r\n"},
        {"the first of two lines", "' cpy=/one;\r\n' cpy=/two;\r\n"},
        {"to the line end without a semicolon", "' cpy=/open end\r\nnext;"},
        {"a trail byte spelling the key is no key", "' \x83" "cpy=/no;\r\n' cpy=/yes;"},
        {"in a line of many rows", std::string(9000, 'x') + " cpy=/long;" + std::string(5000, 'y')},
        {"across the joint of two rows", std::string(2500, 'x') + "\r\n" + std::string(255, 'x') + "scp=/a:b;" +
                                             std::string(3000, 'y') + "\r\nupdir=web;"},
        {"LF and CR line ends", "10 CLS\n20 END\r' cpy=/cr;\n' updir=\x82\xa0;"},
        {"all three on one line", "' updir=u; scp=s:t; cpy=c;"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        window.memo()->setText(row.text);
        // Read back from the control, so that both ways of reading work on the same bytes even if
        // the control holds the text differently from what was set.
        const std::string text = window.memo()->text();
        // The values come back in the order of the keys asked for, with an empty optional where a
        // key is not in the text.
        const auto values = window.currentDirectives({"cpy=", "scp=", "updir="});
        ASSERT_EQ(values.size(), 3u);
        for (size_t i = 0; i < values.size(); ++i) {
            std::string expected;
            // The plain search through the whole text serves as the yardstick, so the rows need no
            // expected values of their own.
            const bool found = ReadDirective(text, std::vector<std::string_view>{"cpy=", "scp=", "updir="}[i], expected);
            EXPECT_EQ(values[i], found ? std::optional(expected) : std::nullopt) << i;
        }
    }
}

// Directives near the end of a text of several MB, one key missing: found, with one
// reading of the text.
TEST(TFrmQel1Test, DirectivesAreFoundInABigText) {
    EditorDir dir;
    platform::ScriptedPrompts prompts;
    platform::WindowRegistry registry(dir.path());
    TFrmQel1 window(dir.appDir(), prompts, {}, &registry);
    std::string text;
    while (text.size() < (size_t(2) << 20)) text += "10 PRINT \"\x83\x58\x83\x76\x83\x89\x83\x43\x83\x67\" : GOTO 10\r\n";
    // scp ends at its semicolon and updir at the end of the text, without a line break. The
    // missing cpy forces the search through the full 2 MB and must come back empty instead of
    // stopping the others.
    text += "' scp=/var/www:site;\r\n20 END\r\n' updir=htdocs@backup";
    window.memo()->setText(text);
    const auto values = window.currentDirectives({"cpy=", "scp=", "updir="});
    EXPECT_EQ(values, (std::vector<std::optional<std::string>>{std::nullopt, "/var/www:site", "htdocs@backup"}));
}

// What the Perl window writes to "qel.tmp" from the current text: the bytes the text
// gave as lines before (Shift_JIS, CR LF, an empty last line without a break), also
// for texts large enough to be written on workers.
TEST(TFrmQel1Test, CurrentLinesAreWrittenAsTheTextsLines) {
    EditorDir dir;
    platform::ScriptedPrompts prompts;
    platform::WindowRegistry registry(dir.path());
    TFrmQel1 window(dir.appDir(), prompts, {}, &registry);
    window.show();
    // Ends in CR LF, so the rows can append a last line with or without a break to reach both
    // endings in the large case.
    const std::string big = OverAMegabyteOf("' \x93\xfa\x96\x7b\x8c\xea line\r\n");
    struct Row {
        const char* name;
        std::string text;
        std::string expected;  // "" where only the text's lines say
    } rows[] = {
        {"empty", "", ""},
        {"last line without a break", "10 A\r\n20 B", "10 A\r\n20 B\r\n"},
        {"ending in a break", "10 A\r\n", "10 A\r\n"},
        {"only breaks", "\r\n\r\n", "\r\n\r\n"},
        {"CR and LF ends", "a\rb\nc", "a\r\nb\r\nc\r\n"},
        {"Japanese", "\x93\xfa\x96\x7b\x8c\xea\r\n\x82\xa0\x83\x41", "\x93\xfa\x96\x7b\x8c\xea\r\n\x82\xa0\x83\x41\r\n"},
        {"a stray lead byte and an unassigned cell", "a\x81\r\n\x85\x40z", "a\x81\r\n\x85\x40z\r\n"},
        {"a line of many rows", std::string(600, '\x82') + std::string(7000, 'x') + "\r\nend", ""},
        {"a kana with its semi-voiced mark in a line of many rows", std::string(2047, 'x') + "\x83\x4a\x83\x4a" + std::string(255, 'y') + "\x83\x97" + std::string(3000, 'z'), ""},
        {"over 1 MB, on the workers", big + "last", big + "last\r\n"},
        {"over 1 MB ending in a break", big, big},
        {"over 1 MB with a line of many rows", big + std::string(9000, 'x') + "\r\nend", ""},
    };
    const std::string path = (dir / "qel.tmp").string();
    // The same file is written for each row, often a shorter text after a longer one, so leftovers
    // of the row before would show up in the comparison.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        window.memo()->setText(row.text);
        ASSERT_TRUE(window.writeCurrentLines(path));
        const std::string written = platform::ReadFileBytes(path).value_or("unread");
        // AsLines on the control's own text is checked for every row. The literal below, where a
        // row has one, guards against both sides being wrong in the same way.
        EXPECT_EQ(written, AsLines(window.memo()->text(), "\r\n"));
        if (!row.expected.empty()) {
            EXPECT_EQ(written, row.expected);
        }
        // The file holds the user's text, so it must be readable and writable by the owner alone.
        EXPECT_EQ(ModeOf(path), 0600);
    }
}

// The directives and "qel.tmp" come from the tab shown: each tab holds its own text
// and row lengths, one with a line of many rows, the other a row a line and large
// enough for the workers, and switching between them reads the other's.
TEST(TFrmQel1Test, DirectivesAndLinesComeFromTheTabShown) {
    EditorDir dir;
    platform::ScriptedPrompts prompts;
    platform::WindowRegistry registry(dir.path());
    TFrmQel1 window(dir.appDir(), prompts, {}, &registry);
    window.show();
    const std::string big = OverAMegabyteOf("10 PRINT \x93\xfa\x96\x7b\r\n");
    // The directives stand at different places and under different keys, so a value or row length
    // taken from the wrong tab cannot pass unnoticed.
    const std::string texts[] = {std::string(9000, 'x') + "\r\n' cpy=/first;\r\n" + big + "end",
                                 big + "' updir=/second;\r\n" + big};
    window.memo()->setText(texts[0]);
    window.menuItem("File/New")->trigger();
    ASSERT_EQ(window.documents()->CurTab(), 1);
    window.memo()->setText(texts[1]);
    const std::string path = (dir / "qel.tmp").string();
    const std::vector<std::optional<std::string>> values[] = {{"/first", std::nullopt, std::nullopt},
                                                              {std::nullopt, std::nullopt, "/second"}};
    // Going back to tab 0 checks that nothing remembered from tab 1 is used for it.
    for (const int tab : {0, 1, 0}) {
        SCOPED_TRACE(tab);
        // Switches through the tab bar as a click does; the ASSERT below makes sure that the
        // current document has followed.
        window.tabBar()->setCurrentIndex(tab);
        ASSERT_EQ(window.documents()->CurTab(), tab);
        EXPECT_EQ(window.currentDirectives({"cpy=", "scp=", "updir="}), values[tab]);
        ASSERT_TRUE(window.writeCurrentLines(path));
        EXPECT_EQ(platform::ReadFileBytes(path).value_or("unread"), AsLines(texts[tab], "\r\n"));
    }
    // Setting the texts left both tabs modified, and a close asks about such tabs; with the marks
    // cleared the window goes without questions.
    window.documents()->tabs().at(0).modified = false;
    window.documents()->tabs().at(1).modified = false;
}
