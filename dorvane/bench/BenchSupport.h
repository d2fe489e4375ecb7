// What the file-operation benchmarks share: a clock, the median, and the tree of many
// small files they copy or move.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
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

}  // namespace bench
