// runbat FILE.bat: runs the suite's build batch line by line (no shell), printing
// what the lines print; exits 1 at the first failing line.
#include "BatchRunner.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: runbat FILE.bat\n";
        return 2;
    }
    auto result = platform::RunBatchFile(argv[1], std::filesystem::current_path());
    std::cout << result.output << std::flush;
    if (!result.ok) {
        std::cerr << argv[1] << ": line " << result.failedLine << " failed\n";
        return 1;
    }
    return 0;
}
