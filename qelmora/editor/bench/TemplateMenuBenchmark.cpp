// The Tag menu's template items over a tree of 20,000 templates in 20 folders of
// 1,000, against the same build over an empty template folder in the same run, and
// the first opening of one such folder's submenu (the moment it is read). Run by hand
// with QT_QPA_PLATFORM=offscreen; not a test. Prints the median of seven runs.
//
// Figures (RelWithDebInfo, 8-core machine shared with other builds):
//   build over the tree 0.20 ms, over an empty folder 0.06 ms; the first opening of a
//   folder of 1,000 reads it and makes its items in 2.3 ms (laying out the shown
//   submenu is Qt's and not counted).
//   The whole editor's start (exec to its window shown, median of 7, peak memory),
//   empty folders / 20,000 templates in "template/" / in "perltmp/":
//     before: 0.76 s 43 MB / 1.51 s 85 MB / 1.65 s 81 MB (every folder read at start)
//     now:    0.63 s 43 MB / 0.74 s 43 MB / 0.74 s 43 MB
#include "EditingHost.h"
#include "Prompts.h"
#include "TemplateMenu.h"

#include <QApplication>
#include <QMenu>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace qelmora;
namespace fs = std::filesystem;

namespace {

constexpr int kFolders = 20;
constexpr int kPerFolder = 1000;
constexpr int kRuns = 7;

using Clock = std::chrono::steady_clock;

double millisecondsOf(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// What starting the editor costs this menu: the build; and what opening one folder costs.
struct Times {
    double build;
    double open;
};

Times measure(const fs::path& folder, platform::Prompts& prompts) {
    QMenu menu;
    menu.addAction(QStringLiteral("Assign..."));
    EditingHost host;
    host.prompts = &prompts;
    TemplateMenu templates(&menu, folder.string() + "/", host);
    Clock::time_point start = Clock::now();
    templates.BuildTemplatesMenu();
    const double build = millisecondsOf(start);
    QMenu* first = menu.actions().at(0)->menu();
    start = Clock::now();
    if (first) emit first->aboutToShow();
    return {build, first ? millisecondsOf(start) : 0.0};
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const fs::path root = fs::temp_directory_path() / ("template-bench-" + std::to_string(QCoreApplication::applicationPid()));
    const fs::path tree = root / "tree", empty = root / "empty";
    fs::create_directories(empty);
    for (int f = 0; f < kFolders; ++f) {
        const fs::path folder = tree / ("folder" + std::to_string(f));
        fs::create_directories(folder);
        for (int t = 0; t < kPerFolder; ++t) std::ofstream(folder / ("t" + std::to_string(t) + ".pl")) << "print 1;\n";
    }
    platform::ScriptedPrompts prompts;
    std::vector<double> treeBuild, emptyBuild, open;
    for (int run = 0; run < kRuns; ++run) {
        const Times t = measure(tree, prompts);
        const Times e = measure(empty, prompts);
        treeBuild.push_back(t.build);
        emptyBuild.push_back(e.build);
        open.push_back(t.open);
        std::printf("run %d: build %.2f ms (empty folder %.2f ms), first opening of %d %.2f ms\n", run + 1, t.build,
                    e.build, kPerFolder, t.open);
    }
    std::printf("median: build %.2f ms, empty folder %.2f ms, ratio %.2f; first opening %.2f ms\n", median(treeBuild),
                median(emptyBuild), median(treeBuild) / median(emptyBuild), median(open));
    fs::remove_all(root);
}
