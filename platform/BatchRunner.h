// Runs a ".bat" file the way the suite's build batch needs it: "@echo off" is skipped,
// every other non-empty line is one command line split by the suite's rule and run
// directly (no shell), in order, each waited for. The run stops at the first line that
// fails to start or exits with a non-zero code.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct BatchResult {
    bool ok = true;
    int failedLine = 0;  // 1-based line number of the failing line, 0 when ok
    std::string output;  // everything the lines printed, and why a line failed
};

// Runs one line's arguments; returns its exit code (or -1 when it could not start,
// having appended the reason to output).
using BatchLineRunner =
    std::function<int(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
                      std::string& output)>;

BatchResult RunBatchText(const std::string& text, const std::filesystem::path& cwd,
                         const BatchLineRunner& runLine = {});
BatchResult RunBatchFile(const std::filesystem::path& path, const std::filesystem::path& cwd,
                         const BatchLineRunner& runLine = {});

}  // namespace platform
