/*
 * Runs the lines of a batch text one after another and stops at the first that returns a code
 * other than 0. Each line is trimmed, split into arguments and given to the caller's runner, or to
 * RunLineCaptured() when there is none. Output from all lines gathers in one result.
 */
#include "BatchRunner.h"

#include "AtomicFile.h"
#include "CommandLine.h"
#include "Process.h"
#include "SettingsList.h"

namespace platform {

namespace {

int RunLineCaptured(const std::vector<std::string>& argv, const std::filesystem::path& cwd, std::string& output) {
    // In the runner's own group: ending the run of the batch ends the line it runs.
    CapturedResult r = RunCaptured(argv, cwd, false);
    output += r.output;
    if (!r.started) {
        output += r.error + "\n";
        // Not 0, so a program that can't be started stops the batch like one that fails.
        return -1;
    }
    return r.exitCode;
}

std::string Trimmed(const std::string& line) {
    size_t b = line.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    size_t e = line.find_last_not_of(" \t\r");
    return line.substr(b, e - b + 1);
}

}  // namespace

BatchResult RunBatchText(const std::string& text, const std::filesystem::path& cwd, const BatchLineRunner& runLine) {
    SettingsList lines;  // only for its line splitting: CR LF, LF or CR
    lines.setText(text);
    BatchResult result;
    for (size_t i = 0; i < lines.lines().size(); ++i) {
        std::string line = Trimmed(lines.lines()[i]);
        // Blank lines and "@echo off" run nothing, but they still count in the line number
        // reported on failure.
        if (line.empty() || EqualsIgnoreCase(line, "@echo off")) continue;
        auto argv = SplitCommandLine(line);
        if (argv.empty()) continue;
        int code = runLine ? runLine(argv, cwd, result.output) : RunLineCaptured(argv, cwd, result.output);
        if (code != 0) {
            result.ok = false;
            result.failedLine = int(i + 1);
            return result;
        }
    }
    return result;
}

BatchResult RunBatchFile(const std::filesystem::path& path, const std::filesystem::path& cwd,
                         const BatchLineRunner& runLine) {
    auto text = ReadFileBytes(path);
    if (!text) {
        BatchResult result;
        result.ok = false;
        result.output = "cannot read " + path.string() + "\n";
        return result;
    }
    return RunBatchText(*text, cwd, runLine);
}

}  // namespace platform
