#include "LabelTable.h"

#include <gtest/gtest.h>

namespace brakel {
namespace {

TEST(LabelTableTest, WholeNamesOnly) {
    LabelTable t;
    t.add("*loop", 10);
    t.add("*loop2", 20);
    t.add("*afterfunc1", 3);
    t.add("*a.b", 7);  // read as text, never as a pattern
    EXPECT_EQ(t.replaceAll("goto *loop:goto *loop2:gosub *afterfunc1"), "goto 10:goto 20:gosub 3");
    EXPECT_EQ(t.replaceAll("goto *loopx"), "goto *loopx");
    EXPECT_EQ(t.replaceAll("goto *aXb:goto *a.b"), "goto *aXb:goto 7");
    EXPECT_EQ(t.replaceAll("*afterfunc12"), "*afterfunc12");
}

TEST(LabelTableTest, LastDefinitionWinsAndDoubleByteCharactersContinueNames) {
    LabelTable t;
    t.add("*x", 1);
    t.add("*x", 5);
    EXPECT_EQ(t.replaceAll("goto *x"), "goto 5");
    // A double-byte character right after a label continues its name.
    EXPECT_EQ(t.replaceAll("*x\x82\xA0"), "*x\x82\xA0");
}

}  // namespace
}  // namespace brakel
