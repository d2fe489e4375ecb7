// Pasting a folder of many small files, and a sparse file, against `cp -a` on the same
// source in the same run.
//
//   dorvane_paste_bench [work folder] [runs]
//
// Builds 20,000 files (10 MB) and a 1 GiB file holding 4 KiB of data (the rest a hole)
// once, then times, in turn, `cp -a` and the copy engine as a paste drives it (totals
// measured first, progress handed over under a lock, a cancel flag watched); each target
// is removed between runs and the two sides alternate so both see the same cache state.
// Prints every run, the medians and the space each copy of the sparse file takes.
#include "BenchSupport.h"

#include "Process.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using bench::Median;
using bench::Seconds;

namespace {

constexpr int kFiles = 20000;

double RunCp(const fs::path& source, const fs::path& target) {
    const auto t = std::chrono::steady_clock::now();
    auto r = platform::RunCaptured({"cp", "-a", source.string(), target.string()}, {});
    const double s = Seconds(t);
    if (!r.started || r.exitCode != 0) std::fprintf(stderr, "cp -a failed: %s%s\n", r.error.c_str(), r.output.c_str());
    return s;
}

void MakeSparse(const fs::path& path) {
    std::ofstream(path, std::ios::binary).close();
    fs::resize_file(path, uint64_t(1) << 30);
    std::fstream(path, std::ios::binary | std::ios::in | std::ios::out).seekp(512 << 20) << std::string(4096, 's');
}

uint64_t DiskBytes(const fs::path& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? uint64_t(st.st_blocks) * 512 : 0;
}

// Both sides on one source, alternating; the two medians.
template <class Prepare, class Cp, class Paste>
std::pair<double, double> Compare(const char* what, int runs, Prepare prepare, Cp cp, Paste paste) {
    std::vector<double> c, p;
    for (int run = 0; run < runs; ++run) {
        prepare();
        // The order alternates, so neither side always runs on a warmer cache.
        if (run % 2 == 0) {
            c.push_back(cp());
            p.push_back(paste());
        } else {
            p.push_back(paste());
            c.push_back(cp());
        }
        std::printf("%s run %d: cp -a %.3f s, paste %.3f s\n", what, run + 1, c.back(), p.back());
    }
    return {Median(c), Median(p)};
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path work = fs::path(argc > 1 ? argv[1] : fs::temp_directory_path().string()) /
                          ("dorvane_paste_bench_" + std::to_string(getpid()));
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    const fs::path source = work / "tree", sparse = work / "sparse.bin";
    const fs::path a = work / "cp-target", b = work / "paste-target";
    bench::MakeTree(source, kFiles);
    MakeSparse(sparse);
    auto prepare = [&] {
        fs::remove_all(a);
        fs::remove_all(b);
        fs::create_directories(a);
        fs::create_directories(b);
    };
    const auto [tc, tp] = Compare(
        "tree", runs, prepare, [&] { return RunCp(source, a / "tree"); },
        [&] { return bench::RunOperation(source, b, false, kFiles); });
    std::printf("%d files, %d runs: median cp -a %.3f s, paste %.3f s, paste / cp -a = %.2f\n", kFiles, runs, tc, tp,
                tp / tc);
    const auto [sc, sp] = Compare(
        "sparse", runs, prepare, [&] { return RunCp(sparse, a / "sparse.bin"); },
        [&] { return bench::RunOperation(sparse, b, false, 1); });
    std::printf("sparse 1 GiB file, %d runs: median cp -a %.3f s, paste %.3f s, paste / cp -a = %.2f; "
                "on disk: source %llu KiB, cp -a %llu KiB, paste %llu KiB\n",
                runs, sc, sp, sp / sc, (unsigned long long)DiskBytes(sparse) / 1024,
                (unsigned long long)DiskBytes(a / "sparse.bin") / 1024,
                (unsigned long long)DiskBytes(b / "sparse.bin") / 1024);
    fs::remove_all(work);
    return 0;
}
