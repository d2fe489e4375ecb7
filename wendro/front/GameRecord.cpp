/*
 * Keeps one small file per game path in the runtime folder, holding the process id as decimal
 * text. Recording and closing both derive the file's name from the exe string, so callers must
 * spell the path identically. Closing looks the process up before signalling it.
 */
#include "GameRecord.h"

#include "AtomicFile.h"
#include "TranslatorJob.h"

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace fs = std::filesystem;

namespace wendro {

namespace {

fs::path GameRecord(const JobEnvironment& env, const std::string& exe) {
    return fs::path(env.runtimeDir) / ("wendro-game-" + std::to_string(std::hash<std::string>{}(exe)) + ".pid");
}

bool ProcessRuns(pid_t pid, const std::string& exe) {
    // The arguments are separated by NUL bytes. For an ended process there is nothing to read, so
    // the answer is false.
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline");
    std::string arg;
    const std::string name = fs::path(exe).filename().string();
    // A recycled process id belongs to another program: only one started from the
    // game's file counts.
    while (std::getline(in, arg, '\0'))
        if (arg == exe || (arg.size() >= name.size() && arg.compare(arg.size() - name.size(), name.size(), name) == 0))
            return true;
    return false;
}

}  // namespace

void CloseRunningGame(const JobEnvironment& env, const std::string& exe) {
    auto record = platform::ReadFileBytes(GameRecord(env, exe));
    if (!record) return;
    // Text without a number gives 0, which must not reach kill: 0 or a negative id would signal
    // whole process groups.
    pid_t pid = pid_t(std::atol(record->c_str()));
    if (pid > 0 && ProcessRuns(pid, exe)) {
        kill(pid, SIGTERM);
        for (int i = 0; i < 40 && ProcessRuns(pid, exe); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::error_code ec;
    fs::remove(GameRecord(env, exe), ec);
}

void RecordStartedGame(const JobEnvironment& env, const std::string& exe, pid_t pid) {
    try {
        platform::WriteFileAtomic(GameRecord(env, exe), std::to_string(pid));
    } catch (const std::exception&) {
    }
}

}  // namespace wendro
