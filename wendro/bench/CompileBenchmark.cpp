// The translator window's compile while the compiler prints a flood of output, against
// the window as it was before it kept a head and a tail, in the same run. Run by hand
// with QT_QPA_PLATFORM=offscreen (or on a desktop); not a test.
//
// The compiler is the fake tool as AGKCompiler.exe printing `MiB` of 64-byte lines (no
// "error:", so the compile succeeds) and doing nothing else: its time is all output.
// Each round runs it
//   alone   read by a plain loop that drains the pipes as fast as they fill and keeps
//           nothing: the compiler's own time;
//   before  the former window, rebuilt here: every byte gathered, and when the compiler
//           has ended all of it made message lines and put into the message area in
//           one call (the old CompileRun::finishAgk and showOutcome);
//   now     TranslatorWindow::compile;
//   Esc     TranslatorWindow::compile with Esc posted to the window halfway through
//           the round's "now": how long until the compile is stopped.
// For before and now: the time from the start to the window idle again (the output
// shown, or the window closed on the successful compile), and the longest the event
// loop was held (a 5 ms timer's longest gap): what an Esc pressed then would wait.
// Printed: medians, and the ratios to the compiler alone (the goal: within 1.5).
//
//   wendro_compile_bench [rounds] [MiB]      (defaults: 5, 50)
//
// Figures (RelWithDebInfo, 8-core machine under a load of 15 from other builds, median
// of 5 rounds, 50 MiB):
//   alone 0.262 s | before 9.28 s (x35.4), held 7.78 s | now 0.349 s (x1.33), held 0.111 s
//   Esc answered in 0.005 s
// Before, the window was held for the whole of making 819,200 message lines and setting
// them; now it keeps 2,001 lines, and lines let go are never decoded. Decoding each
// line as it came instead cost x4.0 (0.86 s against 0.21 s).
#include "CompileRun.h"
#include "Process.h"
#include "SjisLossless.h"
#include "TestDir.h"
#include "Translator.h"
#include "TranslatorJob.h"
#include "TranslatorWindow.h"
#include "qt/CapturedOutputWatch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTimer>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace wendro;

namespace {

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The longest gap between the ticks of a 5 ms timer while it lives.
class HeldLoop {
public:
    HeldLoop() {
        m_since.start();
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_since.nsecsElapsed());
            m_since.restart();
        });
        m_tick.start(5);
    }
    double seconds() const { return double(std::max(m_longest, m_since.nsecsElapsed())) / 1e9; }

private:
    QTimer m_tick;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

// The window before: all output gathered, shown in one call when the compiler ended.
void RunBefore(const std::vector<std::string>& argv, const std::string& cwd, QPlainTextEdit& area) {
    platform::CapturedProcess process;
    process.start(argv, cwd);
    std::string gathered;
    bool ended = false;
    platform::CapturedOutputWatch watch(
        process, [&](std::string_view out, std::string_view err) { gathered.append(out).append(err); },
        [&] { QTimer::singleShot(0, [&] { ended = true; }); });
    while (!ended) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QStringList messages;
    for (const std::string& line : SplitLines(gathered))
        messages << QString::fromStdString(encoding::SjisToUtf8Lossless(line));
    area.setPlainText(messages.join('\n'));
    QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const long mib = argc > 2 ? std::max(1L, std::atol(argv[2])) : 50;

    TestDir dir;
    dir.write("prog/replace2.def", "");
    dir.write("src/game.g", "a=1;\r\n");
    dir.write("src/game.agk", "");
    std::filesystem::create_directories(dir / "db/Compiler");
    std::filesystem::create_directories(dir / "run");
    const std::string compiler = (dir / "db/Compiler/AGKCompiler.exe").string();
    std::filesystem::copy_file(FAKETOOL, compiler);
    setenv("FAKETOOL_STDOUT", (std::string(63, 'w') + "\\n").c_str(), 1);
    setenv("FAKETOOL_STDOUT_REPEAT", std::to_string(mib * 16384).c_str(), 1);
    const std::vector<std::string> command = {compiler, "-run", (dir / "src/game.agk").string()};

    JobEnvironment env;
    env.programDir = dir.appDir() + "prog/";
    env.runtimeDir = (dir / "run").string();
    Arguments args;
    args.source = (dir / "src/game.g").string();
    args.compilerDir = dir.appDir() + "db/";
    args.compile = true;

    // The window on the translated text, its compile started; idle once it has ended.
    const auto compileInWindow = [&](double escAfter, double* held, double* escWait) {
        std::unique_ptr<CompileRun> run;
        const JobOutcome outcome = TranslateSource(Flavor::Agk, args, env, &run);
        TranslatorWindow window(Flavor::Agk, args.source, outcome);
        window.show();
        QApplication::processEvents();
        QElapsedTimer t;
        QElapsedTimer esc;
        HeldLoop loop;
        t.start();
        window.compile(std::move(run));
        if (escAfter > 0)
            QTimer::singleShot(int(escAfter * 1000), &window, [&] {
                esc.start();
                QApplication::postEvent(window.messageArea(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, {}));
            });
        while (window.compiling()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (held) *held = loop.seconds();
        if (escWait) *escWait = esc.isValid() ? double(esc.nsecsElapsed()) / 1e9 : -1;
        return double(t.nsecsElapsed()) / 1e9;
    };

    std::vector<double> alone, before, beforeHeld, now, nowHeld, escWait;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer t;
        t.start();
        size_t bytes = 0;
        {
            platform::CapturedProcess plain;
            plain.start(command, dir / "src");
            std::string piece;
            while (plain.poll(piece, 50)) {
                bytes += piece.size();
                piece.clear();
            }
            bytes += piece.size();
        }
        alone.push_back(double(t.nsecsElapsed()) / 1e9);

        {
            QPlainTextEdit area;
            area.show();
            HeldLoop loop;
            t.restart();
            RunBefore(command, (dir / "src").string(), area);
            before.push_back(double(t.nsecsElapsed()) / 1e9);
            beforeHeld.push_back(loop.seconds());
        }
        double held = 0;
        now.push_back(compileInWindow(0, &held, nullptr));
        nowHeld.push_back(held);
        double wait = 0;
        compileInWindow(now.back() / 2, nullptr, &wait);
        escWait.push_back(wait);
        std::printf("round %d: alone %.3f s (%zu bytes) | before %.3f s, held %.3f s | now %.3f s, held %.3f s | "
                    "Esc answered in %.3f s\n",
                    round + 1, alone.back(), bytes, before.back(), beforeHeld.back(), now.back(),
                    nowHeld.back(), escWait.back());
        std::fflush(stdout);
    }
    const double a = Median(alone);
    std::printf("median of %d, %ld MiB: alone %.3f s | before %.3f s (x%.2f), held %.3f s | now %.3f s (x%.2f), "
                "held %.3f s | Esc answered in %.3f s\n",
                rounds, mib, a, Median(before), Median(before) / a, Median(beforeHeld), Median(now),
                Median(now) / a, Median(nowHeld), Median(escWait));
    return 0;
}
