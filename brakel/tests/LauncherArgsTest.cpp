/*
 * Pins down how "key=value" lines are looked up, changed and turned into integers, using nothing
 * but strings in memory.
 */
#include "LauncherArgs.h"

#include <gtest/gtest.h>

namespace brakel {
namespace {

TEST(LauncherArgsTest, KeysIgnoreCaseFirstLineWins) {
    LauncherArgs args({"INFILE=X.BAS", "rom=1", "rom=2", "plain", "org= 8000", "option=-machine a=b"});
    EXPECT_EQ(args.value("infile"), "X.BAS");
    EXPECT_EQ(args.value("Rom"), "1");
    EXPECT_TRUE(args.isOne("rom"));
    // A line without "=" reads as empty, the same as the absent "outdir" below.
    EXPECT_EQ(args.value("plain"), "");
    EXPECT_EQ(args.value("org"), " 8000");
    EXPECT_EQ(args.value("option"), "-machine a=b");
    EXPECT_EQ(args.value("outdir"), "");
    // The blank after "=" stays in the value, and " 1" is not "1".
    LauncherArgs spaced({"rom= 1"});
    EXPECT_FALSE(spaced.isOne("rom"));
}

TEST(LauncherArgsTest, SetValueReplacesFirstOrAppends) {
    LauncherArgs args({"bloader=1", "BLOADER=1"});
    args.setValue("bloader", "0");
    EXPECT_EQ(args.lines(), (std::vector<std::string>{"bloader=0", "BLOADER=1"}));
    args.setValue("infile", "a.COM");
    EXPECT_EQ(args.lines().back(), "infile=a.COM");
}

TEST(LauncherArgsTest, IntegerConversion) {
    EXPECT_EQ(ToInteger("16384"), 16384);
    EXPECT_EQ(ToInteger("-5"), -5);
    EXPECT_EQ(ToInteger("+7"), 7);
    // The whole text must be a number in range: a trailing letter, a leading blank or a lone sign
    // throws.
    for (const char* bad : {"", "1x", " 1", "x", "99999999999", "-"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ToInteger(bad), std::invalid_argument);
    }
}

}  // namespace
}  // namespace brakel
