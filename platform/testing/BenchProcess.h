// What the benchmarks read about their own process: CPU time, resident memory and its
// peak, and the median of a series.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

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

// Runs a program (args[0], no shell) to its end and returns what it wrote to its
// standard output: a benchmark's measurement in a fresh process.
inline std::string OutputOf(std::vector<std::string> args) {
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int err = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string said;
    char buf[256];
    for (ssize_t got; (got = read(out[0], buf, sizeof buf)) > 0;) said.append(buf, size_t(got));
    close(out[0]);
    if (err == 0) waitpid(pid, nullptr, 0);
    return said;
}

}  // namespace bench
