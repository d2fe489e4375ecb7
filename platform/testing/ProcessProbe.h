// Looking at a process from a test: whether it still runs, and the id a test's own
// child wrote to a file.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <string>

// True while the process exists and is not a zombie (ended, not yet reaped).
inline bool ProcessAlive(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    size_t paren = line.rfind(')');
    return paren != std::string::npos && line.size() > paren + 2 && line[paren + 2] != 'Z';
}

// 0 while the file is missing or holds no number yet.
inline pid_t ReadPidFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    pid_t pid = 0;
    in >> pid;
    return pid;
}
