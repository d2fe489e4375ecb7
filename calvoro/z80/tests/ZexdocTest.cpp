// The whole of ZEXDOC: every group must pass.
#include "ExerciserRun.h"

namespace {

using namespace exerciser;

TEST(ZexdocTest, ZexdocPassesEveryGroup) {
  const std::string path = exerciserPath("zexdoc.com");
  REQUIRE_TEST_DATA(path);
  const z80::CpmResult result = runExerciser(path);
  ASSERT_TRUE(result.ended) << result.error << "\n" << result.output;
  const GroupResults groups = parse(result.output);
  EXPECT_TRUE(groups.failed.empty()) << result.output;
  EXPECT_EQ(groups.passed, 67) << result.output;
  // A run that stopped after reporting its last group could still satisfy the two checks above, so
  // the exerciser's own closing line must be in the output too.
  EXPECT_NE(result.output.find("Tests complete"), std::string::npos);
}

}  // namespace
