/*
 * Tries the batch runner at three depths: with a recording function in place of real processes,
 * with real commands, and as the separate RUNBAT program ended in the middle of a line. The first
 * two check order, output and the number of the failing line; the last checks that no process
 * outlives its runner.
 */
#include "AtomicFile.h"
#include "BatchRunner.h"
#include "Process.h"
#include "ProcessProbe.h"
#include "TestDir.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(BatchRunner, RunsLinesInOrderAndStopsAtTheFirstFailure) {
    std::vector<std::vector<std::string>> ran;
    // The returned number acts as the exit code: 0 lets the batch go on, 2 stops it.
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

TEST(BatchRunner, EndingTheRunnerEndsTheLineItRuns) {
    TestDir dir;
    auto bat = dir / "build.bat";
    // The shell writes its own pid ($$), and exec keeps that pid for sleep, so the number names
    // the long-running process.
    auto pidFile = dir / "line.pid";
    // The line records its own pid, then runs for a long time.
    platform::WriteFileAtomic(bat, "@echo off\r\nsh -c \"echo $$ > " + pidFile.string() + "; exec sleep 60\"\r\n");
    CapturedProcess runner;
    ASSERT_TRUE(runner.start({RUNBAT, bat.string()}, dir.path()));
    // The pid file exists before the line wrote its number into it: wait for the number,
    // with a bound meant for a loaded machine.
    std::string out;
    pid_t line = 0;
    for (int i = 0; i < 3000 && (line = ReadPidFile(pidFile)) == 0; ++i) runner.poll(out, 10);
    ASSERT_GT(line, 0);
    runner.terminate();
    bool gone = false;
    for (int i = 0; i < 3000 && !gone; ++i) {
        // ProcessAlive takes a zombie for ended, so the result does not depend on when the process
        // is reaped.
        gone = !ProcessAlive(line);
        if (!gone) runner.poll(out, 10);
    }
    EXPECT_TRUE(gone);
}
