// How long the window stops answering while a folder of 200,000 entries is sorted
// again and while Details is switched on and off (run by hand, not a test).
//
//   dorvane_listing_bench [folder] [runs]
//
// Fills the folder with 200,000 empty files once (names and times spread so every
// sort kind has work), opens the main window on it and, per run, sorts by size, by
// name, by date, and switches Details twice. For each step it prints the longest gap
// between two turns of the event loop (a 5 ms timer that the window's work delays)
// from the command until the listing stands, and that whole time; then the medians.
// Built from an older source, the same program measures the window before a change.
#include "TFrmFile.h"

#include "Prompts.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kEntries = 200000;

void MakeFolder(const fs::path& folder) {
    fs::create_directories(folder);
    if (std::distance(fs::directory_iterator(folder), fs::directory_iterator()) >= kEntries) return;
    for (int i = 0; i < kEntries; ++i) {
        // Names out of order, sizes and times spread.
        const std::string name = "f" + std::to_string(i * 7919 % kEntries) + (i % 3 ? ".txt" : ".bin");
        const std::string path = (folder / name).string();
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) continue;
        if (ftruncate(fd, off_t(i % 5000)) != 0) std::perror("ftruncate");
        const timespec times[2] = {{time_t(1600000000 + i * 37 % 100000), 0}, {time_t(1600000000 + i * 37 % 100000), 0}};
        futimens(fd, times);
        close(fd);
    }
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Step {
    double longestGap = 0;  // seconds the event loop did not turn
    double whole = 0;       // seconds until the listing stood
};

// Runs `start`, then turns the event loop until `done`, timing the gaps between ticks.
Step Measure(const std::function<void()>& start, const std::function<bool()>& done) {
    Step s;
    QElapsedTimer clock;
    qint64 last = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        s.longestGap = std::max(s.longestGap, double(now - last) / 1e9);
        last = now;
    });
    tick.start();
    clock.start();
    QTimer::singleShot(0, [&] {
        last = clock.nsecsElapsed();
        start();
        const qint64 now = clock.nsecsElapsed();
        s.longestGap = std::max(s.longestGap, double(now - last) / 1e9);
        last = now;
    });
    QApplication::processEvents();
    while (!done() && clock.elapsed() < 60000) QApplication::processEvents(QEventLoop::AllEvents, 5);
    s.whole = double(clock.nsecsElapsed()) / 1e9;
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "dorvane_listing_bench";
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    MakeFolder(folder);
    const fs::path app_dir = fs::temp_directory_path() / ("dorvane_listing_bench_app_" + std::to_string(getpid()));
    fs::create_directories(app_dir);

    platform::ScriptedPrompts prompts;
    dorvane::FileWindowEnv env;
    env.appDir = app_dir.string() + "/";
    env.desktopDir = app_dir.string() + "/";
    env.startDir = folder.string();
    env.prompts = &prompts;
    env.registry = platform::WindowRegistry(app_dir / "runtime");
    env.args = {folder.string()};
    fs::create_directories(app_dir / "runtime");
    chmod((app_dir / "runtime").c_str(), 0700);
    dorvane::TFrmFile window(std::move(env));
    window.resize(900, 700);
    window.show();

    // The listing stands: the rows went in anew (or were put in order) since the
    // command, and the status line shows the count.
    bool changed = false;
    QAbstractItemModel* model = window.list()->model();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, [&] { changed = true; });
    QObject::connect(model, &QAbstractItemModel::layoutChanged, [&] { changed = true; });
    auto listed = [&] {
        return changed && window.list()->topLevelItemCount() == kEntries &&
               window.statusText().find("ﾌｧｲﾙ") != std::string::npos;
    };
    // Details stands: the view it asks for shows every row (a window that makes the
    // rows anew empties the list first).
    auto detailsShown = [&] {
        return window.list()->isVisible() == window.action("mnDetail")->isChecked() &&
               window.list()->topLevelItemCount() == kEntries &&
               window.statusText().find("ﾌｧｲﾙ") != std::string::npos;
    };
    const Step first = Measure([] {}, listed);
    std::printf("first listing: %.3f s\n", first.whole);

    std::map<std::string, std::vector<double>> gaps, wholes;
    struct Command {
        std::string name;
        std::function<void()> start;
        std::function<bool()> done;
    };
    const std::vector<Command> steps = {
        {"sort by size", [&] { window.action("mnSortSize")->trigger(); }, listed},
        {"sort by name", [&] { window.action("mnSortName")->trigger(); }, listed},
        {"sort by date", [&] { window.action("mnSortDate")->trigger(); }, listed},
        {"details on/off", [&] { window.action("mnDetail")->trigger(); }, detailsShown},
        {"details off/on", [&] { window.action("mnDetail")->trigger(); }, detailsShown},
    };
    for (int run = 0; run < runs; ++run) {
        for (const auto& [name, start, done] : steps) {
            changed = false;
            const Step s = Measure(start, done);
            gaps[name].push_back(s.longestGap);
            wholes[name].push_back(s.whole);
            std::printf("run %d %-15s longest gap %.3f s, listed after %.3f s\n", run, name.c_str(), s.longestGap,
                        s.whole);
        }
    }
    std::printf("medians over %d runs:\n", runs);
    for (const auto& [name, start, done] : steps)
        std::printf("  %-15s longest gap %.3f s, listed after %.3f s\n", name.c_str(), Median(gaps[name]),
                    Median(wholes[name]));
    fs::remove_all(app_dir);
    return 0;
}
