// What the benchmarks read about their own process: CPU time, resident memory and its
// peak, and the median of a series.
#pragma once

#include <time.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

// kB of a /proc/self/status line ("VmRSS:", "VmHWM:").
inline long StatusKb(const std::string& key) {
    std::ifstream in("/proc/self/status");
    std::string word;
    while (in >> word)
        if (word == key) {
            long kb = 0;
            in >> kb;
            return kb;
        }
    return 0;
}

inline double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The kernel's peak (VmHWM) starts again from the present size.
inline void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace bench
