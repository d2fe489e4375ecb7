#include <gtest/gtest.h>

#include "CpmRunner.h"
#include "TestData.h"

namespace {

TEST(PrelimTest, PassesThePreliminaryExerciser) {
  const std::string path = testDataPath("z80/prelim.com");
  REQUIRE_TEST_DATA(path);
  const auto program = z80::CpmRunner::loadFile(path);
  ASSERT_FALSE(program.empty());
  z80::CpmRunner runner(program);
  const z80::CpmResult result = runner.run(100'000'000);
  EXPECT_TRUE(result.ended) << result.error;
  // PRELIM reports an early failure by jumping to 0000h without a word.
  EXPECT_NE(result.output.find("Preliminary tests complete"), std::string::npos) << result.output;
}

}  // namespace
