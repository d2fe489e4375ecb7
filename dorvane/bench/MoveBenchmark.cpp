// Moving a folder of many small files to another file system, against `mv` followed by
// `sync` on the same tree in the same run: both end with every file on disk.
//
//   dorvane_move_bench [source folder] [target folder] [files] [runs]
//
// The two folders must lie on different file systems (by default /dev/shm and the temp
// folder). Each run builds two copies of the tree at the source, flushes everything
// (untimed), then times `mv` + `sync` on one and the move engine as a Cut and Paste
// drives it (totals measured first, progress handed over under a lock, a cancel flag
// watched) on the other; the order alternates. Prints every run and the medians.
#include "BenchSupport.h"

#include "Process.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using bench::Median;
using bench::Seconds;

namespace {

void Run(const std::vector<std::string>& argv) {
    auto r = platform::RunCaptured(argv, {});
    if (!r.started || r.exitCode != 0)
        std::fprintf(stderr, "%s failed: %s%s\n", argv[0].c_str(), r.error.c_str(), r.output.c_str());
}

double RunMvSync(const fs::path& tree, const fs::path& target) {
    const auto t = std::chrono::steady_clock::now();
    Run({"mv", tree.string(), target.string()});
    Run({"sync"});
    return Seconds(t);
}

// A move leaves no source behind.
double RunMove(const fs::path& tree, const fs::path& target, int files) {
    const double s = bench::RunOperation(tree, target, true, uint64_t(files));
    if (fs::exists(tree)) std::fprintf(stderr, "move left files behind\n");
    return s;
}

dev_t Device(const fs::path& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_dev : dev_t(-1);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string tag = "dorvane_move_bench_" + std::to_string(getpid());
    const fs::path from = fs::path(argc > 1 ? argv[1] : "/dev/shm") / tag;
    const fs::path to = fs::path(argc > 2 ? argv[2] : fs::temp_directory_path().string()) / tag;
    const int files = argc > 3 ? std::max(1, std::atoi(argv[3])) : 20000;
    const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;
    fs::create_directories(from);
    fs::create_directories(to);
    if (Device(from) == Device(to)) {
        std::fprintf(stderr, "%s and %s are on one file system\n", from.c_str(), to.c_str());
        fs::remove_all(from);
        fs::remove_all(to);
        return 2;
    }
    std::vector<double> mv, move;
    for (int run = 0; run < runs; ++run) {
        fs::remove_all(to / "mv");
        fs::remove_all(to / "move");
        fs::create_directories(to / "mv");
        fs::create_directories(to / "move");
        bench::MakeTree(from / "a" / "tree", files);
        bench::MakeTree(from / "b" / "tree", files);
        Run({"sync"});
        // The order alternates, so neither side always runs on a warmer cache.
        if (run % 2 == 0) {
            mv.push_back(RunMvSync(from / "a" / "tree", to / "mv"));
            move.push_back(RunMove(from / "b" / "tree", to / "move", files));
        } else {
            move.push_back(RunMove(from / "b" / "tree", to / "move", files));
            mv.push_back(RunMvSync(from / "a" / "tree", to / "mv"));
        }
        std::printf("run %d: mv + sync %.3f s, move %.3f s\n", run + 1, mv.back(), move.back());
    }
    const double mm = Median(mv), mo = Median(move);
    std::printf("%d files across file systems, %d runs: median mv + sync %.3f s, move %.3f s, move / (mv + sync) = %.2f\n",
                files, runs, mm, mo, mo / mm);
    fs::remove_all(from);
    fs::remove_all(to);
    return 0;
}
