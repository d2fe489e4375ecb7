// faketool: stands in for an outside program (a compiler, an emulator, a disk tool) in
// tests. Copy or link it under the outside program's name; the environment tells it
// what to do:
//   FAKETOOL_LOG     append a record of this run: "run", "cwd\t<folder>", "arg\t<arg>"...
//   FAKETOOL_WRITE   files to write, one "path=content" per line (path relative to the
//                    working folder; "\n" in content stands for a line break)
//   FAKETOOL_STDOUT, FAKETOOL_STDERR   text to print
//   FAKETOOL_STDOUT_REPEAT  print FAKETOOL_STDOUT that many times (megabytes of output
//                    from a short text: the environment holds no more than 128 KB)
//   FAKETOOL_SLEEP_MS  wait before ending
//   FAKETOOL_RUN     a command line to run afterwards (no shell), as a post-build step
//   FAKETOOL_EXIT    the exit code (default 0)
#include "AtomicFile.h"
#include "CommandLine.h"
#include "Process.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (std::string log = Env("FAKETOOL_LOG"); !log.empty()) {
        std::ofstream out(log, std::ios::app);
        out << "run\nprog\t" << argv[0] << "\ncwd\t" << std::filesystem::current_path().string() << "\n";
        for (int i = 1; i < argc; ++i) out << "arg\t" << argv[i] << "\n";
    }
    std::istringstream writes(Env("FAKETOOL_WRITE"));
    for (std::string line; std::getline(writes, line);) {
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        platform::WriteFileAtomic(line.substr(0, eq), Unescape(line.substr(eq + 1)));
    }
    const std::string out = Unescape(Env("FAKETOOL_STDOUT"));
    const std::string repeat = Env("FAKETOOL_STDOUT_REPEAT");
    for (long n = repeat.empty() ? 1 : std::atol(repeat.c_str()); n > 0; --n) std::cout << out;
    std::cout << std::flush;
    std::cerr << Unescape(Env("FAKETOOL_STDERR")) << std::flush;
    if (std::string ms = Env("FAKETOOL_SLEEP_MS"); !ms.empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(ms.c_str())));
    if (std::string run = Env("FAKETOOL_RUN"); !run.empty()) {
        unsetenv("FAKETOOL_RUN");
        auto result = platform::RunCaptured(platform::SplitCommandLine(run), std::filesystem::current_path());
        std::cout << result.output << result.error << std::flush;
        if (!result.started || result.exitCode != 0) return 1;
    }
    return std::atoi(Env("FAKETOOL_EXIT").c_str());
}
