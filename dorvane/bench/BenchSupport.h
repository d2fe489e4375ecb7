// What the file-operation benchmarks share: a clock, the median, the tree of many
// small files they copy or move, and one timed run of the file manager's engine.
#pragma once

#include "FileOperations.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace bench {

inline double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Folders of 200 files of 0..1023 bytes each (about 10 MB for 20,000 files).
inline void MakeTree(const std::filesystem::path& root, int files) {
    for (int i = 0; i < files; ++i) {
        const std::filesystem::path folder = root / ("d" + std::to_string(i / 200));
        if (i % 200 == 0) std::filesystem::create_directories(folder);
        std::ofstream(folder / ("f" + std::to_string(i) + ".txt"), std::ios::binary)
            << std::string(size_t(i * 7919 % 1024), char('a' + i % 26));
    }
}

// Pastes (or moves) source into the folder as the window does, conflicts skipped; says
// on standard error when the engine failed or counted other than `files` files.
inline double RunOperation(const std::filesystem::path& source, const std::filesystem::path& folder, bool move,
                           uint64_t files) {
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
    const dorvane::OpReport report = ops.copyInto({source.string()}, folder.string(), move);
    const double s = Seconds(t);
    const char* what = move ? "move" : "paste";
    if (!report.ok()) std::fprintf(stderr, "%s failed: %s\n", what, report.failures.front().c_str());
    if (seen.files != files) std::fprintf(stderr, "%s counted %llu\n", what, (unsigned long long)seen.files);
    return s;
}

}  // namespace bench
