#include "SingleInstance.h"

#include "DocumentTabsController.h"
#include "SjisTextEdit.h"
#include "TFrmQel1.h"
#include "TestDir.h"
#include "qt/WindowLink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTabBar>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

using namespace qelmora;

namespace {

// Runs the built editor as a second start: its own working folder, the registry of
// the test (through XDG_RUNTIME_DIR), no display. Returns its exit code, or -1 when it
// did not end by itself (it would have opened a window).
int RunSecondStart(const TestDir& runtime, const std::filesystem::path& cwd, const QStringList& args) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.path().string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(QString::fromStdString(cwd.string()));
    process.start(QStringLiteral(QELMORA_EXE), args);
    // While waiting, the test's own window keeps receiving what the second start posts.
    QElapsedTimer clock;
    clock.start();
    while (process.state() != QProcess::NotRunning && clock.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        process.waitForFinished(20);
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The registry folder a start finds under XDG_RUNTIME_DIR; it must be private.
std::filesystem::path RegistryDir(const TestDir& runtime) {
    const std::filesystem::path dir = runtime.path() / "msx-suite";
    mkdir(dir.c_str(), 0700);
    return dir;
}

// Starts the built editor as the test's second start, without waiting for it.
std::unique_ptr<QProcess> StartSecond(const TestDir& runtime, const std::filesystem::path& cwd,
                                      const QStringList& args, const QString& display = {}) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.path().string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    if (!display.isEmpty()) env.insert("DISPLAY", display);
    process->setProcessEnvironment(env);
    process->setWorkingDirectory(QString::fromStdString(cwd.string()));
    process->start(QStringLiteral(QELMORA_EXE), args);
    return process;
}

void ProcessEventsUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

TEST(SingleInstanceTest, SecondStartHandsOverAllFilesAsAbsolutePathsAndEnds) {
    TestDir runtime, other;
    platform::WindowRegistry registry(RegistryDir(runtime));
    platform::WindowEndpoint running(registry, kMainWindowClass, kMainWindowCaption);

    EXPECT_EQ(RunSecondStart(runtime, other.path(), {"rel.bas", "/abs/x.bas", "sub/../y.bas"}), 0);
    std::vector<platform::WindowMessage> messages = running.receive();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].kind, platform::WindowMessageKind::Raise);
    ASSERT_EQ(messages[1].kind, platform::WindowMessageKind::DropFiles);
    std::vector<std::string> names = platform::DragQueryFiles(messages[1].block);
    platform::DragFinish(messages[1].block);
    EXPECT_EQ(names, (std::vector<std::string>{(other / "rel.bas").string(), "/abs/x.bas", (other / "y.bas").string()}));
    // The second start left no window of its own behind.
    EXPECT_EQ(registry.windows().size(), 1u);
}

TEST(SingleInstanceTest, SecondStartWithoutFilesOnlyRaises) {
    TestDir runtime, other;
    platform::WindowRegistry registry(RegistryDir(runtime));
    platform::WindowEndpoint running(registry, kMainWindowClass, kMainWindowCaption);
    EXPECT_EQ(RunSecondStart(runtime, other.path(), {}), 0);
    std::vector<platform::WindowMessage> messages = running.receive();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, platform::WindowMessageKind::Raise);
}

TEST(SingleInstanceTest, ACaptionAloneIsNotTheEditor) {
    TestDir runtime;
    platform::WindowRegistry registry(RegistryDir(runtime));
    platform::WindowEndpoint stranger(registry, "OtherClass", kMainWindowCaption);
    EXPECT_FALSE(ForwardToRunningInstance(registry, {"a.bas"}, "/tmp"));
    EXPECT_TRUE(stranger.receive().empty());
}

TEST(SingleInstanceTest, RunningEditorOpensTheFileARelativeSecondStartNamed) {
    TestDir runtime, app, other;
    app.write("kouho.ini", "PRINT\r\n");
    other.write("prog.bas", "10 PRINT \"HI\"\r\n");
    platform::WindowRegistry registry(RegistryDir(runtime));
    platform::ScriptedPrompts prompts;
    TFrmQel1 window(app.appDir(), prompts, {}, &registry);
    auto* link = new platform::WindowLink(&window, kMainWindowClass, registry);
    link->onDropFiles = [&window](const std::vector<std::string>& names) { window.documents()->WMDropFiles(names); };

    EXPECT_EQ(RunSecondStart(runtime, other.path(), {"prog.bas", "nothing-here.bas"}), 0);
    ProcessEventsUntil([&] { return window.tabBar()->count() == 2; });
    ASSERT_EQ(window.tabBar()->count(), 2);  // the missing file is skipped silently
    EXPECT_EQ(window.currentPath(), (other / "prog.bas").string());
    EXPECT_EQ(window.memo()->text(), "10 PRINT \"HI\"\r\n");
    EXPECT_TRUE(prompts.shown.empty());
}

// The first start decides under the lock at once, then takes its time to build the
// window; a second start 50 ms later must wait for it and hand its file over.
TEST(SingleInstanceTest, TwoStartsFiftyMillisecondsApartGiveOneEditorWithBothFiles) {
    TestDir runtime, app, work;
    app.write("kouho.ini", "PRINT\r\n");
    work.write("A.bas", "1 A\r\n");
    work.write("B.bas", "1 B\r\n");
    platform::WindowRegistry registry(RegistryDir(runtime));
    platform::InstanceClaim first = ClaimEditor(registry, {"A.bas"}, work.path());
    ASSERT_FALSE(first.handedOver);
    ASSERT_TRUE(first.lock);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 50) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::unique_ptr<QProcess> second = StartSecond(runtime, work.path(), {"B.bas"});
    ASSERT_TRUE(second->waitForStarted());
    // The first start's window, built while the second start runs.
    platform::ScriptedPrompts prompts;
    TFrmQel1 window(app.appDir(), prompts, {(work / "A.bas").string()}, &registry);
    ProcessEventsUntil([&] { return second->state() == QProcess::NotRunning && window.tabBar()->count() == 2; });
    EXPECT_EQ(second->state(), QProcess::NotRunning);
    EXPECT_EQ(second->exitCode(), 0);
    ASSERT_EQ(window.tabBar()->count(), 2);
    EXPECT_EQ(window.documents()->tabs().at(0).path, (work / "A.bas").string());
    EXPECT_EQ(window.documents()->tabs().at(1).path, (work / "B.bas").string());
    int editors = 0;
    for (const platform::WindowInfo& w : registry.windows()) editors += w.className == kMainWindowClass;
    EXPECT_EQ(editors, 1);
    EXPECT_TRUE(prompts.shown.empty());
}

// The same user on another display has an editor of his own there.
TEST(SingleInstanceTest, AStartOnAnotherDisplayIsNotHandedToThisEditor) {
    TestDir runtime, app, work;
    app.write("kouho.ini", "PRINT\r\n");
    platform::WindowRegistry registry(RegistryDir(runtime), "x11::7");
    platform::ScriptedPrompts prompts;
    TFrmQel1 window(app.appDir(), prompts, {}, &registry);
    platform::WindowRegistry otherScreen(registry.dir(), "x11::99");
    EXPECT_FALSE(ForwardToRunningInstance(otherScreen, {"C.bas"}, work.path()));
    platform::InstanceClaim claim = ClaimEditor(otherScreen, {"C.bas"}, work.path());
    EXPECT_FALSE(claim.handedOver);
    EXPECT_TRUE(claim.lock);
    EXPECT_TRUE(ForwardToRunningInstance(registry, {}, work.path()));
}

// A closing editor reads no more messages: a start in that time must not hand its files
// to it, but wait for the lock to be free and open its own.
TEST(SingleInstanceTest, AClosedEditorIsNoLongerFound) {
    TestDir runtime, app;
    app.write("kouho.ini", "PRINT\r\n");
    platform::WindowRegistry registry(RegistryDir(runtime));
    platform::ScriptedPrompts prompts;
    TFrmQel1 window(app.appDir(), prompts, {}, &registry);
    window.show();
    EXPECT_TRUE(registry.FindWindow(kMainWindowClass, kMainWindowCaption));
    ASSERT_TRUE(window.close());
    EXPECT_FALSE(registry.FindWindow(kMainWindowClass, kMainWindowCaption));
}
