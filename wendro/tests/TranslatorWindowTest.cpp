#include "AtomicFile.h"
#include "FindBar.h"
#include "GeneratedSource.h"
#include "TestDir.h"
#include "TranslatorWindow.h"

#include <signal.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

using namespace wendro;

namespace {

JobOutcome Outcome(std::string text, std::vector<std::string> messages, size_t caret = 0) {
    JobOutcome o;
    o.kind = JobOutcome::CompileFailed;
    o.text = std::move(text);
    o.messages = std::move(messages);
    o.caret = caret;
    return o;
}

// Keeps the event loop going until the condition holds, for at most 20 seconds.
bool WaitFor(const std::function<bool()>& condition) {
    for (int i = 0; i < 2000; ++i) {
        if (condition()) return true;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

bool ProcessGone(pid_t pid) { return kill(pid, 0) != 0; }

// A source translated with its compile still to run; the compiler (DarkBASIC Pro's
// unless told) is the given program.
struct CompileSetup {
    explicit CompileSetup(const std::string& compiler, Flavor flavor = Flavor::DarkBasic) : flavor(flavor) {
        const bool agk = flavor == Flavor::Agk;
        dir.write(agk ? "prog/replace2.def" : "prog/replace.def", "");
        dir.write("src/game.g", "a=1;\r\n");
        const std::string program = agk ? "db/Compiler/AGKCompiler.exe" : "db/Compiler/DBPCompiler.exe";
        dir.write(program, compiler);
        chmod((dir / program).c_str(), 0755);
        std::filesystem::create_directories(dir / "run");
        env.programDir = dir.appDir() + "prog/";
        env.runtimeDir = (dir / "run").string();
        args.source = (dir / "src/game.g").string();
        args.compilerDir = dir.appDir() + "db/";
        args.compile = true;
        outcome = TranslateSource(flavor, args, env, &run);
    }
    // The window on the translated text, with the compile running.
    TranslatorWindow& start() {
        window = std::make_unique<TranslatorWindow>(flavor, args.source, outcome, &prompts);
        window->show();
        window->compile(std::move(run));
        return *window;
    }
    Flavor flavor;
    TestDir dir;
    JobEnvironment env;
    Arguments args;
    JobOutcome outcome;
    std::unique_ptr<CompileRun> run;
    platform::ScriptedPrompts prompts;
    std::unique_ptr<TranslatorWindow> window;
};

}  // namespace

// Megabytes of output are read as they come, to the compiler's last line, and the
// message area keeps their start and their end with a line saying what was left out
// (640 KB in lines of 64 bytes here). AGK's "error:" counts wherever it stood, here cut
// between two writes in the part left out.
TEST(TranslatorWindow, ACompilersOutputKeepsItsStartAndItsEnd) {
    const std::string lines = "yes \"$(printf '%063d' 0)\" | head -n 5000\n";
    CompileSetup setup("#!/bin/sh\necho compiling\n" + lines + "printf 'main.agc:1: err'\nprintf 'or: bad\\n'\n" + lines +
                           "echo 'FINAL LINE'\n",
                       Flavor::Agk);
    TranslatorWindow& w = setup.start();
    ASSERT_TRUE(WaitFor([&] { return !w.compiling(); }));
    ASSERT_TRUE(w.isVisible());  // the compile failed: the window stays
    const QStringList shown = w.messageArea()->toPlainText().split('\n');
    const int part = int(CompileRun::kMessagePart.lines);
    ASSERT_EQ(shown.size(), 2 * part + 1);
    EXPECT_EQ(shown.front(), "compiling");
    EXPECT_EQ(shown[1], QString(63, '0'));
    // 10,003 lines: all but the head and the tail are left out, counted without breaks.
    const int leftOut = 10003 - 2 * part;
    EXPECT_EQ(shown[part], QString("(%1 lines, %2 bytes of output left out)").arg(leftOut).arg((leftOut - 1) * 63 + 22));
    EXPECT_EQ(shown.back(), "FINAL LINE");
}

// A compiler that never ends: the window shows meanwhile, and each way of leaving it ends
// the compiler with its children first.
TEST(TranslatorWindow, LeavingDuringTheCompileStopsTheCompiler) {
    struct Row {
        const char* name;
        std::function<void(TranslatorWindow&)> leave;
    };
    const Row rows[] = {
        {"Esc", [](TranslatorWindow& w) { QTest::keyClick(w.generatedText(), Qt::Key_Escape); }},
        {"OK", [](TranslatorWindow& w) { w.okButton()->click(); }},
        {"closing the window", [](TranslatorWindow& w) { w.close(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CompileSetup setup("#!/bin/sh\nsleep 600 &\necho $! > ../src/child.pid\nwait\n");
        ASSERT_TRUE(setup.run);
        TranslatorWindow& w = setup.start();
        const auto pidFile = setup.dir / "src/child.pid";
        ASSERT_TRUE(WaitFor([&] { return platform::ReadFileBytes(pidFile).value_or("").find('\n') != std::string::npos; }));
        const pid_t child = pid_t(std::atoi(platform::ReadFileBytes(pidFile)->c_str()));
        ASSERT_GT(child, 0);
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(w.compiling());
        EXPECT_EQ(w.generatedText()->toPlainText(), "a=1;\n");

        row.leave(w);
        EXPECT_FALSE(w.compiling());
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.messageArea()->toPlainText(), "compile stopped");
        EXPECT_TRUE(WaitFor([&] { return ProcessGone(child); }));

        row.leave(w);  // nothing runs now: the window closes
        EXPECT_FALSE(w.isVisible());
    }
}

// A source whose translation is still to run: the window translates it behind itself.
struct TranslateSetup {
    // No source: the file is not there.
    explicit TranslateSetup(const std::optional<std::string>& source, const std::string& compiler = "") {
        dir.write("prog/replace.def", "==,=\r\n");
        if (source) dir.write("src/game.g", *source);
        std::filesystem::create_directories(dir / "src");
        std::filesystem::create_directories(dir / "run");
        env.programDir = dir.appDir() + "prog/";
        env.runtimeDir = (dir / "run").string();
        args.source = (dir / "src/game.g").string();
        if (!compiler.empty()) {
            dir.write("db/Compiler/DBPCompiler.exe", compiler);
            chmod((dir / "db/Compiler/DBPCompiler.exe").c_str(), 0755);
            args.compilerDir = dir.appDir() + "db/";
            args.compile = true;
        }
        window = std::make_unique<TranslatorWindow>(Flavor::DarkBasic, args.source, JobOutcome{}, &prompts);
        window->show();
        window->translate(args, env);
    }
    TestDir dir;
    JobEnvironment env;
    Arguments args;
    platform::ScriptedPrompts prompts;
    std::unique_ptr<TranslatorWindow> window;
};

std::string JoinedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

// The window is up, busy, before the translation has run; the text, the saved file and
// the compile follow.
TEST(TranslatorWindow, ShowsBusyBeforeTheTranslationThenTheTextAndTheCompile) {
    TranslateSetup setup(JoinedLines(GeneratedSourceLines(3200)), "#!/bin/sh\nsleep 600\n");
    TranslatorWindow& w = *setup.window;
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.translating());
    EXPECT_EQ(w.messageArea()->toPlainText(), "translating...");
    EXPECT_EQ(w.cursor().shape(), Qt::BusyCursor);
    EXPECT_TRUE(w.generatedText()->toPlainText().isEmpty());

    ASSERT_TRUE(WaitFor([&] { return !w.translating(); }));
    EXPECT_TRUE(w.generatedText()->toPlainText().contains("`onst\n#constant MAX0=10\n"));
    EXPECT_TRUE(std::filesystem::exists(setup.dir / "src/game.dba"));
    EXPECT_TRUE(w.compiling());
    EXPECT_EQ(w.cursor().shape(), Qt::BusyCursor);
    w.close();  // stops the compile
    EXPECT_FALSE(w.compiling());
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);
}

TEST(TranslatorWindow, ClosedDuringTheTranslationItStartsNoCompile) {
    TranslateSetup setup("a=1;\r\n", "#!/bin/sh\necho built > game.exe\n");
    TranslatorWindow& w = *setup.window;
    w.close();
    EXPECT_FALSE(w.isVisible());
    ASSERT_TRUE(WaitFor([&] { return !w.translating(); }));
    EXPECT_FALSE(w.compiling());
    EXPECT_FALSE(w.isVisible());
}

TEST(TranslatorWindow, ASourceThatCannotBeReadIsToldAndTheWindowCloses) {
    TranslateSetup setup(std::nullopt);
    TranslatorWindow& w = *setup.window;
    ASSERT_TRUE(WaitFor([&] { return !w.translating(); }));
    EXPECT_TRUE(w.failed());
    EXPECT_FALSE(w.isVisible());
    ASSERT_EQ(setup.prompts.shown.size(), 1u);
    EXPECT_NE(setup.prompts.shown[0].text.find("game.g"), std::string::npos);
    EXPECT_EQ(setup.prompts.shown[0].style.icon, platform::Icon::Stop);
}

TEST(TranslatorWindow, ACompileThatBuildsTheGameClosesTheWindow) {
    CompileSetup setup("#!/bin/sh\nsleep 0.2\necho built > game.exe\n");
    TranslatorWindow& w = setup.start();
    EXPECT_TRUE(WaitFor([&] { return !w.isVisible(); }));
    EXPECT_TRUE(std::filesystem::exists(setup.dir / "src/game.exe"));
}

TEST(TranslatorWindow, AFailedCompileShowsTheCompilersWord) {
    CompileSetup setup("#!/bin/sh\necho cannot open project\nexit 1\n");
    TranslatorWindow& w = setup.start();
    EXPECT_TRUE(WaitFor([&] { return !w.compiling(); }));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.messageArea()->toPlainText(), "cannot open project");
}

TEST(TranslatorWindow, CaretLabelCountsShiftJisBytes) {
    // Line 2 starts with two double-byte characters; the caret stands after them.
    const std::string text = "a\r\n\x83\x7D\x83\x7Bx\r\n";
    platform::ScriptedPrompts prompts;
    TranslatorWindow w(Flavor::DarkBasic, "/src/game.g", Outcome(text, {"not }"}, 7), &prompts);
    EXPECT_EQ(w.windowTitle(), "Wendro - /src/game.g");
    EXPECT_EQ(w.caretLabel(), "2:5");
    EXPECT_EQ(w.generatedText()->toPlainText(), QString::fromUtf8("a\nマボx\n"));
}

TEST(TranslatorWindow, JumpMarksReportedLinesAndCyclesThroughMessages) {
    platform::ScriptedPrompts prompts;
    TranslatorWindow w(Flavor::Agk, "", Outcome("one\r\ntwo\r\nthree\r\n", {"main.agc:2: error: x", "note"}), &prompts);
    w.jumpToNextError();
    EXPECT_EQ(w.generatedText()->toPlainText(), "one\n<*>two\nthree\n");
    EXPECT_EQ(w.caretLabel(), "2:1");
    w.jumpToNextError();  // "note" only moves on
    w.jumpToNextError();  // back to the first line: a second marker
    EXPECT_EQ(w.generatedText()->toPlainText(), "one\n<*><*>two\nthree\n");

    QTest::keyClick(w.generatedText(), Qt::Key_J, Qt::AltModifier);  // "note" again
    QTest::keyClick(w.generatedText(), Qt::Key_J, Qt::AltModifier);
    EXPECT_EQ(w.generatedText()->toPlainText(), "one\n<*><*><*>two\nthree\n");
}

TEST(TranslatorWindow, JumpReadsLineNumbersOfAnySize) {
    struct Row {
        const char* message;
        const char* marked;
    };
    const Row rows[] = {
        {"main.agc:2: error: x", "one\n<*>two\nthree\n"},
        {"main.agc:0: error: x", "<*>one\ntwo\nthree\n"},
        {"main.agc:2147483647: error: x", "one\ntwo\nthree\n<*>"},
        {"main.agc:2147483648: error: x", "one\ntwo\nthree\n<*>"},
        {"main.agc:99999999999999999999999: error: x", "one\ntwo\nthree\n<*>"},
        {"main.agc:00000000000000000000003: error: x", "one\ntwo\n<*>three\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        platform::ScriptedPrompts prompts;
        TranslatorWindow w(Flavor::Agk, "", Outcome("one\r\ntwo\r\nthree\r\n", {row.message}), &prompts);
        w.jumpToNextError();
        EXPECT_EQ(w.generatedText()->toPlainText(), row.marked);
    }
}

TEST(TranslatorWindow, MessagesAreUtf8Text) {
    platform::ScriptedPrompts prompts;
    TranslatorWindow w(Flavor::DarkBasic, "", Outcome("x", {"/home/u/ゲーム/定数.g"}), &prompts);
    EXPECT_EQ(w.messageArea()->toPlainText(), QString::fromUtf8("/home/u/ゲーム/定数.g"));
}

TEST(TranslatorWindow, FindGoesForwardWithoutWrapping) {
    platform::ScriptedPrompts prompts;
    TranslatorWindow w(Flavor::DarkBasic, "", Outcome("Print a\r\nprint b\r\n", {}), &prompts);
    w.findBar()->setText("PRINT");
    EXPECT_TRUE(w.findNext());
    EXPECT_EQ(w.generatedText()->textCursor().position(), 5);
    QTest::keyClick(w.generatedText(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(w.generatedText()->textCursor().position(), 13);
    EXPECT_FALSE(w.findNext());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "なし");
    EXPECT_EQ(prompts.shown[0].caption, "検索");
}

TEST(TranslatorWindow, EscapeCloses) {
    platform::ScriptedPrompts prompts;
    TranslatorWindow w(Flavor::DarkBasic, "", Outcome("x", {}), &prompts);
    w.show();
    QTest::keyClick(w.messageArea(), Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

// A megabyte line is shown cut around the marker, and the caret position still names
// the line and the byte column of the generated text.
TEST(TranslatorWindowTest, AMegabyteLineIsShownCutAroundTheCaret) {
    std::string line;
    while (line.size() < 1000000) line += "a=a+1;\x95\x5c";  // 表 is two bytes
    const size_t marker = 600000;
    line.insert(marker, "<*>");
    TranslatorWindow window(Flavor::DarkBasic, "one.g", Outcome("x\r\n" + line + "\r\ny", {"not }"}, 3 + marker + 1));
    const QTextDocument* doc = window.generatedText()->document();
    ASSERT_EQ(doc->blockCount(), 3);
    EXPECT_LT(doc->findBlockByNumber(1).length(), 5000);
    EXPECT_TRUE(doc->findBlockByNumber(1).text().contains("<*>"));
    EXPECT_EQ(window.caretLabel(), QStringLiteral("2:%1").arg(marker + 2));
    EXPECT_EQ(doc->findBlockByNumber(2).text(), QStringLiteral("y"));
}
