// Opening a file in the editor's window: a 1 GB file of NUL bytes (a disk image
// opened by mistake), 10 MB of mixed Japanese/ASCII Shift_JIS text and 100 MB of
// ASCII lines, each by the editor's open (what File > Open and a hand-over do) and
// by the load it replaced (the whole file read, detected on, converted and handed to
// the control in one call), in the same run. Each open runs in a fresh process of its
// own, which builds the window first: the time is from the command to the window
// idle again (a question answered Yes at once), the memory the growth of the peak
// resident size over the window's own. Run by hand with QT_QPA_PLATFORM=offscreen;
// not a test. Arguments: rounds (default 5); "huge" adds the former load of the
// 1 GB file (half a minute and 2 GB a round).
//
// Figures (RelWithDebInfo, 8-core machine shared with other builds, median of 5
// rounds; memory is the growth of the peak resident size):
//                          ours                before            time ratio
//   load 2 to 5:
//   1 GB of NUL bytes          2 ms     0 MB
//   10 MB Shift_JIS text     873 ms    75 MB    1032 ms   111 MB    0.85
//   100 MB ASCII text       6639 ms   521 MB    9571 ms   866 MB    0.69
//   load 10 to 25, with "huge":
//   1 GB of NUL bytes          3 ms     0 MB   16373 ms  2048 MB    0.0002
//   10 MB Shift_JIS text    1872 ms    75 MB    2029 ms   111 MB    0.92
//   100 MB ASCII text      16642 ms   521 MB   22380 ms   866 MB    0.74
// (the 100 MB text after Yes to the size question; the window repaints and hears
// Cancel throughout, where before it was dead for the whole load.)
#include "AtomicFile.h"
#include "BenchProcess.h"
#include "DocumentFile.h"
#include "DocumentTabsController.h"
#include "SjisSampleText.h"
#include "SjisTextEdit.h"
#include "TFrmQel1.h"
#include "TestDir.h"
#include "WindowRegistry.h"

#include <QApplication>


#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace qelmora;
using bench::Median;
using bench::StatusKb;

namespace {

// One open in this process: prints "ms peakMB".
int Child(const std::string& way, const std::string& file, const std::string& appDir) {
    int argc = 1;
    char name[] = "qelmora_open_bench";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    platform::ScriptedPrompts prompts;
    platform::WindowRegistry registry(appDir);
    TFrmQel1 window(appDir, prompts, {}, &registry);
    window.show();
    QApplication::processEvents();
    bench::ResetPeak();  // the peak starts at the window's own size
    const long before = StatusKb("VmRSS:");
    prompts.answers = {platform::Answer::Yes};  // the size question
    const auto start = std::chrono::steady_clock::now();
    if (way == "ours") {
        window.openFile(file);
    } else {
        window.documents()->AddTab(file);
        const std::optional<std::string> bytes = platform::ReadFileBytes(file);
        window.memo()->setText(DecodeDocument(*bytes, "").text);
    }
    QApplication::processEvents();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.0f %.0f\n", ms, double(StatusKb("VmHWM:") - before) / 1024);
    return 0;
}

struct Figures {
    std::vector<double> ms, mb;
};

void RunChild(const std::string& way, const std::string& file, const std::string& appDir, Figures& into) {
    const std::string said = bench::OutputOf({"/proc/self/exe", "child", way, file, appDir});
    double ms = 0, mb = 0;
    if (std::sscanf(said.c_str(), "%lf %lf", &ms, &mb) == 2) {
        into.ms.push_back(ms);
        into.mb.push_back(mb);
    }
}

void Report(const char* what, const Figures& ours, const Figures* before) {
    std::printf("%-22s ours %7.0f ms %6.0f MB", what, Median(ours.ms), Median(ours.mb));
    if (before && !before->ms.empty())
        std::printf("   before %7.0f ms %6.0f MB   time ratio %.2f", Median(before->ms), Median(before->mb),
                    Median(ours.ms) / Median(before->ms));
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "child") return Child(argv[2], argv[3], argv[4]);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const bool huge = argc > 2 && std::string(argv[2]) == "huge";
    TestDir dir;
    const std::string nul = (dir / "disk.dsk").string();
    std::ofstream(nul, std::ios::binary).close();
    std::filesystem::resize_file(nul, uint64_t(1) << 30);
    const std::string sjis = (dir / "sjis10.txt").string();
    std::ofstream(sjis, std::ios::binary) << encoding::RepeatedSjis(encoding::kSampleLines, 10 << 20);
    const std::string ascii = (dir / "ascii100.txt").string();
    {
        std::ofstream out(ascii, std::ios::binary);
        const std::string line = "10 PRINT \"HELLO WORLD\" : GOTO 10 ' abcdefghijklmnopqrstuvwxyz 0123456789\r\n";
        for (size_t n = 0; n < (size_t(100) << 20) / line.size(); ++n) out << line;
    }
    const std::string appDir = dir.appDir();
    dir.write("kouho.ini", "PRINT\r\n");
    struct Case {
        const char* name;
        std::string file;
        bool before;
        Figures ours, former;
    } cases[] = {
        {"1 GB of NUL bytes", nul, huge, {}, {}},
        {"10 MB Shift_JIS text", sjis, true, {}, {}},
        {"100 MB ASCII text", ascii, true, {}, {}},
    };
    for (int round = 0; round < rounds; ++round)
        for (Case& c : cases) {
            RunChild("ours", c.file, appDir, c.ours);
            if (c.before) RunChild("before", c.file, appDir, c.former);
            std::fprintf(stderr, "round %d %s done\n", round + 1, c.name);
        }
    std::printf("median of %d rounds, from the command to the window idle; memory: growth of the peak\n", rounds);
    for (const Case& c : cases) Report(c.name, c.ours, &c.former);
    return 0;
}
