#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Outside test data (the public Z80 exercisers) is not part of the project. It is
// looked for in $SUITE_TESTDATA, else in the folder the build was configured with.
inline std::string testDataPath(const std::string& relative) {
  const char* env = std::getenv("SUITE_TESTDATA");
  const std::string root = env && *env ? env : SUITE_TESTDATA;
  return root + "/" + relative;
}

inline bool testDataRequired() {
  const char* env = std::getenv("SUITE_REQUIRE_TESTDATA");
  return env && std::string(env) == "1";
}

// Skips the test when the file is missing, naming what and where; under
// SUITE_REQUIRE_TESTDATA=1 (CI) a missing file fails instead, so a run can never pass
// by skipping.
#define REQUIRE_TEST_DATA(path)                                                        \
  do {                                                                                 \
    if (!std::filesystem::is_regular_file(path)) {                                     \
      if (testDataRequired()) FAIL() << "missing test data: " << (path);               \
      GTEST_SKIP() << "missing test data: " << (path)                                  \
                   << " (set SUITE_TESTDATA to the folder that holds z80/)";           \
    }                                                                                  \
  } while (0)
