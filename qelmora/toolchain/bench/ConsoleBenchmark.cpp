// The console against a plain reader of the same tool. Run by hand with
// QT_QPA_PLATFORM=offscreen (or on a desktop); not a test.
//
// The tool is `seq 1 1200000` (8.1 MB of output). Each round runs it
//   peer     through platform::RunCaptured: pipes read, nothing shown;
//   console  through FrmCmd::runCaptured, shown in the window as it comes;
//   next     `true` in the console right after, with the 8 MB still kept;
// and notes the editor's memory (resident set) before the first round and after
// each, and the longest time the event loop did not turn during the console's run
// (a 5 ms timer: how long a key would have waited). Prints the median of the rounds.
// An argument gives the number of rounds (default 5).
//
// Figures (RelWithDebInfo, 8-core machine under a load of 60 from other builds,
// median of 5 rounds; the peer takes 40 ms on an idle machine):
//              peer   console        next run  longest stall  memory
//   before      -     7 to 13 s      0.2 s     2 to 4 s       +530 to 690 MB (+384 after Clear)
//   now       591 ms  1299 ms        188 ms    161 ms         +59 MB
// Before: every line of the run went into the control (some hundred bytes each:
// 1.2 million lines took 560 MB and most of the time); now the window keeps the last
// 100,000 lines and the lines that would leave it at once are let go unshown, and
// showing takes at most a quarter of the time while the tool runs.
#include "FakeEditor.h"
#include "FrmCmd.h"
#include "SjisTextEdit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using namespace qelmora;

namespace {

const std::vector<std::string> kTool = {"seq", "1", "1200000"};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double ResidentMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    FakeEditor editor;
    FrmCmd console(editor);
    console.resize(800, 600);
    console.show();
    QApplication::processEvents();
    const double before = ResidentMb();

    std::vector<double> peer, shown, next, stall, grown;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer t;
        t.start();
        const platform::CapturedResult plain = platform::RunCaptured(kTool, {});
        peer.push_back(double(t.nsecsElapsed()) / 1e6);

        QTimer tick;
        QElapsedTimer sinceTick;
        double longest = 0;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        tick.start(5);
        sinceTick.start();
        t.restart();
        console.runCaptured(kTool, {});
        shown.push_back(double(t.nsecsElapsed()) / 1e6);
        tick.stop();
        stall.push_back(longest);

        t.restart();
        console.runCaptured({"true"}, {});
        next.push_back(double(t.nsecsElapsed()) / 1e6);
        grown.push_back(ResidentMb() - before);
        std::printf("round %d: peer %.0f ms (%zu bytes), console %.0f ms, next %.0f ms, stall %.0f ms, +%.0f MB\n",
                    round + 1, peer.back(), plain.output.size(), shown.back(), next.back(), stall.back(),
                    grown.back());
    }
    const SjisTextEdit& out = *console.output();
    std::printf("kept in the window: %d bytes, %d lines, last \"%s\"\n", out.totalBytes(), out.lineCount(),
                out.line(out.lineCount() - 2).c_str());
    std::printf("median of %d: peer %.0f ms, console %.0f ms (+%.0f ms), next run %.0f ms, longest stall %.0f ms, "
                "memory +%.0f MB\n",
                rounds, Median(peer), Median(shown), Median(shown) - Median(peer), Median(next), Median(stall),
                Median(grown));
    console.clearOutput();
    QApplication::processEvents();
    std::printf("after Clear: +%.0f MB\n", ResidentMb() - before);
    return 0;
}
