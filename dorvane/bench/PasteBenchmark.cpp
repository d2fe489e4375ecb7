// Pasting a folder of many small files, against `cp -a` on the same tree in the same run.
//
//   dorvane_paste_bench [work folder] [runs]
//
// Builds 20,000 files (10 MB) once, then times, in turn, `cp -a` of the folder and the
// copy engine as a paste drives it (totals measured first, progress handed over under
// a lock, a cancel flag watched); each target is removed between runs and the two sides
// alternate so both see the same cache state. Prints every run and the medians.
#include "FileOperations.h"

#include "Process.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 20000;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void MakeTree(const fs::path& root) {
    // 100 folders of 200 files, 0..1023 bytes each: 10 MB in all.
    for (int i = 0; i < kFiles; ++i) {
        const fs::path folder = root / ("d" + std::to_string(i / 200));
        if (i % 200 == 0) fs::create_directories(folder);
        std::ofstream(folder / ("f" + std::to_string(i) + ".txt"), std::ios::binary)
            << std::string(size_t(i * 7919 % 1024), char('a' + i % 26));
    }
}

double RunCp(const fs::path& source, const fs::path& target) {
    const auto t = std::chrono::steady_clock::now();
    auto r = platform::RunCaptured({"cp", "-a", source.string(), target.string()}, {});
    const double s = Seconds(t);
    if (!r.started || r.exitCode != 0) std::fprintf(stderr, "cp -a failed: %s%s\n", r.error.c_str(), r.output.c_str());
    return s;
}

double RunPaste(const fs::path& source, const fs::path& targetFolder) {
    std::atomic<bool> cancel = false;
    std::mutex mutex;
    dorvane::OpProgress seen;
    const auto t = std::chrono::steady_clock::now();
    dorvane::FileOperations ops([](const std::string&, const std::string&) { return dorvane::ConflictAnswer::Skip; },
                                [&](const dorvane::OpProgress& p) {
                                    std::lock_guard lock(mutex);
                                    seen = p;
                                },
                                &cancel);
    ops.measure({source.string()});
    dorvane::OpReport report = ops.copyInto({source.string()}, targetFolder.string(), false);
    const double s = Seconds(t);
    if (!report.ok()) std::fprintf(stderr, "paste failed: %s\n", report.failures.front().c_str());
    if (seen.files != uint64_t(kFiles)) std::fprintf(stderr, "paste counted %llu\n", (unsigned long long)seen.files);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path work = fs::path(argc > 1 ? argv[1] : fs::temp_directory_path().string()) /
                          ("dorvane_paste_bench_" + std::to_string(getpid()));
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    const fs::path source = work / "tree";
    MakeTree(source);
    std::vector<double> cp, paste;
    for (int run = 0; run < runs; ++run) {
        const fs::path a = work / "cp-target", b = work / "paste-target";
        fs::remove_all(a);
        fs::remove_all(b);
        fs::create_directories(b);
        // The order alternates, so neither side always runs on a warmer cache.
        if (run % 2 == 0) {
            cp.push_back(RunCp(source, a));
            paste.push_back(RunPaste(source, b));
        } else {
            paste.push_back(RunPaste(source, b));
            cp.push_back(RunCp(source, a));
        }
        std::printf("run %d: cp -a %.3f s, paste %.3f s\n", run + 1, cp.back(), paste.back());
    }
    const double mc = Median(cp), mp = Median(paste);
    std::printf("%d files, %d runs: median cp -a %.3f s, paste %.3f s, paste / cp -a = %.2f\n", kFiles, runs, mc, mp,
                mp / mc);
    fs::remove_all(work);
    return 0;
}
