// The console against a plain reader of the same tool. Run by hand with
// QT_QPA_PLATFORM=offscreen (or on a desktop); not a test.
//
// The tool is `seq 1 1500000; echo compile error: FINAL LINE >&2` (10.9 MB of output,
// its last line on standard error, as a compiler's final error). Each round runs it
//   peer     through platform::RunCaptured: pipes read, nothing shown;
//   console  through FrmCmd::runCaptured, shown in the window as it comes;
//   next     `true` in the console right after, with the kept output in the window;
// and notes the editor's memory (resident set) before the first round and after
// each, the longest time the event loop did not turn during the console's run
// (a 5 ms timer: how long a key would have waited), and whether the final line is in
// the window. Prints the median of the rounds. An argument gives the number of
// rounds (default 5).
//
// Figures (RelWithDebInfo, 8-core machine under a load of 10 to 20 from other builds,
// medians of 5 rounds, two alternating runs of each build):
//                       peer        console     next run  longest stall  memory   final line
//   first 8 MiB kept    159-193 ms  568-586 ms  39-57 ms  49-57 ms       +61 MB   0 of 10 rounds
//   head and tail       140-166 ms  602-629 ms  44-46 ms  37-48 ms       +84 MB   10 of 10 rounds
// Lines read on their own and shown as printed (UTF-8), against the build before it, two
// alternating runs of each under a load of 15 to 17:
//   before              412-533 ms  969-1021 ms 84-150 ms 79-96 ms       +81-85 MB
//   each line alone     386-537 ms  757-863 ms  88-111 ms 100-136 ms     +76 MB
// The first cut kept the first 8 MiB of a run and the window the last 100,000 lines
// of those, a middle slice; now a run keeps its first and last 49,999 lines (4 MiB
// each at most) with one line between them saying what was left out.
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

const std::vector<std::string> kTool = {"/bin/sh", "-c", "seq 1 1500000; echo compile error: FINAL LINE >&2"};
const std::string kFinal = "compile error: FINAL LINE";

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
    int finalShown = 0;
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
        // The two pipes are read as they come: the line on standard error may stand a
        // few stdout lines before the end.
        const SjisTextEdit& out = *console.output();
        bool found = false;
        for (int line = std::max(0, out.lineCount() - 10000); line < out.lineCount() && !found; ++line)
            found = out.line(line) == kFinal;
        finalShown += found;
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
    std::printf("kept in the window: %d bytes, %d lines, last of the run \"%s\"; final line shown in %d of %d rounds\n",
                out.totalBytes(), out.lineCount(), out.line(out.lineCount() - 2).c_str(), finalShown, rounds);
    std::printf("median of %d: peer %.0f ms, console %.0f ms (+%.0f ms), next run %.0f ms, longest stall %.0f ms, "
                "memory +%.0f MB\n",
                rounds, Median(peer), Median(shown), Median(shown) - Median(peer), Median(next), Median(stall),
                Median(grown));
    console.clearOutput();
    QApplication::processEvents();
    std::printf("after Clear: +%.0f MB\n", ResidentMb() - before);
    return 0;
}
