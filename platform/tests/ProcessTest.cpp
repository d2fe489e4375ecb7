/*
 * Runs short shell scripts through the two ways of starting a program and checks what comes back.
 * A CapturedProcess is started, polled until poll returns false, and then asked for its exit code;
 * RunCaptured gives output and exit code in one call. StartDetached gives back only success, an
 * error text and a process id, so its tests look at /proc or at files the script wrote.
 */
#include "Process.h"
#include "TestDir.h"

#include <signal.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Gone, or a zombie waiting for a reaper that is not ours.
bool ProcessGone(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidField, comm, state;
    // The first three fields are the id, the command in brackets and the state; reading by blanks
    // relies on a command name without any, such as (sleep). No readable file means the process is
    // gone.
    if (!(stat >> pidField >> comm >> state)) return true;
    return state == "Z";
}

bool WaitUntilGone(pid_t pid) {
    for (int i = 0; i < 200; ++i) {
        if (ProcessGone(pid)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace

TEST(CapturedProcess, CollectsBothStreamsAndTheExitCode) {
    auto r = RunCaptured({"sh", "-c", "echo out; echo err >&2; exit 3"}, "/");
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.output.find("out\n"), std::string::npos);
    EXPECT_NE(r.output.find("err\n"), std::string::npos);
}

TEST(CapturedProcess, RunsInTheGivenFolderWithAnEmptyInput) {
    TestDir dir;
    // cat ends only at the end of its input, so done shows that the input is empty and not left
    // open.
    auto r = RunCaptured({"sh", "-c", "pwd; cat; echo done"}, dir.path());
    EXPECT_EQ(r.output, std::filesystem::canonical(dir.path()).string() + "\ndone\n");
}

TEST(CapturedProcess, EndingItEndsItsOwnChildrenToo) {
    CapturedProcess p;
    ASSERT_TRUE(p.start({"sh", "-c", "sleep 60 & echo $!; wait"}, "/"));
    std::string out;
    // The shell prints the id of its background sleep; the loop reads until that line is whole.
    while (out.find('\n') == std::string::npos && p.poll(out, 50)) {
    }
    pid_t grandchild = std::stoi(out);
    ASSERT_FALSE(ProcessGone(grandchild));
    p.terminate();
    EXPECT_TRUE(WaitUntilGone(grandchild));
    while (p.poll(out, 50)) {
    }
    EXPECT_FALSE(p.running());
    // An end by signal is reported as 128 plus its number, here 128 + 15 = 143.
    EXPECT_EQ(p.exitCode(), 128 + SIGTERM);
}

// Until the child has closed or redirected both streams, the case that once blocked.
void WaitForClosedStreams(pid_t pid) {
    // Bounded generously: a loaded machine may take seconds to run the shell's redirect.
    for (int i = 0; i < 3000; ++i) {
        // The error_code forms return an empty path when the child is gone, where the others would
        // throw.
        std::error_code ec1, ec2;
        if (std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/fd/1", ec1) == "/dev/null" &&
            std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/fd/2", ec2) == "/dev/null")
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    FAIL() << "the child never redirected its streams";
}

TEST(CapturedProcess, AChildThatClosedItsStreamsHoldsUpNoPollAndEndsOnRequest) {
    struct Row {
        const char* name;
        const char* script;
        int exitCode;
        bool ignoresTerm;
    } rows[] = {
        {"ends on TERM", "exec >/dev/null 2>&1; exec sleep 30", 128 + SIGTERM, false},
        {"ignores TERM: killed after the grace", "trap '' TERM; exec >/dev/null 2>&1; exec sleep 30", 128 + SIGKILL,
         true},
    };
    // exec keeps the shell's process id for sleep, and a signal ignored by the shell stays ignored
    // after it, so the second row has to end by SIGKILL: 128 + 9 = 137.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CapturedProcess p;
        ASSERT_TRUE(p.start({"sh", "-c", row.script}, "/"));
        WaitForClosedStreams(p.pid());
        std::string out;
        const auto before = std::chrono::steady_clock::now();
        // With both streams closed poll must still report true, as the child itself runs on.
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(p.poll(out, 0));
        p.terminate();
        // Asked, not waited for: only a child that ignores TERM is sure to be there still;
        // one that obeys may already be gone when the request returns.
        if (row.ignoresTerm) {
            EXPECT_TRUE(p.running());
        }
        while (p.poll(out, 50) && std::chrono::steady_clock::now() - before < std::chrono::seconds(20)) {
        }
        // The child's own end is 30 s away: only the request ended it.
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(20));
        EXPECT_FALSE(p.running());
        EXPECT_EQ(p.exitCode(), row.exitCode);
    }
}

TEST(CapturedProcess, WaitsForPipesHeldByAGrandchild) {
    // The shell ends at once, but its background child still writes.
    auto r = RunCaptured({"sh", "-c", "(sleep 0.3; echo late) &"}, "/");
    EXPECT_EQ(r.output, "late\n");
}

// A background job holding the pipes after the program's end is told apart from
// output still waiting in them: the program's own output is all read first.
TEST(CapturedProcess, TellsWhenOnlyABackgroundJobHoldsThePipes) {
    CapturedProcess p;
    // 200000 bytes are more than a default Linux pipe holds (65536), so the pipe has to be emptied
    // several times, and the whole text must be in out before heldByOthers turns true.
    ASSERT_TRUE(p.start({"sh", "-c", "head -c 200000 /dev/zero | tr '\\000' x; sleep 30 & echo bg"}, "/"));
    std::string out;
    const auto before = std::chrono::steady_clock::now();
    while (p.poll(out, 50) && !p.heldByOthers() && std::chrono::steady_clock::now() - before < std::chrono::seconds(20)) {
    }
    ASSERT_TRUE(p.heldByOthers());
    EXPECT_EQ(out, std::string(200000, 'x') + "bg\n");
    EXPECT_FALSE(p.running());
    // The shell has already ended; the request has to reach the background sleep that still holds
    // the pipes.
    p.terminate();
    while (p.poll(out, 50) && std::chrono::steady_clock::now() - before < std::chrono::seconds(20)) {
    }
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(20));
    EXPECT_FALSE(p.heldByOthers());

    CapturedProcess quick;
    ASSERT_TRUE(quick.start({"sh", "-c", "echo a"}, "/"));
    while (quick.poll(out, 50)) EXPECT_FALSE(quick.heldByOthers());
}

TEST(Processes, MissingProgramIsReportedNotFound) {
    std::string error;
    CapturedProcess p;
    EXPECT_FALSE(p.start({"no-such-tool-xyz", "a"}, "/", &error));
    EXPECT_EQ(error, "not found: no-such-tool-xyz");
    error.clear();
    EXPECT_FALSE(StartDetached({"no-such-tool-xyz"}, "/", &error));
    EXPECT_EQ(error, "not found: no-such-tool-xyz");
    EXPECT_FALSE(StartDetached({}, "/", &error));
}

TEST(Processes, DetachedProgramRunsInItsOwnSessionWithNullStreams) {
    TestDir dir;
    auto out = dir / "where.txt";
    // Written under another name and moved at the end, so the file is whole as soon as it exists.
    std::string script = "ps -o sid= -p $$ > " + out.string() + ".tmp; readlink /proc/$$/fd/0 >> " +
                         out.string() + ".tmp; mv " + out.string() + ".tmp " + out.string();
    ASSERT_TRUE(StartDetached({"sh", "-c", script}, dir.path()));
    for (int i = 0; i < 300 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::string sid, stdoutTarget;
    in >> sid >> stdoutTarget;
    EXPECT_NE(std::stoi(sid), getsid(0));
    // Descriptor 0 was read, so despite the variable's name this is the standard input.
    EXPECT_EQ(stdoutTarget, "/dev/null");
}

TEST(Processes, DetachedOutputCanGoToAFile) {
    TestDir dir;
    const auto log = dir / "emulator.log";
    std::ofstream(log) << "an older run's output\n";
    pid_t pid = -1;
    std::string error;
    ASSERT_TRUE(StartDetached({"sh", "-c", "echo out; echo err >&2; exit 1"}, dir.path(), &error, &pid, log)) << error;
    EXPECT_TRUE(WaitUntilGone(pid));
    std::ifstream in(log);
    // The exact match shows that the older text was replaced and that both streams share the file.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "out\nerr\n");
    EXPECT_FALSE(StartDetached({"true"}, "/", &error, nullptr, dir / "no such folder" / "x.log"));
    EXPECT_NE(error.find("no such folder"), std::string::npos) << error;
}

TEST(Processes, DetachedStartReportsTheProgramsProcessId) {
    pid_t pid = -1;
    ASSERT_TRUE(StartDetached({"sleep", "30"}, "/", nullptr, &pid));
    ASSERT_GT(pid, 0);
    std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
    std::string argv0;
    // Arguments in cmdline are separated by NULs, so the first piece is the program name; finding
    // it right away means the program was already running when StartDetached returned.
    std::getline(cmdline, argv0, '\0');
    EXPECT_EQ(argv0, "sleep");
    kill(pid, SIGKILL);
    EXPECT_TRUE(WaitUntilGone(pid));
}
