// Runs a whole exerciser and sorts its groups into passed and failed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <sstream>
#include <string>

#include "CpmRunner.h"
#include "TestData.h"

namespace exerciser {

constexpr uint64_t kCycleLimit = 400'000'000'000ull;

struct GroupResults {
  std::set<std::string> failed;
  int passed = 0;
};

// Each group prints its name padded with dots, then "  OK" or "  ERROR ...".
inline GroupResults parse(const std::string& output) {
  GroupResults results;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    std::erase(line, '\r');  // lines end in LF CR
    if (line.find("  OK") != std::string::npos) ++results.passed;
    const auto error = line.find("  ERROR");
    if (error != std::string::npos) {
      std::string name = line.substr(0, error);
      while (!name.empty() && name.back() == '.') name.pop_back();
      results.failed.insert(name);
    }
  }
  return results;
}

inline std::string exerciserPath(const char* file) {
  return testDataPath(std::string("z80/") + file);
}

inline z80::CpmResult runExerciser(const std::string& path) {
  const auto program = z80::CpmRunner::loadFile(path);
  EXPECT_FALSE(program.empty()) << path;
  z80::CpmRunner runner(program);
  return runner.run(kCycleLimit);
}

}  // namespace exerciser
