// Whole runs of ZEXDOC and ZEXALL. ZEXALL fails exactly five groups on
// purpose: CP takes bits 5 and 3 from A (the four ALU groups) and register
// BIT from the masked value (bitz80); every other group must pass.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "CpmRunner.h"

namespace {

constexpr uint64_t kCycleLimit = 400'000'000'000ull;

struct GroupResults {
  std::set<std::string> failed;
  int passed = 0;
};

// Each group prints its name padded with dots, then "  OK" or "  ERROR ...".
GroupResults parse(const std::string& output) {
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

z80::CpmResult runExerciser(const char* file) {
  const auto program = z80::CpmRunner::loadFile(std::string(SUITE_TESTDATA) + "/z80/" + file);
  EXPECT_FALSE(program.empty()) << file;
  z80::CpmRunner runner(program);
  return runner.run(kCycleLimit);
}

TEST(ExerciserTest, ZexdocPassesEveryGroup) {
  const z80::CpmResult result = runExerciser("zexdoc.com");
  ASSERT_TRUE(result.ended) << result.error << "\n" << result.output;
  const GroupResults groups = parse(result.output);
  EXPECT_TRUE(groups.failed.empty()) << result.output;
  EXPECT_EQ(groups.passed, 67) << result.output;
  EXPECT_NE(result.output.find("Tests complete"), std::string::npos);
}

TEST(ExerciserTest, ZexallFailsExactlyTheFiveDeliberateGroups) {
  const z80::CpmResult result = runExerciser("zexall.com");
  ASSERT_TRUE(result.ended) << result.error << "\n" << result.output;
  const GroupResults groups = parse(result.output);
  const std::set<std::string> expected = {
      "aluop a,nn",
      "aluop a,<b,c,d,e,h,l,(hl),a>",
      "aluop a,<ixh,ixl,iyh,iyl>",
      "aluop a,(<ix,iy>+1)",
      "bit n,<b,c,d,e,h,l,(hl),a>",
  };
  EXPECT_EQ(groups.failed, expected) << result.output;
  EXPECT_EQ(groups.passed, 62) << result.output;
}

}  // namespace
