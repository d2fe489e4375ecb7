// The editor's keys under the offscreen platform: the text control's key rows, the
// on-screen keyboard with its Shift latch and layouts, and the list beside the caret.
// Keys that a real keyboard sends by place carry their X key code, as xcb gives it.
#include "TFrmQel1.h"

#include "DocumentTabsController.h"
#include "FindReplaceDialog.h"
#include "KeyPanel.h"
#include "SearchCommands.h"
#include "SjisTextEdit.h"
#include "SoftKeys.h"
#include "SuggestionBox.h"
#include "TestDir.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QFontMetrics>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

using namespace qelmora;

namespace {

// Written ahead of each test's own settings. ListBoxY=17 is part of the place the list box tests
// expect.
const std::string kLook =
    "Color=0\r\nFCharSet=128\r\nFColor=16777215\r\nFName=IPAGothic\r\nFSize=12\r\nWrap=0\r\n"
    "Width=700\r\nHeight=800\r\nLeft=0\r\nTop=0\r\nVer=109\r\nListBoxY=17\r\n";

// X key codes of the keys by their place on a US keyboard.
constexpr quint32 kKey1 = 10;
constexpr quint32 kKeyZ = 52;
constexpr quint32 kKeyJ = 44;
constexpr quint32 kKeyComma = 59;
constexpr quint32 kKeyPeriod = 60;
constexpr quint32 kKeyM = 58;
constexpr quint32 kKeyT = 28;
constexpr quint32 kKeyX = 53;

// key is what the keyboard layout makes of the key, scanCode its physical place. Setting them
// apart lets a row act as a German or French keyboard, such as Qt::Key_Y at kKeyZ, whatever
// keyboard is attached.
struct Press {
    int key;
    Qt::KeyboardModifiers modifiers;
    quint32 scanCode;
    QString text;
};

// A key as the window system hands it on: the shortcut check, then press and
// release. True when the control claimed the key ahead of the window's shortcuts.
bool Deliver(QWidget* widget, const Press& p) {
    // sendEvent() hands the events straight to the widget, past the window's shortcut handling. So
    // Alt+X does not quit from here; the return value alone tells whether the control would have
    // kept the key from the window.
    QKeyEvent check(QEvent::ShortcutOverride, p.key, p.modifiers, p.scanCode, 0, 0, p.text);
    // Events start out accepted. Ignored first, this one ends up accepted just when a widget
    // claimed it.
    check.ignore();
    QApplication::sendEvent(widget, &check);
    QKeyEvent press(QEvent::KeyPress, p.key, p.modifiers, p.scanCode, 0, 0, p.text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, p.key, p.modifiers, p.scanCode, 0, 0, p.text);
    QApplication::sendEvent(widget, &release);
    return check.isAccepted();
}

// One half of a key press, as the window system hands it on.
void Send(QWidget* widget, QEvent::Type type, const Press& p) {
    QKeyEvent event(type, p.key, p.modifiers, p.scanCode, 0, 0, p.text);
    QApplication::sendEvent(widget, &event);
}

// An editor with a word list and the given settings, shown and active.
class KeysTest : public testing::Test {
protected:
    // Both files must be there before the window is built from that directory. The default words
    // give two that begin with PRINT and one with LOC, enough for a list and for a single match.
    // Activation is waited for because a widget has the focus only in the active window.
    void open(const std::string& settings, const std::string& words = "PRINT\r\nPRINT#,file output\r\nLOCATE\r\n") {
        dir.write("kouho.ini", words);
        dir.write("qelmora.ini", kLook + settings);
        window = std::make_unique<TFrmQel1>(dir.appDir(), prompts, std::vector<std::string>{}, nullptr);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        memo = window->memo();
        memo->setFocus();
    }
    // Clears the current document alone, so a test that leaves another tab modified has to clear
    // that one itself. The window is null when a test stopped before building one.
    void TearDown() override {
        if (window) window->documents()->current().modified = false;
    }
    // Offsets count bytes of the Shift_JIS text, with CR LF as two: in "ab\r\nc" the c is at 4.
    // The length comes last, as it counts from the start set before it.
    void setText(const std::string& text, int start, int length = 0) {
        memo->setText(text);
        memo->setSelStart(start);
        memo->setSelLength(length);
    }
    // Gives the first match in row order, or null when no key has the caption.
    QPushButton* keyShowing(const QString& caption) {
        for (int row = 0; row < kKeyRows; ++row)
            for (int column = 0; column < kKeyColumns; ++column)
                if (window->keyPanel()->key(row, column)->text() == caption) return window->keyPanel()->key(row, column);
        return nullptr;
    }

    // Members are destroyed in reverse order, so the window goes first, while the prompts and the
    // directory it was given still exist. memo belongs to the window and is not deleted here.
    TestDir dir;
    platform::ScriptedPrompts prompts;
    std::unique_ptr<TFrmQel1> window;
    SjisTextEdit* memo = nullptr;
};

}  // namespace

TEST_F(KeysTest, KeyRowsMatchLettersCommaAndPeriodByLayoutAndDigitsByPlace) {
    // The zed entry is there to be missed: Alt+Y at the place of the US Z must find why. Comma and
    // period have no entry, yet Alt types &lt; and &gt; for them.
    open("KeyShiftAlt1=one\r\nKeyAlt1=uno\r\nKeyAltY=why\r\nKeyAltZ=zed\r\n");
    struct Row {
        const char* name;
        std::string text;
        int start, length;
        Press press;
        std::string expected;
        int expectedStart, expectedLength;  // -1: not checked
        bool claimed;                       // ahead of the window's shortcuts
    };
    // Each row sets its own text, so none builds on the one before. In "<b>bold</b>" the last <
    // before 11 is at 7; from 7 the nearest > to the left is at 2, so the caret goes behind it to
    // 3. The digit keys lie side by side, which makes kKey1 + 4 the 5 key.
    const Row rows[] = {
        {"Shift+Alt+1 on QWERTZ, where the key types !", "", 0, 0,
         {Qt::Key_Exclam, Qt::ShiftModifier | Qt::AltModifier, kKey1, "!"}, "one", 3, 0, true},
        {"Shift+Alt+1 on AZERTY", "", 0, 0, {Qt::Key_1, Qt::ShiftModifier | Qt::AltModifier, kKey1, "1"}, "one", 3, 0, true},
        {"Alt+1 on AZERTY, where the key types &", "", 0, 0, {Qt::Key_Ampersand, Qt::AltModifier, kKey1, "&"}, "uno", 3, 0, true},
        {"Alt+Y on QWERTZ, the place of the US Z", "", 0, 0, {Qt::Key_Y, Qt::AltModifier, kKeyZ, "y"}, "why", 3, 0, true},
        {"Alt+comma puts &lt; in place of the selection", "ab", 0, 2,
         {Qt::Key_Comma, Qt::AltModifier, kKeyComma, ","}, "&lt;", 4, 0, false},
        {"Alt+period", "x", 1, 0, {Qt::Key_Period, Qt::AltModifier, kKeyPeriod, "."}, "x&gt;", 5, 0, false},
        {"fr: Alt+ the , key, at the US M's place", "", 0, 0, {Qt::Key_Comma, Qt::AltModifier, kKeyM, ","}, "&lt;", 4, 0, false},
        {"fr: Alt+ the ; key, at the US comma's place, types nothing", "", 0, 0,
         {Qt::Key_Semicolon, Qt::AltModifier, kKeyComma, ";"}, "", 0, 0, false},
        {"fr: Shift+Alt+ the ; key types the period", "x", 1, 0,
         {Qt::Key_Period, Qt::ShiftModifier | Qt::AltModifier, kKeyComma, "."}, "x&gt;", 5, 0, false},
        {"fr: Alt+ the : key, at the US period's place, types nothing", "x", 1, 0,
         {Qt::Key_Colon, Qt::AltModifier, kKeyPeriod, ":"}, "x", 1, 0, false},
        {"Alt with a key without snippet types nothing", "x", 1, 0, {Qt::Key_J, Qt::AltModifier, kKeyJ, "j"}, "x", 1, 0, false},
        {"Alt+Left goes before the last <", "<b>bold</b>", 11, 0, {Qt::Key_Left, Qt::AltModifier, 113, ""}, "<b>bold</b>", 7, 0, false},
        {"a second Alt+Left goes behind the first >", "<b>bold</b>", 7, 0, {Qt::Key_Left, Qt::AltModifier, 113, ""}, "<b>bold</b>", 3, 0, false},
        {"Alt+Left at offset 1 does nothing", "<b>", 1, 0, {Qt::Key_Left, Qt::AltModifier, 113, ""}, "<b>", 1, 0, false},
        {"Alt+Right goes behind the first >", "<p>x</p>", 0, 0, {Qt::Key_Right, Qt::AltModifier, 114, ""}, "<p>x</p>", 3, 0, false},
        {"Shift+Alt+Right selects up to it", "<p>x</p>", 0, 0,
         {Qt::Key_Right, Qt::ShiftModifier | Qt::AltModifier, 114, ""}, "<p>x</p>", 0, 3, false},
        {"Ctrl+5 with one tab does nothing", "t", 1, 0, {Qt::Key_5, Qt::ControlModifier, kKey1 + 4, "5"}, "t", 1, 0, false},
        {"F12 fills the next %% with the selection", "xy a%%b", 0, 2, {Qt::Key_F12, Qt::NoModifier, 96, ""}, "xy axyb", -1, -1, false},
        {"Shift+F12 fills it as a list", "xy a%%b", 0, 2, {Qt::Key_F12, Qt::ShiftModifier, 96, ""}, "xy a'xy'b", -1, -1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        setText(row.text, row.start, row.length);
        EXPECT_EQ(Deliver(memo, row.press), row.claimed);
        EXPECT_EQ(memo->text(), row.expected);
        if (row.expectedStart >= 0) {
            EXPECT_EQ(memo->selStart(), row.expectedStart);
            EXPECT_EQ(memo->selLength(), row.expectedLength);
        }
    }
    EXPECT_EQ(window->tabBar()->count(), 1);
    EXPECT_TRUE(prompts.shown.empty());

    // Ctrl+1 needs a second tab to come back from, and the last row's text in the first tab shows
    // that the switch happened.
    window->menuItem("File/New")->trigger();
    ASSERT_EQ(window->documents()->CurTab(), 1);
    Deliver(memo, {Qt::Key_1, Qt::ControlModifier, kKey1, "1"});
    EXPECT_EQ(window->documents()->CurTab(), 0);
    EXPECT_EQ(memo->text(), "xy a'xy'b");  // the first tab's text again
    // The new tab is not the current one any more, so TearDown does not reach it.
    window->documents()->tabs().at(1).modified = false;
}

TEST_F(KeysTest, ASnippetWinsOverTheMenuBarAndMenuShortcutsInTheText) {
    open("KeyAltH=<html>\r\nKeyAltO=<option value=\r\nKeyAltX=ex\r\n");
    setText("", 0);
    // Unlike Deliver(), QTest::keyClick goes through Qt's shortcut handling. A snippet that failed
    // to claim its key would open a menu here or quit the program.
    QTest::keyClick(memo, Qt::Key_H, Qt::AltModifier);  // the Help menu's mnemonic
    QTest::keyClick(memo, Qt::Key_O, Qt::AltModifier);  // the Tools menu's mnemonic
    QTest::keyClick(memo, Qt::Key_X, Qt::AltModifier);  // File > Quit
    EXPECT_EQ(memo->text(), "<html><option value=ex");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // Without a snippet the shortcut is left to the window.
    window->settings().setValue("KeyAltX", "");
    EXPECT_FALSE(Deliver(memo, {Qt::Key_X, Qt::AltModifier, 53, "x"}));
}

TEST_F(KeysTest, EnterIndentsTheNewLineLikeTheOneItWasTypedIn) {
    open("AutoIndent=1\r\n");
    setText("\t\tab cd\r\nz", 4);
    // The press breaks the line and the release brings the indentation, so both halves are needed.
    // The caret goes from 4 over CR LF and two tabs to 4 + 2 + 2 = 8.
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(memo->text(), "\t\tab\r\n\t\t cd\r\nz");
    EXPECT_EQ(memo->selStart(), 8);
    EXPECT_EQ(memo->selLength(), 0);
    EXPECT_TRUE(window->documents()->current().modified);
    // A line without indentation gives none; Shift_JIS bytes are no indentation.
    setText("\x82\xa0x", 2);
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(memo->text(), "\x82\xa0\r\nx");
    // The on-screen Enter sends no key-up, so it indents nothing.
    window->settings().setValue("BtnKey1", "N");
    // A changed BtnKey setting shows on the keys after this call; AutoIndent below takes effect
    // without one.
    window->RelabelKeys();
    setText("  a", 3);
    keyShowing("Enter")->click();
    EXPECT_EQ(memo->text(), "  a\r\n");
    // Switched off.
    window->settings().setValue("AutoIndent", "0");
    setText("\tq", 2);
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(memo->text(), "\tq\r\n");
}

TEST_F(KeysTest, FirstStartLayoutHasMovementKeysAndItsShiftKey) {
    // Just the word list is written, so the window starts without a settings file and has to
    // supply the key layout itself.
    dir.write("kouho.ini", "PRINT\r\n");
    window = std::make_unique<TFrmQel1>(dir.appDir(), prompts, std::vector<std::string>{}, nullptr);
    KeyPanel* panel = window->keyPanel();
    const char* row3[] = {"<-", "^^", "vv", "->", "Home", "End", "Bs", "Del", "Enter", "Shift"};
    for (int column = 0; column < kKeyColumns; ++column) EXPECT_EQ(panel->key(3, column)->text(), row3[column]);
    EXPECT_EQ(panel->btnShift(), panel->key(3, 9));
    EXPECT_EQ(panel->key(0, 9)->text(), "0");
}

TEST_F(KeysTest, OnScreenKeysTypeMoveAndLatchShift) {
    // Row 1: typed keys; row 2: the special keys.
    open("BtnKey1=a\xe3\x81\x82&Q\r\nBtnKey2=LRXTSI\r\nBtnKey11=xyz\r\n");
    KeyPanel* panel = window->keyPanel();
    SoftKeys* keys = window->softKeys();
    ASSERT_EQ(panel->btnShift(), panel->key(1, 4));
    setText("", 0);
    for (int column = 0; column < 4; ++column) panel->key(0, column)->click();
    EXPECT_EQ(memo->text(), "a\x82\xa0&16");  // あ through the Shift_JIS mapping, && as one &
    EXPECT_TRUE(memo->hasFocus());

    panel->btnShift()->click();
    EXPECT_TRUE(keys->ShiftLatched());
    EXPECT_TRUE(panel->btnShift()->font().bold());
    panel->key(0, 0)->click();
    EXPECT_EQ(memo->text(), "a\x82\xa0&16A");
    panel->key(1, 0)->click();  // "<-" with the latch selects
    // The text before the A is 1 + 2 + 1 + 2 = 6 bytes long, so moving left from 7 selects that
    // one letter.
    EXPECT_EQ(memo->selStart(), 6);
    EXPECT_EQ(memo->selLength(), 1);
    // The B replaces the selected A. The event carries no Shift, so the capital comes from the
    // latch, which typing a letter does not release.
    QTest::keyClick(memo, Qt::Key_B);  // the physical keyboard types capitals
    EXPECT_EQ(memo->text(), "a\x82\xa0&16B");
    QTest::keyClick(memo, Qt::Key_Left);  // and its arrows select
    EXPECT_EQ(memo->selStart(), 6);
    EXPECT_EQ(memo->selLength(), 1);
    QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);  // Ctrl+C still copies
    EXPECT_EQ(QApplication::clipboard()->text(), "B");
    window->menuItem("Edit/Copy")->trigger();  // a clipboard command lets go
    EXPECT_FALSE(keys->ShiftLatched());
    EXPECT_FALSE(panel->btnShift()->font().bold());

    panel->btnShift()->click();
    panel->btnShift()->click();  // a second click lets go
    EXPECT_FALSE(keys->ShiftLatched());
    // Bs takes the a and leaves the caret at 0, Del takes the b, and -> goes behind the c to 1.
    // The latch has to be off, or the move would select.
    setText("abc", 1);
    panel->key(1, 2)->click();  // Bs
    panel->key(1, 3)->click();  // Del
    panel->key(1, 1)->click();  // ->
    EXPECT_EQ(memo->text(), "c");
    EXPECT_EQ(memo->selStart(), 1);

    // Layout: to layout 1, then back to the empty layout, since layout 2 has no rows.
    panel->key(1, 5)->click();
    EXPECT_EQ(window->settings().value("BtnKeyLayout"), "1");
    EXPECT_EQ(panel->key(0, 0)->text(), "x");
    EXPECT_EQ(panel->key(1, 0)->text(), "");
    panel->key(1, 0)->click();  // an empty caption does nothing
    EXPECT_EQ(memo->text(), "c");
    // Gives layout 1 a Layout key of its own at 1,0. With no rows for a layout 2, the step from 1
    // leads home to the empty name.
    window->settings().setValue("BtnKey12", "I");
    window->RelabelKeys();
    panel->key(1, 0)->click();
    EXPECT_EQ(window->settings().value("BtnKeyLayout"), "");
    EXPECT_EQ(panel->key(0, 0)->text(), "a");
    // The panel is not relabelled after this, so the bad name is met at the click. The step is
    // refused with a message that quotes it, and the captions stay.
    window->settings().setValue("BtnKeyLayout", "x");
    panel->key(1, 5)->click();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_NE(prompts.shown[0].text.find("\"x\""), std::string::npos);
    EXPECT_EQ(panel->key(0, 0)->text(), "a");

    // Closing the window lets go of the latch.
    panel->btnShift()->click();
    // With nothing marked as unsaved the window can close without a question. Closing does not
    // destroy it, as the fixture owns it, so the latch can still be read afterwards.
    window->documents()->current().modified = false;
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(keys->ShiftLatched());
}

TEST_F(KeysTest, TheLatchShiftsF12AndLeavesEnterAlone) {
    open("BtnKey1=S\r\n");
    window->keyPanel()->btnShift()->click();
    // The quotes around the filled text are the Shift+F12 form, so the plain key counts as
    // shifted. Enter still gives an ordinary CR LF.
    setText("xy a%%b", 0, 2);
    QTest::keyClick(memo, Qt::Key_F12);
    EXPECT_EQ(memo->text(), "xy a'xy'b");
    setText("ab", 1);
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(memo->text(), "a\r\nb");
}

TEST_F(KeysTest, F1OpensTheWordsHelpPageInsideTheHelpFolderOnly) {
    const std::string help = dir.appDir() + "db/";
    open("wl=dbpro\r\ndirDB=" + help + "\r\n");
    dir.write("wordlists/dbpro_kouho.ini",
              "PRINT,prints,print.htm\r\nSYNC,..\\..\\kouho.htm\r\nLOAD\r\n");
    // The list was written after the window opened, so choosing it in the menu is what loads it.
    window->menuItem("Edit/Word list/DarkBASIC pro")->trigger();
    dir.write("kouho.htm", "<html></html>");
    const TestDir tools;
    const std::string log = (tools / "log").string();
    // A test tool under the name xdg-open, found first on the PATH set below. It records its
    // arguments in the log, and no browser starts.
    std::filesystem::create_symlink(FAKETOOL, tools / "xdg-open");
    const std::string path = tools.path().string() + ":" + std::getenv("PATH");
    setenv("FAKETOOL_LOG", log.c_str(), 1);
    // Copied before the change, since setenv() may invalidate what getenv() returned.
    const std::string oldPath = std::getenv("PATH");
    setenv("PATH", path.c_str(), 1);

    struct Row {
        const char* name;
        std::string line;
        int caret;
        std::string message;  // the message's text, empty when the page opens
        const char* caption = "refused";
    };
    const Row rows[] = {
        // The page is written once a row expects it to open.
        {"a page that is not there", "PRINT", 2, help + "Help/commands/print.htm", "not found"},
        {"a blank after the caret: nothing", "PRINT x", 5, ""},
        {"traversal out of the help folder is refused", "SYNC", 2,
         help + "Help/commands/../../kouho.htm\nThe page name holds \"..\"; only pages inside the help folder are "
                "opened."},
        {"an entry without a page", "LOAD", 2, help + "Help/commands/OAD\nOnly .htm and .html pages are opened."},
        {"the page of the first entry that begins with the word", "PRINT", 2, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        prompts.shown.clear();
        // Each row with an empty message writes the page, the one with the blank included. So the
        // row that needs the page missing has to stay ahead of them.
        if (row.message.empty()) dir.write("db/Help/commands/print.htm", "<html></html>");
        setText(row.line, row.caret);
        QTest::keyClick(memo, Qt::Key_F1);
        if (row.message.empty()) {
            EXPECT_TRUE(prompts.shown.empty());
        } else {
            ASSERT_EQ(prompts.shown.size(), 1u);
            EXPECT_EQ(prompts.shown[0].text, row.message);
            EXPECT_EQ(prompts.shown[0].caption, row.caption);
        }
    }
    setenv("PATH", oldPath.c_str(), 1);
    unsetenv("FAKETOOL_LOG");
    // The opener writes its record a line at a time.
    const std::string opened = "arg\t" + help + "Help/commands/print.htm";
    std::string logged;
    // The opener is a process of its own, so its record may come later than the key. Each try
    // reads the whole log again, and a log that does not exist yet reads as empty.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            std::ifstream in(log);
            logged.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            return logged.find(opened) != std::string::npos;
        },
        20000))
        << logged;
    EXPECT_EQ(logged.find("kouho.htm"), std::string::npos);
}

TEST_F(KeysTest, SuggestionsCompleteTheWordBeforeTheCaret) {
    open("ListBoxX=3\r\nListBoxW2=235\r\nListBoxH2=50\r\nListBoxFontSize=10\r\n");
    SuggestionBox* box = window->listBox();
    setText("10 pri", 6);
    QTest::keyClick(memo, Qt::Key_Insert);
    ASSERT_TRUE(box->isVisible());
    // "pri" matches PRINT and PRINT# whatever the case, but not LOCATE.
    EXPECT_EQ(box->count(), 2);
    EXPECT_TRUE(box->hasFocus());
    // At the caret's real place, offset by ListBoxX and ListBoxY.
    const QPoint caret = memo->viewport()->mapTo(box->parentWidget(), memo->cursorRect().topLeft());
    // 3 is ListBoxX from this test and 17 is ListBoxY from kLook, both counted from the caret's
    // top left corner in the coordinates of the box's parent.
    EXPECT_EQ(box->pos(), caret + QPoint(3, 17));
    EXPECT_EQ(box->size(), QSize(235, 50));
    // Down goes to the second entry, PRINT#. Once it is taken the settings hold the new width, 235
    // + 2 = 237.
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier | Qt::AltModifier);  // 2 wider
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(memo->text(), "10 PRINT#");  // the typed letters differ in case: replaced
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(memo->hasFocus());
    EXPECT_EQ(window->settings().value("ListBoxW2"), "237");
    // The status bar shows the whole entry, while the text gets just the part before the comma.
    EXPECT_EQ(window->keyPanel()->statusBar()->currentMessage(), "PRINT#,file output");

    setText("LOC", 3);  // one match: taken at once
    QTest::keyClick(memo, Qt::Key_Insert);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(memo->text(), "LOCATE");
    setText("a ", 2);  // a blank before the caret: nothing
    QTest::keyClick(memo, Qt::Key_Insert);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(memo->text(), "a ");

    // The on-screen "Koho" opens the same list.
    window->settings().setValue("BtnKey1", "K");
    window->RelabelKeys();
    setText("pr", 2);
    keyShowing("Koho")->click();
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->count(), 2);
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(memo->text(), "pr");
}

TEST_F(KeysTest, TheListBoxNeverShrinksToNothingAndRefusesBrokenSettings) {
    open("ListBoxX=100000\r\nListBoxW2=0\r\nListBoxH2=-5\r\nListBoxFontSize=10\r\n");
    SuggestionBox* box = window->listBox();
    setText("P", 1);
    QTest::keyClick(memo, Qt::Key_Insert);
    ASSERT_TRUE(box->isVisible());
    // 0 and -5 are numbers, so they are raised to the least side; "wide" below is none and is
    // refused with a message.
    EXPECT_EQ(box->size(), QSize(SuggestionBox::kMinimumSide, SuggestionBox::kMinimumSide));
    // Both rectangles must be in the coordinates of the box's parent to compare. With
    // ListBoxX=100000 the box has to be pulled back over the text control.
    const QRect area(memo->mapTo(box->parentWidget(), QPoint(0, 0)), memo->size());
    EXPECT_TRUE(area.contains(box->geometry()));
    QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(box->width(), SuggestionBox::kMinimumSide);
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(memo->text(), "P");

    // A font too tall for the box shrinks until a row fits.
    window->settings().setValue("ListBoxH2", "60");
    window->settings().setValue("ListBoxFontSize", "999");
    QTest::keyClick(memo, Qt::Key_Insert);
    ASSERT_TRUE(box->isVisible());
    EXPECT_LE(QFontMetrics(box->font()).height(), box->height());
    // Keeps the shrinking from going too far, as a tiny font would pass the check above: in a box
    // 60 high the row must stay taller than 20.
    EXPECT_GT(QFontMetrics(box->font()).height(), box->height() / 3);
    QTest::keyClick(box, Qt::Key_Escape);

    window->settings().setValue("ListBoxW2", "wide");
    QTest::keyClick(memo, Qt::Key_Insert);
    EXPECT_FALSE(box->isVisible());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_NE(prompts.shown[0].text.find("ListBoxW2"), std::string::npos);
}

TEST_F(KeysTest, F11KeepsThePlaceFoundWithAltArrows) {
    open("ListBoxX=3\r\nListBoxW2=100\r\nListBoxH2=40\r\nListBoxFontSize=10\r\n");
    SuggestionBox* box = window->listBox();
    setText("P", 1);
    QTest::keyClick(memo, Qt::Key_Insert);
    ASSERT_TRUE(box->isVisible());
    const QPoint opened = box->pos();
    // Each Alt+arrow moves the box by one pixel, so two to the right and one up give (2, -1). F11
    // stores the offset from the caret, not the position: 3 + 2 = 5 and 17 - 1 = 16.
    QTest::keyClick(box, Qt::Key_Right, Qt::AltModifier);
    QTest::keyClick(box, Qt::Key_Right, Qt::AltModifier);
    QTest::keyClick(box, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(box->pos(), opened + QPoint(2, -1));
    QTest::keyClick(box, Qt::Key_F11);
    EXPECT_EQ(window->settings().value("ListBoxX"), "5");
    EXPECT_EQ(window->settings().value("ListBoxY"), "16");
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].caption, "ListBox");
}

TEST_F(KeysTest, TheJumpListBringsTheChosenLineToTheTop) {
    open("FuncJump=sub|void|\r\nListBoxX=3\r\nListBoxW2=200\r\nListBoxH2=100\r\nListBoxFontSize=10\r\n");
    std::string text = "void main() {\r\n";
    for (int i = 0; i < 200; ++i) text += "x\r\n";
    text += "sub draw(y)\r\n";
    for (int i = 0; i < 200; ++i) text += "y\r\n";
    setText(text, 0);
    QTest::keyClick(memo, Qt::Key_J, Qt::ControlModifier);
    SuggestionBox* box = window->listBox();
    ASSERT_TRUE(box->isVisible());
    ASSERT_EQ(box->count(), 2);
    // Entries are in the order of the text and show the bare name, without the void or sub from
    // FuncJump that marks the line.
    EXPECT_EQ(box->item(0)->text(), "main");
    EXPECT_EQ(box->item(1)->text(), "draw");
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(memo->caretLine(), 201);
    EXPECT_EQ(memo->caretColumn(), 0);
    EXPECT_EQ(memo->firstVisibleLine(), 201);
    // Above the view too.
    QTest::keyClick(memo, Qt::Key_J, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(memo->caretLine(), 0);
    EXPECT_EQ(memo->firstVisibleLine(), 0);
}

TEST_F(KeysTest, F12VariantsAndTheEndOfASnippetCycle) {
    open("KeyAlt1=Example|ABCDE\r\n");
    setText("", 0);
    Deliver(memo, {Qt::Key_F12, Qt::ControlModifier, 96, ""});
    EXPECT_EQ(QApplication::clipboard()->text(), "@New0");
    Deliver(memo, {Qt::Key_F12, Qt::AltModifier, 96, ""});
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "kouho reloaded");
    EXPECT_EQ(prompts.shown[0].caption, "!");

    // keyPress and not keyClick, which would also release Alt and end the cycle. While Alt is
    // held, the next press swaps the selected piece for the one after it.
    QTest::keyPress(memo, Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(memo->selText(), "Example");
    QTest::keyPress(memo, Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(memo->text(), "ABCDE");
    EXPECT_EQ(memo->selText(), "ABCDE");
    // The release settles the piece: it stays in the text, unselected, with the caret behind its 5
    // characters, so that later typing does not replace it.
    QTest::keyRelease(memo, Qt::Key_Alt, Qt::NoModifier);
    EXPECT_EQ(memo->selLength(), 0);
    EXPECT_EQ(memo->selStart(), 5);
    QTest::keyClick(memo, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(memo->text(), "ABCDE\r\n");
}

TEST_F(KeysTest, TheReleaseOfAltEndsASnippetCycleHoweverX11NamesIt) {
    open("KeyShiftAltT=</table>|</tr>|</td>\r\n");
    const Qt::KeyboardModifiers shiftAlt = Qt::ShiftModifier | Qt::AltModifier;
    const Press shift{Qt::Key_Shift, Qt::ShiftModifier, 50, ""};
    const Press t{Qt::Key_T, shiftAlt, kKeyT, "T"};
    // Under Shift, X11 can report an Alt key as Meta with the same key code. The cycle has to end
    // by either name, or the next key would overwrite the piece that is still selected.
    struct Row {
        const char* name;
        std::optional<Press> altDown;  // the Alt key's press, after Shift
        std::optional<Press> altUp;    // its release; none: it went up elsewhere
    } rows[] = {
        {"Alt_L, pressed before Shift", std::nullopt, Press{Qt::Key_Alt, shiftAlt, 64, ""}},
        {"Meta_L: the left Alt under Shift", Press{Qt::Key_Meta, shiftAlt, 64, ""}, Press{Qt::Key_Meta, shiftAlt, 64, ""}},
        {"Meta_R: the right Alt under Shift", Press{Qt::Key_Meta, shiftAlt, 108, ""}, Press{Qt::Key_Meta, shiftAlt, 108, ""}},
        {"Alt_R", Press{Qt::Key_Alt, shiftAlt, 108, ""}, Press{Qt::Key_Alt, shiftAlt, 108, ""}},
        {"the release missed: the next key without Alt", Press{Qt::Key_Meta, shiftAlt, 64, ""}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        setText("", 0);
        Send(memo, QEvent::KeyPress, shift);
        if (row.altDown) Send(memo, QEvent::KeyPress, *row.altDown);
        // The first press puts </table>, the second swaps it for </tr>. Deliver() also releases T
        // each time, which must not end the cycle.
        Deliver(memo, t);
        Deliver(memo, t);
        EXPECT_EQ(memo->selText(), "</tr>");
        if (row.altUp) Send(memo, QEvent::KeyRelease, *row.altUp);
        Send(memo, QEvent::KeyRelease, {Qt::Key_Shift, Qt::ShiftModifier, 50, ""});
        // In the last row no release of Alt arrived, so this key without the Alt modifier has to
        // end the cycle itself. The x must land behind </tr> and not replace it.
        Deliver(memo, {Qt::Key_X, Qt::NoModifier, kKeyX, "x"});
        EXPECT_EQ(memo->text(), "</tr>x");
        Deliver(memo, t);  // a new cycle from its first piece
        EXPECT_EQ(memo->text(), "</tr>x</table>");
        // Ends the new cycle, so that the next row starts without one.
        Send(memo, QEvent::KeyRelease, {Qt::Key_Alt, shiftAlt, 64, ""});
    }
}

TEST_F(KeysTest, TheTextHasTheFocusAtStartAndAfterReplaceAndCtrlZUndoesAnywhere) {
    dir.write("kouho.ini", "PRINT\r\n");
    dir.write("qelmora.ini", kLook);
    // Built here and not with open(), which sets the focus itself and would hide what the window
    // does at its start.
    window = std::make_unique<TFrmQel1>(dir.appDir(), prompts, std::vector<std::string>{}, nullptr);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    memo = window->memo();
    EXPECT_EQ(QApplication::focusWidget(), memo);

    setText("aXa", 0);
    FindReplaceDialog* replace = window->search()->replaceDialog();
    window->menuItem("Edit/Replace")->trigger();
    replace->setFindText("a");
    replace->setReplaceText("b");
    // The focus has to leave the text first, or its return after the replacement would show
    // nothing.
    replace->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(replace));
    // The answer must be in place before the signal, because the run asks for it while the signal
    // is handled.
    prompts.answers = {platform::Answer::All};
    emit replace->replaceAll();
    EXPECT_EQ(memo->text(), "bXb");
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == memo; }, 5000));

    // Ctrl+Z from another control of the window undoes the whole run.
    window->tabBar()->setFocus();
    // The key goes to the tab bar, so the text's own key handling cannot be what undoes. Both
    // replaced letters come back with one press, as the run is a single undo step.
    QTest::keyClick(window->tabBar(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(memo->text(), "aXa");
}

TEST_F(KeysTest, PasteInsertsTheTextOfCopiedFilesAndOnlyADropOpensThem) {
    open("");
    dir.write("other.txt", "other file");
    const QString path = QString::fromStdString(dir.appDir() + "other.txt");
    // The data carries the file both as a URL and as text. The clipboard takes ownership of what
    // it is given, while drag events just point at theirs, so the second copy is held by a
    // unique_ptr.
    auto filesAsAFileManagerCopiesThem = [&] {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(path)});
        data->setText(path);
        return data;
    };
    setText("", 0);
    QApplication::clipboard()->setMimeData(filesAsAFileManagerCopiesThem());
    window->menuItem("Edit/Paste")->trigger();
    EXPECT_EQ(memo->text(), path.toStdString());
    EXPECT_EQ(window->tabBar()->count(), 1);

    std::unique_ptr<QMimeData> dropped(filesAsAFileManagerCopiesThem());
    const QPoint at = memo->viewport()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, dropped.get(), Qt::LeftButton, Qt::NoModifier);
    // A scrolling Qt widget takes drops on its viewport, and the enter event comes before the drop
    // as in a real drag.
    QApplication::sendEvent(memo->viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, dropped.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(memo->viewport(), &drop);
    EXPECT_EQ(window->tabBar()->count(), 2);
    EXPECT_EQ(memo->text(), "other file");
    // The paste changed the first tab, and with the dropped file in front TearDown does not reach
    // it.
    window->documents()->tabs().at(0).modified = false;
}

TEST_F(KeysTest, TheClipboardGetsPlainTextWithLfLineEnds) {
    open("");
    struct Row {
        const char* name;
        const char* command;
    } rows[] = {{"Copy", "Edit/Copy"}, {"Cut", "Edit/Cut"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Set again for each row, since Cut takes the text away. The length 18 covers it all: 5 +
        // 2, then 2, then 7 + 2.
        setText("# one\r\n\r\n  *two*\r\n", 0, 18);
        window->menuItem(row.command)->trigger();
        const QMimeData* data = QApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        // A rich text control would normally offer HTML too, and a program that prefers it would
        // paste formatting.
        EXPECT_EQ(data->formats(), QStringList{"text/plain"});
        EXPECT_EQ(data->text(), "# one\n\n  *two*\n");
    }
    // The rectangle from the first corner to the second, as a terminal would take it.
    setText("abcd\r\nefgh\r\nijkl", 1);
    window->menuItem("Edit/Rectangle copy")->trigger();
    // The first command marks a corner, the second ends the rectangle. Offset 1 is column 1 of the
    // first line and 15 = 12 + 3 is column 3 of the third, so columns 1 and 2 of each line are
    // copied.
    memo->setSelStart(15);
    window->menuItem("Edit/Rectangle copy")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "bc\nfg\njk");
    EXPECT_EQ(QApplication::clipboard()->mimeData()->formats(), QStringList{"text/plain"});
    EXPECT_EQ(memo->text(), "abcd\r\nefgh\r\nijkl");  // the document keeps its own
}
