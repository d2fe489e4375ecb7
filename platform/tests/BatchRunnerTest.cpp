#include "BatchRunner.h"
#include "TestDir.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(BatchRunner, RunsLinesInOrderAndStopsAtTheFirstFailure) {
    std::vector<std::vector<std::string>> ran;
    auto record = [&](const std::vector<std::string>& argv, const std::filesystem::path&, std::string& out) {
        ran.push_back(argv);
        out += argv[0] + ";";
        return argv[0] == "fail" ? 2 : 0;
    };
    auto r = RunBatchText("@ECHO OFF\r\n\"/my tools/brakel\" \"infile=a b.bin\"\r\n\r\nfail x\r\nnever\r\n", "/",
                          record);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failedLine, 4);
    EXPECT_EQ(r.output, "/my tools/brakel;fail;");
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_EQ(ran[0], (std::vector<std::string>{"/my tools/brakel", "infile=a b.bin"}));
}

TEST(BatchRunner, RealProcessesAndAMissingProgram) {
    TestDir dir;
    auto ok = RunBatchText("@echo off\necho one\necho two\n", dir.path());
    EXPECT_TRUE(ok.ok);
    EXPECT_EQ(ok.output, "one\ntwo\n");

    auto missing = RunBatchText("echo one\nno-such-tool-xyz\necho never\n", dir.path());
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.failedLine, 2);
    EXPECT_EQ(missing.output, "one\nnot found: no-such-tool-xyz\n");

    auto unreadable = RunBatchFile(dir / "none.bat", dir.path());
    EXPECT_FALSE(unreadable.ok);
}
