// The Perl window's "Execute current file" on a 50 MB document: the time from the
// command to the start of the script (a small Perl script that notes the time it
// starts), and the longest the window went without answering meanwhile (the gap
// between turns of a 5 ms timer), each from a freshly loaded text. In the same run,
// the road this replaced (the whole text copied, made into lines and written on the
// window's thread) against ours ("qel.tmp" written on a worker straight from the
// control's document); and ours on a one-line document, the cost of the road itself
// (the console, the process, Perl's own start). Run by hand with QT_QPA_PLATFORM=offscreen, perl on the path;
// not a test. Arguments: rounds (default 5).
//
// Figures (RelWithDebInfo, 8-core machine shared with other builds, load 11 to 14,
// median of 5 rounds):
//   to the script's start: before 2886 ms, ours 630 ms (0.22); one-line document 98 ms
//   longest without answering: before 2871 ms, ours 99 ms
// At load 15 to 18 ours took 650 to 800 ms. Of ours, writing qel.tmp is 0.4 to 0.6 s
// (mostly Qt's reading of each block's text, then the flush to disk, 50 to 90 ms).
// With each tab's own document (load 4 to 6, median of 5): before 4310 ms, ours 506 ms
// (0.12); one-line document 87 ms; longest without answering before 4294 ms, ours 80 ms.
#include "AtomicFile.h"
#include "BenchProcess.h"
#include "BigDocumentWindow.h"
#include "PerlScript.h"
#include "SjisTextEdit.h"
#include "TFrmPerl.h"
#include "Toolchain.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace qelmora;
using bench::Median;

namespace {

using Wall = std::chrono::system_clock;
using Clock = std::chrono::steady_clock;

// The longest gap between turns of the event loop while run() runs, in ms.
double LongestGap(const std::function<void()>& run) {
    QTimer tick;
    Clock::time_point last = Clock::now();
    double longest = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    });
    tick.start(5);
    last = Clock::now();
    run();
    longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - last).count());
    return longest;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    TestDir dir;
    platform::ScriptedPrompts prompts;
    BigDocumentWindow big(dir, prompts);
    TFrmQel1& window = big.window;
    TFrmPerl& perl = *window.toolchain()->perlWindow();
    // The script notes when it starts, in seconds since the epoch.
    perl.script()->setText("use Time::HiRes;\nopen(my $f, '>', 'started');\nprintf $f \"%.6f\", Time::HiRes::time();\n");
    const std::string started = dir.appDir() + "started";
    // The script's start after the command, in ms.
    const auto run = [&](const std::function<void()>& command, double& gap, bool big50 = true) {
        if (big50)
            big.reload();
        else
            window.memo()->setText("10 PRINT\r\n");
        // The window settles (what the load left to do), as before a user's next command.
        QEventLoop settle;
        QTimer::singleShot(300, &settle, &QEventLoop::quit);
        settle.exec();
        const double t = std::chrono::duration<double>(Wall::now().time_since_epoch()).count();
        gap = LongestGap(command);
        return (std::stod(platform::ReadFileBytes(started).value_or("0")) - t) * 1e3;
    };

    std::vector<double> before, ours, gapBefore, gapOurs, small;
    for (int round = 0; round < rounds; ++round) {
        double gap = 0;
        small.push_back(run([&] { perl.Perl1Click(); }, gap, false));
        before.push_back(run(
            [&] {
                RunPerlScript(window, window.toolchain()->host(), perl.script()->text(), window.currentText(),
                              perl.scriptForm());
            },
            gap));
        gapBefore.push_back(gap);
        ours.push_back(run([&] { perl.Perl1Click(); }, gap));
        gapOurs.push_back(gap);
        std::fprintf(stderr,
                     "round %d: to the script before %.0f ms (window held %.0f ms), ours %.0f ms (%.0f ms); "
                     "a one-line document %.0f ms\n",
                     round + 1, before.back(), gapBefore.back(), ours.back(), gapOurs.back(), small.back());
    }
    std::printf("median of %d rounds, 50 MB document\n", rounds);
    std::printf("command to the script's start: before %.0f ms, ours %.0f ms (ratio %.2f)\n", Median(before),
                Median(ours), Median(ours) / Median(before));
    std::printf("the same command on a one-line document (what the text's size adds nothing to): %.0f ms\n",
                Median(small));
    std::printf("longest the window went without answering: before %.0f ms, ours %.0f ms\n", Median(gapBefore),
                Median(gapOurs));
    return 0;
}
