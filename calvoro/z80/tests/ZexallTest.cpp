// The whole of ZEXALL. It fails exactly five groups on purpose: CP takes
// bits 5 and 3 from A (the four ALU groups) and register BIT from the masked
// value (bitz80); every other group must pass, bitx included.
#include "ExerciserRun.h"

namespace {

using namespace exerciser;

TEST(ZexallTest, ZexallFailsExactlyTheFiveDeliberateGroups) {
  const std::string path = exerciserPath("zexall.com");
  REQUIRE_TEST_DATA(path);
  const z80::CpmResult result = runExerciser(path);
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
