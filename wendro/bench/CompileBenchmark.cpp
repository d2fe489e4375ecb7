// The translator window's compile against the stand-in compiler alone. Run by hand
// with QT_QPA_PLATFORM=offscreen (or on a desktop); not a test.
//
// The stand-in is the fake tool as AGKCompiler.exe, printing 4 MiB (65,536 lines of 64
// bytes, no "error:") and then working on for `work` milliseconds, as a compiler that
// takes half a second does (0 ms: the pipe alone). Each round runs it
//   alone   through platform::RunCaptured: the pipes drained as fast as they fill;
//   window  through TranslatorWindow::compile, from the start to the window closing
//           on the successful compile (the output collected and made message lines);
// and prints the medians and the ratio window/alone (the goal: within 1.5).
//
//   wendro_compile_bench [rounds] [work ms]      (defaults: 5, 500)
//
// Figures (RelWithDebInfo, 8-core machine under a load of 20 from other builds):
//                                      alone     window    ratio
//   before, 500 ms of work (median 3)  0.66 s    26.0 s    39.2
//   now, 500 ms of work (median 7)     0.69 s    0.80 s    1.15 (1.10 in another run of 5)
//   now, no work (median 7)            0.21 s    0.31 s    1.46 (1.19 in another run of 5)
// Before, the window read 8,191 bytes of each pipe every 50 ms (160 KB/s), and the
// stand-in waited on the full pipe; now the pipes are read whenever they are ready.
// With no work of its own the stand-in's 4 MiB are its whole time, and the window's
// part is making 65,536 message lines of the output.
#include "CompileRun.h"
#include "Process.h"
#include "TestDir.h"
#include "TranslatorJob.h"
#include "TranslatorWindow.h"

#include <QApplication>
#include <QElapsedTimer>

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

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string work = argc > 2 ? argv[2] : "500";

    TestDir dir;
    dir.write("prog/replace2.def", "");
    dir.write("src/game.g", "a=1;\r\n");
    dir.write("src/game.agk", "");
    std::filesystem::create_directories(dir / "db/Compiler");
    std::filesystem::create_directories(dir / "run");
    const std::string compiler = (dir / "db/Compiler/AGKCompiler.exe").string();
    std::filesystem::copy_file(FAKETOOL, compiler);
    setenv("FAKETOOL_STDOUT", (std::string(63, 'w') + "\\n").c_str(), 1);
    setenv("FAKETOOL_STDOUT_REPEAT", "65536", 1);
    setenv("FAKETOOL_SLEEP_MS", work.c_str(), 1);

    JobEnvironment env;
    env.programDir = dir.appDir() + "prog/";
    env.runtimeDir = (dir / "run").string();
    Arguments args;
    args.source = (dir / "src/game.g").string();
    args.compilerDir = dir.appDir() + "db/";
    args.compile = true;

    std::vector<double> alone, shown;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer t;
        t.start();
        const platform::CapturedResult plain =
            platform::RunCaptured({compiler, "-run", (dir / "src/game.agk").string()}, dir / "src");
        alone.push_back(double(t.nsecsElapsed()) / 1e9);

        std::unique_ptr<CompileRun> run;
        const JobOutcome outcome = TranslateSource(Flavor::Agk, args, env, &run);
        TranslatorWindow window(Flavor::Agk, args.source, outcome);
        window.show();
        QApplication::processEvents();
        t.restart();
        window.compile(std::move(run));
        while (window.compiling()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        shown.push_back(double(t.nsecsElapsed()) / 1e9);
        std::printf("round %d: alone %.3f s (%zu bytes), window %.3f s\n", round + 1, alone.back(),
                    plain.output.size(), shown.back());
    }
    std::printf("median of %d, %s ms of work: alone %.3f s, window %.3f s, ratio %.2f\n", rounds, work.c_str(),
                Median(alone), Median(shown), Median(shown) / Median(alone));
    return 0;
}
