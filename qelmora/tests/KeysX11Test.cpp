// Real key presses on an X server of its own (run under xvfb-run): xdotool presses
// keys through XTest after setxkbmap picked a layout, so the text control sees
// what a user's keyboard sends, native key codes included.
#include "TFrmQel1.h"

#include "DocumentTabsController.h"
#include "SjisTextEdit.h"
#include "TestDir.h"

#include <QApplication>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

using namespace qelmora;

namespace {

const std::string kSettings =
    "Color=0\r\nFCharSet=128\r\nFColor=16777215\r\nFName=IPAGothic\r\nFSize=12\r\nWrap=0\r\n"
    "Width=700\r\nHeight=800\r\nLeft=0\r\nTop=0\r\nVer=109\r\nListBoxY=17\r\nAutoIndent=1\r\n"
    "KeyShiftAlt1=one\r\nKeyAlt1=uno\r\nKeyAltY=why\r\nKeyAltZ=zed\r\nKeyAltH=<html>\r\n"
    "KeyShiftAltT=</table>|</tr>|</td>\r\n";

// Runs a tool to its end while the event loop goes on (the window must keep taking
// the keys it sends); true when it ended with 0.
bool RunTool(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted(10000)) return false;
    const bool ended = QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 30000);
    return ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

}  // namespace

TEST(KeysX11Test, RealKeyPressesReachTheKeyRowsOnEveryLayout) {
    TestDir dir;
    dir.write("kouho.ini", "PRINT\r\n");
    dir.write("qelmora.ini", kSettings);
    platform::ScriptedPrompts prompts;
    TFrmQel1 window(dir.appDir(), prompts, {}, nullptr);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    SjisTextEdit* memo = window.memo();
    memo->setFocus();

    struct Row {
        const char* name;
        const char* layout;
        const char* keys;  // xdotool's commands
        std::string text;  // before, the caret at its end
        std::string expected;
    };
    const Row rows[] = {
        {"Shift+Alt+1 on US", "us", "key alt+shift+1", "", "one"},
        {"Alt+H: the snippet, not the Help menu", "us", "key alt+h", "", "<html>"},
        {"Enter indents like the line above", "us", "key Return", "\tab", "\tab\r\n\t"},
        {"Shift down before Alt (Meta_L): its release ends the cycle", "us",
         "keydown shift keydown alt key t key t keyup alt keyup shift key x", "", "</tr>x"},
        {"Alt+comma on US", "us", "key alt+comma", "", "&lt;"},
        {"Shift+Alt+1 on QWERTZ, where Shift+1 types !", "de", "key alt+shift+1", "", "one"},
        {"Alt+Y on QWERTZ, at the place of the US Z", "de", "key alt+y", "", "why"},
        {"Alt+1 on AZERTY, the unshifted key types &", "fr", "key alt+ampersand", "", "uno"},
        {"Shift+Alt+1 on AZERTY", "fr", "key alt+shift+1", "", "one"},
        {"Alt+, on AZERTY", "fr", "key alt+comma", "", "&lt;"},
        {"Alt+; on AZERTY (the US comma's place) types nothing", "fr", "key alt+semicolon key alt+colon key x", "", "x"},
        {"Shift+Alt+; on AZERTY, the key's period", "fr", "key alt+shift+semicolon", "", "&gt;"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(RunTool("setxkbmap", {row.layout}));
        memo->setText(row.text);
        memo->setSelStart(int(row.text.size()));
        ASSERT_TRUE(RunTool("xdotool", QString::fromUtf8(row.keys).split(' ')));
        EXPECT_TRUE(QTest::qWaitFor([&] { return memo->text() == row.expected; }, 10000)) << memo->text();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
    EXPECT_TRUE(prompts.shown.empty());
    window.documents()->current().modified = false;
}
