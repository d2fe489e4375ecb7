#include "FakeEditor.h"
#include "FrmCmd.h"
#include "SjisTextEdit.h"
#include "ProcessProbe.h"
#include "TestDir.h"
#include "Toolchain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>

using namespace qelmora;

namespace {

template <typename Pred>
bool WaitFor(Pred pred) {
    for (int i = 0; i < 3000 && !pred(); ++i) QTest::qWait(10);  // generous: a loaded machine
    return pred();
}

// Calls action once the file exists, from inside the console's run. The owner ends the
// polling with itself, so a test that fails first leaves nothing behind.
void WhenFileExists(QObject* owner, const std::filesystem::path& file, std::function<void()> action) {
    auto* timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, [timer, file, action] {
        if (!std::filesystem::exists(file) || ReadPidFile(file) == 0) return;
        timer->stop();
        timer->deleteLater();
        action();
    });
    timer->start(20);
}

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::vector<std::string> kGrandchild = {
    "/bin/sh", "-c", "echo started; sleep 30 & echo $! > gpid.tmp && mv gpid.tmp gpid; wait"};

struct ConsoleFixture : ::testing::Test {
    TestDir dir;
    platform::WindowRegistry registry{dir.path()};
    FakeEditor editor;
};

}  // namespace

using FrmCmdTest = ConsoleFixture;

TEST_F(FrmCmdTest, CollectsBothStreamsAcrossASleepAndRemembersTheFolder) {
    FrmCmd console(editor, registry);
    ASSERT_TRUE(console.runCaptured(
        {"/bin/sh", "-c", "echo out1; echo err1 >&2; sleep 0.2; echo out2; echo err2 >&2"}, dir.path().string()));
    // The console promises each stream's own order; how the two interleave depends on
    // when the pipes were read, which a loaded machine decides.
    std::vector<std::string> out, err;
    for (const QString& line : QString::fromStdString(console.outputText()).split("\r\n"))
        (line.startsWith("out") ? out : err).push_back(line.toStdString());
    EXPECT_EQ(out, (std::vector<std::string>{"out1", "out2"}));
    EXPECT_EQ(err, (std::vector<std::string>{"err1", "err2"}));
    EXPECT_EQ(console.workDir(), dir.path().string());
    EXPECT_EQ(console.windowTitle(), "Console_");
    EXPECT_EQ(console.commandLine()->text().toStdString(),
              "/bin/sh -c \"echo out1; echo err1 >&2; sleep 0.2; echo out2; echo err2 >&2\"");
    EXPECT_FALSE(console.running());
}

TEST_F(FrmCmdTest, ANulByteDoesNotCutTheRest) {
    FrmCmd console(editor, registry);
    console.runCaptured({"/bin/sh", "-c", "printf 'a\\000b\\000c\\n'; printf 'x\\000y' >&2"}, "");
    EXPECT_EQ(console.outputText(), "a b c\r\nx y");
}

// A run's start and end stay, whatever it prints: the last line is where a tool's
// final error stands. One line between them says what was left out.
TEST_F(FrmCmdTest, ALongRunKeepsItsStartAndItsLastLines) {
    FrmCmd console(editor, registry);
    // 9 MiB of 16-byte lines, as a script printing in a loop gives, then a last line.
    ASSERT_TRUE(console.runCaptured(
        {"/bin/sh", "-c", "yes yyyyyyyyyyyyyyy | head -c 9437184; echo compile error: FINAL LINE"}, ""));
    const SjisTextEdit& out = *console.output();
    const int part = int(FrmCmd::kRunPart.lines);
    ASSERT_EQ(out.lineCount(), 2 * part + 1);
    EXPECT_EQ(out.line(0), "yyyyyyyyyyyyyyy");
    EXPECT_EQ(out.line(part - 1), "yyyyyyyyyyyyyyy");
    // 589,824 lines of 15 bytes and the last line; the head and the tail stay.
    const int leftOut = 589824 + 1 - 2 * part;
    EXPECT_EQ(out.line(part), "(" + std::to_string(leftOut) + " lines, " + std::to_string(leftOut * 15) +
                                  " bytes of output left out)");
    EXPECT_EQ(out.line(part + 1), "yyyyyyyyyyyyyyy");
    EXPECT_EQ(out.line(out.lineCount() - 1), "compile error: FINAL LINE");
    EXPECT_FALSE(console.running());
}

TEST_F(FrmCmdTest, TheWindowKeepsEightMegabytesAndAHundredThousandLinesOverAllRuns) {
    FrmCmd console(editor, registry);
    // 5 MB each run, in 5120 lines of 1023 letters.
    const std::string lines = "head -c 5237760 /dev/zero | tr '\\000' %c | fold -w 1023";
    ASSERT_TRUE(console.runCaptured({"/bin/sh", "-c", QString::asprintf(lines.c_str(), 'a').toStdString()}, ""));
    ASSERT_TRUE(console.runCaptured({"/bin/sh", "-c", QString::asprintf(lines.c_str(), 'b').toStdString()}, ""));
    const SjisTextEdit& out = *console.output();
    EXPECT_LE(out.totalBytes(), 8 << 20);
    EXPECT_GT(out.totalBytes(), (8 << 20) - 1025);
    // The second run whole, what fits of the first before it.
    EXPECT_EQ(out.line(out.lineCount() - 5120), std::string(1023, 'b'));
    EXPECT_EQ(out.line(out.lineCount() - 5121), std::string(1023, 'a'));
    EXPECT_EQ(out.line(0), std::string(1023, 'a'));

    // A run of more lines than the window holds keeps its start and its end, and the
    // window's bound takes the earlier runs' lines.
    ASSERT_TRUE(console.runCaptured({"seq", "150000"}, ""));
    EXPECT_EQ(out.lineCount(), 100000);
    EXPECT_EQ(out.line(0), std::string(1023, 'b'));
    EXPECT_EQ(out.line(1), "1");
    EXPECT_EQ(out.line(49999), "49999");
    // 50000 to 100001: 50000 numbers of five digits, two of six.
    EXPECT_EQ(out.line(50000), "(50002 lines, 250012 bytes of output left out)");
    EXPECT_EQ(out.line(50001), "100002");
    EXPECT_EQ(out.line(out.lineCount() - 1), "150000");
}

// A dialog runs its own event loop: the console goes on reading the tool and showing
// its lines under it, so the tool is never held up by a full pipe.
TEST_F(FrmCmdTest, OutputIsReadAndShownWhileAModalBoxIsOpen) {
    FrmCmd console(editor, registry);
    bool shownUnderTheBox = false;
    QTimer::singleShot(0, &console, [&] {
        QDialog box(&console);
        QTimer look;
        QElapsedTimer waited;
        waited.start();
        QObject::connect(&look, &QTimer::timeout, [&] {
            const SjisTextEdit& out = *console.output();
            shownUnderTheBox = out.line(out.lineCount() - 1) == "last";
            if (shownUnderTheBox || waited.elapsed() > 30000) box.done(0);
        });
        look.start(20);
        box.exec();
    });
    // 1 MB through a pipe of 64 KB, then a last line.
    ASSERT_TRUE(console.runCaptured(
        {"/bin/sh", "-c", "head -c 1048576 /dev/zero | tr '\\000' x | fold -w 100; echo; echo last"}, ""));
    EXPECT_TRUE(shownUnderTheBox);
    const SjisTextEdit& out = *console.output();
    EXPECT_EQ(out.lineCount(), 10486 + 1);
    EXPECT_EQ(out.line(0), std::string(100, 'x'));
}

TEST_F(FrmCmdTest, AToolThatCannotStartSaysSoInTheOutput) {
    FrmCmd console(editor, registry);
    console.runCaptured({"no-such-tool-here"}, "");
    EXPECT_EQ(console.outputText(), "not found: no-such-tool-here");
    EXPECT_FALSE(console.running());
}

TEST_F(FrmCmdTest, ASecondRunIsRefusedWhileOneIsGoing) {
    FrmCmd console(editor, registry);
    bool accepted = true;
    // The first tool runs until the second run has been tried: no timing decides
    // whether the two meet. The second try is made from the console's wait.
    QTimer::singleShot(0, &console, [&] {
        accepted = console.runCaptured({"/bin/echo", "second"}, "");
        std::ofstream(dir / "tried");
    });
    console.runCaptured(
        {"/bin/sh", "-c", "for i in $(seq 3000); do [ -e tried ] && break; sleep 0.01; done; echo first"},
        dir.path().string());
    EXPECT_FALSE(accepted);
    ASSERT_EQ(editor.scripted.shown.size(), 1u);
    EXPECT_EQ(editor.scripted.shown[0].text, "running...");
    EXPECT_EQ(editor.scripted.shown[0].caption, "Console");
    EXPECT_EQ(console.outputText(), "first");
}

TEST_F(FrmCmdTest, EscEndsTheChildAndItsGrandchild) {
    FrmCmd console(editor, registry);
    pid_t grandchild = 0;
    WhenFileExists(&console, dir / "gpid", [&] {
        grandchild = ReadPidFile(dir / "gpid");
        QTest::keyClick(console.commandLine(), Qt::Key_Escape);
    });
    console.runCaptured(kGrandchild, dir.path().string());
    ASSERT_GT(grandchild, 0);
    EXPECT_TRUE(WaitFor([&] { return !ProcessAlive(grandchild); }));
    EXPECT_FALSE(console.running());
}

TEST_F(FrmCmdTest, EscAtOnceEndsAToolThatRedirectedBothStreamsAndKeepsRunning) {
    FrmCmd console(editor, registry);
    pid_t tool = 0;
    std::chrono::steady_clock::time_point pressed;
    // Esc goes through the event queue as a user's key does, once the tool has let go of
    // both pipes; a GUI thread waiting on the tool would never deliver it.
    WhenFileExists(&console, dir / "pid", [&] {
        tool = ReadPidFile(dir / "pid");
        auto* check = new QTimer(&console);
        QObject::connect(check, &QTimer::timeout, [&, check] {
            std::error_code ec1, ec2;
            const std::string fds = "/proc/" + std::to_string(tool) + "/fd/";
            if (std::filesystem::read_symlink(fds + "1", ec1) != "/dev/null" ||
                std::filesystem::read_symlink(fds + "2", ec2) != "/dev/null")
                return;
            check->deleteLater();
            check->stop();
            pressed = std::chrono::steady_clock::now();
            QCoreApplication::postEvent(console.commandLine(),
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        });
        check->start(10);
    });
    const auto started = std::chrono::steady_clock::now();
    console.runCaptured({"/bin/sh", "-c",
                         "echo before; echo $$ > pid.tmp && mv pid.tmp pid; exec >/dev/null 2>&1; exec sleep 30"},
                        dir.path().string());
    const auto ended = std::chrono::steady_clock::now();
    ASSERT_GT(tool, 0);
    ASSERT_NE(pressed, std::chrono::steady_clock::time_point());
    // The tool would sleep 30 s; a generous bound that only a prompt end meets.
    EXPECT_LT(ended - started, std::chrono::seconds(15));
    EXPECT_FALSE(ProcessAlive(tool));
    EXPECT_FALSE(console.running());
    EXPECT_EQ(console.outputText(), "before");
    // Keys typed afterwards go to the command line now, not into a later run.
    QTest::keyClicks(console.commandLine(), "x");
    EXPECT_EQ(console.commandLine()->text().toStdString().back(), 'x');
}

// A program that ends while a job it started holds its output: its run ends, the
// window says so and shows what the job writes, the next run starts, Esc ends the job.
TEST_F(FrmCmdTest, AProgramWhoseBackgroundJobHoldsTheOutputEndsItsRun) {
    FrmCmd console(editor, registry);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(console.runCaptured(
        {"/bin/sh", "-c",
         "echo start; (while [ ! -e go ]; do sleep 0.05; done; echo late; exec sleep 30) & "
         "echo $! > gpid.tmp && mv gpid.tmp gpid; echo bg"},
        dir.path().string()));
    // The job would hold the pipes for 30 s and more.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
    EXPECT_FALSE(console.running());
    EXPECT_EQ(console.windowTitle(), "Console_");
    const std::string held =
        "(the program has ended; a process it started still writes here until it ends or Esc ends it)";
    EXPECT_EQ(console.outputText(), "start\r\nbg\r\n" + held);

    const pid_t job = ReadPidFile(dir / "gpid");
    ASSERT_GT(job, 0);
    std::ofstream(dir / "go");
    const SjisTextEdit& out = *console.output();
    EXPECT_TRUE(WaitFor([&] { return out.line(out.lineCount() - 1) == "late"; }));

    ASSERT_TRUE(console.runCaptured({"/bin/echo", "next"}, ""));
    EXPECT_TRUE(editor.scripted.shown.empty());
    EXPECT_EQ(console.outputText(),
              "start\r\nbg\r\n" + held + "\r\nlate\r\n" +
                  "(a process an earlier run started goes on; what it writes is no longer shown: Esc ends it)\r\nnext");

    EXPECT_TRUE(ProcessAlive(job));
    QTest::keyClick(console.commandLine(), Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([&] { return !ProcessAlive(job); }));
}

TEST_F(FrmCmdTest, ClosingTheEditorEndsTheChildAndItsGrandchild) {
    Toolchain toolchain(editor, registry);
    pid_t grandchild = 0;
    WhenFileExists(&toolchain, dir / "gpid", [&] {
        grandchild = ReadPidFile(dir / "gpid");
        toolchain.editorClosing();
    });
    toolchain.host().runInConsole(kGrandchild, dir.path().string());
    ASSERT_GT(grandchild, 0);
    EXPECT_TRUE(WaitFor([&] { return !ProcessAlive(grandchild); }));
}

TEST_F(FrmCmdTest, TheLaunchersCloseRequestOnlyHidesAndTheChildGoesOn) {
    Toolchain toolchain(editor, registry);
    FrmCmd& console = *toolchain.console();
    pid_t grandchild = 0;
    WhenFileExists(&toolchain, dir / "gpid", [&] {
        grandchild = ReadPidFile(dir / "gpid");
        auto w = registry.FindWindowByCaptionText("Console_");
        ASSERT_TRUE(w);
        ASSERT_TRUE(registry.PostClose(*w));
        ASSERT_TRUE(WaitFor([&] { return !console.isVisible(); }));
        // Hidden, still running: only now is the child ended, by the user.
        EXPECT_TRUE(ProcessAlive(grandchild));
        EXPECT_TRUE(console.running());
        console.terminateChild();
    });
    toolchain.host().runInConsole(kGrandchild, dir.path().string());
    EXPECT_FALSE(console.isVisible());
    EXPECT_EQ(console.outputText(), "started");
}

TEST_F(FrmCmdTest, EnterRunsTheCommandLineInTheLastFolder) {
    FrmCmd console(editor, registry);
    console.runCaptured({"/bin/true"}, dir.path().string());
    console.commandLine()->setText("/bin/pwd");
    QTest::keyClick(console.commandLine(), Qt::Key_Return);
    EXPECT_EQ(console.outputText(), dir.path().string());
}

TEST_F(FrmCmdTest, KanjiDecodesEucOutputOfAnEucDocument) {
    FrmCmd console(editor, registry);
    editor.encodingName = "EUC";
    console.findChild<QAction*>("mnKanji")->trigger();
    console.runCaptured({"/bin/sh", "-c", "printf '\\244\\242'"}, "");
    EXPECT_EQ(console.outputText(), "\x82\xa0");
}

// A database row in UTF-8 and a Windows tool's Shift_JIS line in one read: each line
// shows as printed. A character without a Shift_JIS form marks its line, and the
// exports write it as printed.
TEST_F(FrmCmdTest, ShowsWhatTheToolPrintedAndExportsIt) {
    FrmCmd console(editor, registry);
    console.runCaptured({"/bin/sh", "-c", "printf '\351\253\231\346\251\213 \346\247\230\n\203G\203\211\201[\n'"}, "");
    const SjisTextEdit& out = *console.output();
    ASSERT_EQ(out.lineCount(), 2);
    EXPECT_EQ(out.toPlainText().toStdString(), "髙橋 様\nエラー");
    EXPECT_TRUE(out.lineMarked(0));
    EXPECT_FALSE(out.lineMarked(1));
    // Offsets count the "?" the console's Shift_JIS sees.
    EXPECT_EQ(out.line(0), "?\x8b\xb4 \x97\x6c");

    editor.app = dir.appDir();
    console.output()->selectAll();
    const std::string exported = "髙橋 様\r\nエラー\r\n";
    // No desktop opener on the PATH: the file is written before it is handed on.
    const std::string oldPath = std::getenv("PATH");
    setenv("PATH", (dir / "nobin").c_str(), 1);
    console.exportSelection(false);
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_EQ(ReadText(dir / "temp1.csv"), exported);
    editor.scripted.values.push_back((dir / "saved.txt").string());
    console.saveSelection();
    EXPECT_EQ(ReadText(dir / "saved.txt"), exported);

    // The note that takes a marked line's place is not marked.
    console.output()->replaceShownLine(0, "(note)");
    EXPECT_FALSE(out.lineMarked(0));
}

TEST_F(FrmCmdTest, RectangleCopyAndSearch) {
    FrmCmd console(editor, registry);
    console.runCaptured({"/bin/sh", "-c", "echo 0123456789; echo abcdefghij; echo ABCDEFGHIJ"}, "");
    console.output()->setSelStart(2);  // line 1, column 3
    console.rectangleCopy();
    EXPECT_EQ(console.positionText(), "[1,3]");
    console.output()->setSelStart(console.output()->lineStart(2) + 5);
    console.rectangleCopy();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "234\r\ncde\r\nCDE");
    EXPECT_EQ(console.positionText(), "3:6");

    console.output()->setSelStart(0);
    EXPECT_TRUE(console.findNext("CDE", true));
    EXPECT_EQ(console.output()->selStart(), console.output()->lineStart(2) + 2);
    EXPECT_FALSE(console.findNext("CDE", true));  // no wrap-around
    ASSERT_EQ(editor.scripted.shown.size(), 1u);
    EXPECT_EQ(editor.scripted.shown[0].text, "なし");
    EXPECT_EQ(editor.scripted.shown[0].caption, "検索");
}

TEST_F(FrmCmdTest, ExportReportsAMissingOrFailingDesktopOpener) {
    // Stand-ins for the desktop's tools, alone on the PATH; each records what it got.
    const std::map<std::string, std::string> kTools = {
        {"xdg-open", "echo \"$1\" > \"$OUT/opened\""},
        {"xdg-mime calc", "echo calc.desktop"},
        {"xdg-mime none", "exit 4"},
        {"gtk-launch", "echo \"$1 $2\" > \"$OUT/launched\""},
    };
    struct Row {
        const char* name;
        bool asText;
        std::vector<std::string> tools;
        std::string message;  // empty: none
        std::string record;   // the file a started tool writes
    } rows[] = {
        {"opener missing", false, {}, "not found: xdg-open", ""},
        {"opener started", false, {"xdg-open"}, "", "opened"},
        {"type query missing", true, {}, "not found: xdg-mime", ""},
        {"no program for the type", true, {"xdg-mime none", "gtk-launch"}, "No program is set to open .csv files", ""},
        {"launcher missing", true, {"xdg-mime calc"}, "not found: gtk-launch", ""},
        {"program started", true, {"xdg-mime calc", "gtk-launch"}, "", "launched"},
    };
    const std::string oldPath = std::getenv("PATH");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestDir out;
        for (const std::string& tool : row.tools)
            out.write("bin/" + tool.substr(0, tool.find(' ')), "#!/bin/sh\n" + kTools.at(tool) + "\n");
        std::filesystem::create_directories(out / "bin");
        for (const auto& entry : std::filesystem::directory_iterator(out / "bin"))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all);
        setenv("PATH", (out / "bin").c_str(), 1);
        setenv("OUT", out.path().c_str(), 1);
        editor.app = out.appDir();
        editor.scripted.shown.clear();
        FrmCmd console(editor, registry);
        console.runCaptured({"/bin/echo", "a,b"}, "");
        console.output()->selectAll();
        console.exportSelection(row.asText);
        setenv("PATH", oldPath.c_str(), 1);

        const std::string exported = out.appDir() + (row.asText ? "temp1.cst" : "temp1.csv");
        EXPECT_TRUE(std::filesystem::exists(exported));
        if (row.message.empty()) {
            EXPECT_TRUE(editor.scripted.shown.empty());
        } else {
            ASSERT_EQ(editor.scripted.shown.size(), 1u);
            EXPECT_EQ(editor.scripted.shown[0].text, row.message);
            EXPECT_EQ(editor.scripted.shown[0].caption, "Failed to execute");
        }
        if (!row.record.empty()) {
            // Started and forgotten: wait for its record.
            const std::string expected = (row.asText ? "calc " : "") + exported + "\n";
            EXPECT_TRUE(WaitFor([&] { return ReadText(out / row.record) == expected; })) << ReadText(out / row.record);
        }
    }
    unsetenv("OUT");
}

TEST_F(FrmCmdTest, SettingsRoundTripAndBadNumbersKeepDefaults) {
    editor.settingsList.setValue("CWidth", "600");
    editor.settingsList.setValue("CHeight", "abc");
    editor.settingsList.setValue("CWrap", "1");
    FrmCmd console(editor, registry);
    EXPECT_EQ(console.width(), 600);
    EXPECT_EQ(console.height(), 362);
    platform::SettingsList saved;
    console.storeSettings(saved);
    EXPECT_EQ(saved.value("CWidth"), "600");
    EXPECT_EQ(saved.value("CWrap"), "1");
}
