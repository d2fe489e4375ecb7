// Switching tabs and saving with a 100 MB text open in the editor's window, against
// the same work by another build of this program (the editor before tabs kept their
// texts as documents of the control and saved under progress), in the same run.
// Each measurement runs in a fresh process that builds the window and opens a 1 KB
// file, the 100 MB file (the size question answered Yes) and another 1 KB file; then
//   - a switch from 1 KB to 1 KB, to the 100 MB tab, and from it back to 1 KB: the
//     time from the command to the window idle again;
//   - F2 on the 100 MB tab: the time to the window idle, and the longest the window
//     went without answering meanwhile (the longest gap between the turns of a 5 ms
//     timer, so at least 5 ms).
// Run by hand with QT_QPA_PLATFORM=offscreen; not a test. Arguments: rounds (default
// 3) and the other build's binary of this benchmark ("before").
//
// Figures (RelWithDebInfo, 8-core machine shared with other builds, median of 3
// rounds, ms; "before" is the editor that copied texts in and out of the control and
// saved on the window's thread):
//                              ours      before
//   switch 1 KB to 1 KB         1.0         1.2
//   switch to 100 MB            1.5     10909.2
//   switch from 100 MB          0.6      5122.8
//   save 100 MB: to idle     4342.5      7307.7
//   save 100 MB: longest gap   56.9      7307.6
// (the save read in pieces of 1 MB instead of 256 KB: longest gap 171.6 ms.)
#include "BenchProcess.h"
#include "DocumentTabsController.h"
#include "TFrmQel1.h"
#include "TestDir.h"
#include "WindowRegistry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using namespace qelmora;
using bench::Median;

namespace {

constexpr int kFigures = 5;
const char* const kNames[kFigures] = {"switch 1 KB to 1 KB", "switch to 100 MB", "switch from 100 MB",
                                      "save 100 MB: to idle", "save 100 MB: longest gap"};

double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// One round in this process: prints the five figures in ms.
int Child(const std::string& small, const std::string& big, const std::string& appDir) {
    int argc = 1;
    char name[] = "qelmora_tabs_bench";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    platform::ScriptedPrompts prompts;
    platform::WindowRegistry registry(appDir);
    TFrmQel1 window(appDir, prompts, {}, &registry);
    window.resize(900, 700);
    window.show();
    QApplication::processEvents();
    prompts.answers = {platform::Answer::Yes};  // the size question
    window.openFile(small);
    window.openFile(big);
    window.openFile(small + "2");
    QApplication::processEvents();
    DocumentTabsController& tabs = *window.documents();
    const int first = tabs.tabs().count() - 3;
    const auto switchTo = [&](int index) {
        const auto start = std::chrono::steady_clock::now();
        tabs.SwitchTab(index, true);
        QApplication::processEvents();
        return MsSince(start);
    };
    switchTo(first);
    const double oneToOne = switchTo(first + 2);
    const double toBig = switchTo(first + 1);
    const double fromBig = switchTo(first);
    switchTo(first + 1);

    QElapsedTimer sinceTick;
    double longestGap = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    tabs.current().modified = true;
    tick.start(5);
    sinceTick.start();
    const auto start = std::chrono::steady_clock::now();
    tabs.Save1Click();
    QApplication::processEvents();
    const double save = MsSince(start);
    longestGap = std::max(longestGap, double(sinceTick.nsecsElapsed()) / 1e6);
    tick.stop();
    if (tabs.current().modified) std::fprintf(stderr, "the save failed\n");
    std::printf("%.1f %.1f %.1f %.1f %.1f\n", oneToOne, toBig, fromBig, save, longestGap);
    return 0;
}

void RunChild(const std::string& binary, const std::string& small, const std::string& big,
              const std::string& appDir, std::vector<double> (&into)[kFigures]) {
    const std::string said = bench::OutputOf({binary, "child", small, big, appDir});
    double f[kFigures];
    if (std::sscanf(said.c_str(), "%lf %lf %lf %lf %lf", &f[0], &f[1], &f[2], &f[3], &f[4]) == kFigures)
        for (int i = 0; i < kFigures; ++i) into[i].push_back(f[i]);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "child") return Child(argv[2], argv[3], argv[4]);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::string before = argc > 2 ? argv[2] : "";
    TestDir dir;
    const std::string small = (dir / "small.bas").string();
    std::string kilobyte;
    for (int n = 10; kilobyte.size() < 1024; n += 10) kilobyte += std::to_string(n) + " PRINT \"HELLO\"\r\n";
    std::ofstream(small, std::ios::binary) << kilobyte;
    std::ofstream(small + "2", std::ios::binary) << kilobyte;
    const std::string big = (dir / "ascii100.txt").string();
    {
        std::ofstream out(big, std::ios::binary);
        const std::string line = "10 PRINT \"HELLO WORLD\" : GOTO 10 ' abcdefghijklmnopqrstuvwxyz 0123456789\r\n";
        for (size_t n = 0; n < (size_t(100) << 20) / line.size(); ++n) out << line;
    }
    dir.write("kouho.ini", "PRINT\r\n");
    const std::string self = "/proc/self/exe";
    char path[4096];
    const ssize_t got = readlink(self.c_str(), path, sizeof path - 1);
    const std::string ours(path, size_t(std::max<ssize_t>(got, 0)));
    std::vector<double> oursFigures[kFigures], beforeFigures[kFigures];
    for (int round = 0; round < rounds; ++round) {
        RunChild(ours, small, big, dir.appDir(), oursFigures);
        if (!before.empty()) RunChild(before, small, big, dir.appDir(), beforeFigures);
        std::fprintf(stderr, "round %d done\n", round + 1);
    }
    std::printf("median of %d rounds (ms)\n", rounds);
    for (int i = 0; i < kFigures; ++i) {
        std::printf("%-26s ours %9.1f", kNames[i], Median(oursFigures[i]));
        if (!beforeFigures[i].empty())
            std::printf("   before %9.1f   ratio %.3f", Median(beforeFigures[i]),
                        Median(oursFigures[i]) / Median(beforeFigures[i]));
        std::printf("\n");
    }
    return 0;
}
