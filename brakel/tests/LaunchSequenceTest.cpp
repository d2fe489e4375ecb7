#include "LaunchSequence.h"

#include "EmulatorCommands.h"
#include "FakeLaunchHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace brakel {
namespace {

LaunchJob DiskJob(bool loader) {
    LaunchJob job;
    job.emulator = {"/emu/bluemsx", false, ""};
    job.editDisk = "/tools/diskexplorer";
    job.diskImage = "/suite/brakel/brakel.dsk";
    job.diskFile = "/w/game.bin";
    job.loaderFile = "/suite/brakel/autoexec.bas";
    job.loader = loader;
    return job;
}

// The starts the sequence makes; their command lines are EmulatorCommands' business.
std::string ToolStart(const LaunchJob& job) {
    return FakeLaunchHost::StartLine(DiskExplorerOnImage(job.editDisk, job.diskImage.string()));
}
std::string EmulatorStart(const LaunchJob& job) {
    return FakeLaunchHost::StartLine(EmulatorWithDisk(job.emulator, job.diskImage.string()));
}
std::string DiskMgrStart(const LaunchJob& job, const fs::path& file) {
    return FakeLaunchHost::StartLine(DiskMgrAdd(job.editDisk, job.diskImage.string(), file.string()));
}

// Runs ticks until the sequence ends; returns the states seen, one per tick.
std::vector<int> RunToEnd(LaunchSequence& seq, int maxTicks = 2000) {
    std::vector<int> states;
    for (int i = 0; i < maxTicks && !seq.finished(); ++i) {
        states.push_back(seq.state());
        seq.tick();
    }
    return states;
}

// A window tool that opens its window when started, asks before replacing a file it
// already holds, takes "Y" and closes on request.
void BehaveLikeWindowTool(FakeLaunchHost& host) {
    host.onAction = [&host](const std::string& a) {
        if (a.rfind("start /tools/diskexplorer", 0) == 0) host.add("tool", "brakel.dsk - DiskExplorer");
        if (a.rfind("drop tool ", 0) == 0) host.add("prompt", "Overwite ?");
        if (a == "key prompt Y") host.windows.erase("prompt");
        if (a == "close tool") host.windows.erase("tool");
    };
}

TEST(LaunchSequenceTest, WindowToolWithLoader) {
    FakeLaunchHost host;
    BehaveLikeWindowTool(host);
    const LaunchJob job = DiskJob(true);
    LaunchSequence seq(host, job);
    RunToEnd(seq);
    EXPECT_FALSE(seq.failed());
    const std::vector<std::string> expected = {
        ToolStart(job),
        "drop tool /w/game.bin",
        "front prompt",
        "key prompt Y",
        "drop tool /suite/brakel/autoexec.bas",
        "front prompt",
        "key prompt Y",
        "close tool",
        EmulatorStart(job),
    };
    EXPECT_EQ(host.log, expected);
    EXPECT_EQ(seq.state(), 6);
    EXPECT_TRUE(host.messages.empty());
}

TEST(LaunchSequenceTest, WindowToolWithoutPromptWaitsTenTicks) {
    FakeLaunchHost host;
    host.onAction = [&host](const std::string& a) {
        if (a.rfind("start /tools", 0) == 0) host.add("tool", "DiskExplorer");
    };
    LaunchSequence seq(host, DiskJob(false));
    auto states = RunToEnd(seq);
    // 0, 1, ten ticks in 2, then 3.
    std::vector<int> expected{0, 1};
    expected.insert(expected.end(), LaunchSequence::kPromptTicks, 2);
    expected.push_back(3);
    EXPECT_EQ(states, expected);
    EXPECT_EQ(host.log.back(), EmulatorStart(DiskJob(false)));
}

TEST(LaunchSequenceTest, RunningEmulatorIsClosedFirst) {
    FakeLaunchHost host;
    host.add("emu", "blueMSX - game", "bluemsx");
    host.add("other", "notes about blueMSX");  // not the emulator's window
    int closes = 0;
    host.onAction = [&](const std::string& a) {
        if (a == "close emu" && ++closes == 3) host.windows.erase("emu");
        if (a.rfind("start /tools", 0) == 0) host.add("tool", "DiskExplorer");
    };
    LaunchSequence seq(host, DiskJob(false));
    for (int i = 0; i < 4; ++i) seq.tick();
    EXPECT_EQ(closes, 3);
    EXPECT_EQ(host.log[0], "front emu");
    EXPECT_EQ(host.log.back(), ToolStart(DiskJob(false)));
    EXPECT_EQ(seq.state(), 1);
}

TEST(LaunchSequenceTest, EmulatorThatNeverClosesEndsWithAMessage) {
    FakeLaunchHost host;
    host.add("emu", "blueMSX", "bluemsx");
    LaunchSequence seq(host, DiskJob(false));
    RunToEnd(seq);
    EXPECT_TRUE(seq.failed());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].find("does not close"), std::string::npos);
}

TEST(LaunchSequenceTest, ToolWindowThatNeverAppearsIsNotWaitedForEver) {
    FakeLaunchHost host;
    LaunchSequence seq(host, DiskJob(false));
    auto states = RunToEnd(seq);
    EXPECT_TRUE(seq.finished());
    EXPECT_TRUE(seq.failed());
    EXPECT_LE(states.size(), size_t(LaunchSequence::kToolWindowTicks + 2));
    EXPECT_EQ(host.log.size(), 1u);  // the tool's start, no emulator
}

TEST(LaunchSequenceTest, RefusedDropIsRetried) {
    FakeLaunchHost host;
    BehaveLikeWindowTool(host);
    host.refuseDrops = 2;
    LaunchSequence seq(host, DiskJob(false));
    RunToEnd(seq);
    EXPECT_FALSE(seq.failed());
    EXPECT_EQ(host.log[1], "drop tool /w/game.bin");
}

TEST(LaunchSequenceTest, InStateThreeOnlyTheDuplicatePromptIsAnswered) {
    FakeLaunchHost host;
    host.onAction = [&host](const std::string& a) {
        if (a.rfind("start /tools", 0) == 0) host.add("tool", "DiskExplorer");
    };
    LaunchSequence seq(host, DiskJob(false));
    while (seq.state() != 3) seq.tick();
    host.add("dup", "重複するファイル");
    seq.tick();
    EXPECT_EQ(host.log.back(), "key dup Y");
    host.windows.erase("dup");
    host.add("confirm", "Confirm File Replace");
    for (int i = 0; i < 5; ++i) seq.tick();
    EXPECT_EQ(host.log.back(), "key dup Y");  // waited, not answered
    EXPECT_EQ(seq.state(), 3);
    host.windows.erase("confirm");
    seq.tick();
    EXPECT_EQ(host.log.back(), EmulatorStart(DiskJob(false)));
}

TEST(LaunchSequenceTest, DiskMgrWithLoader) {
    FakeLaunchHost host;
    LaunchJob job = DiskJob(true);
    job.editDisk = "/tools/DiskMgr/bin";
    host.onAction = [&host](const std::string& a) {
        if (a.rfind("start /tools", 0) == 0) host.running.insert(host.nextPid);
    };
    LaunchSequence seq(host, job);
    seq.tick();
    EXPECT_EQ(seq.state(), 7);
    host.add("mgr", "Disk-Manager");
    seq.tick();
    seq.tick();
    host.windows.erase("mgr");
    seq.tick();  // window gone, process still running
    EXPECT_EQ(host.log.size(), 1u);
    host.running.clear();
    seq.tick();  // loader step
    host.running.clear();
    seq.tick();
    const std::vector<std::string> expected = {
        DiskMgrStart(job, job.diskFile),
        DiskMgrStart(job, job.loaderFile),
        EmulatorStart(job),
    };
    EXPECT_EQ(host.log, expected);
    EXPECT_TRUE(seq.finished());
}

TEST(LaunchSequenceTest, FailedToolStartStopsTheSequence) {
    FakeLaunchHost host;
    host.startOk = false;
    LaunchSequence seq(host, DiskJob(false));
    seq.tick();
    EXPECT_TRUE(seq.finished());
    EXPECT_TRUE(seq.failed());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "error: not found: /tools/diskexplorer");
}

class OpenMsxRoad : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("brakel-seq-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "out");
        std::ofstream(dir / "game.bin") << "program";
        std::ofstream(dir / "autoexec.bas") << "loader";
        job.emulator = {"/usr/bin/openmsx", true, "-machine C-BIOS_MSX1"};
        job.outdir = dir / "out";
        job.diskFile = dir / "game.bin";
        job.targetName = "game.bin";
        job.loaderFile = dir / "autoexec.bas";
        job.loaderTarget = dir / "out" / "game.bas";
        job.loader = true;
    }
    void TearDown() override { fs::remove_all(dir); }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir;
    LaunchJob job;
};

TEST_F(OpenMsxRoad, CopiesProgramAndLoaderAndStarts) {
    FakeLaunchHost host;
    LaunchSequence seq(host, job);
    seq.tick();
    EXPECT_TRUE(seq.finished());
    EXPECT_EQ(Read(dir / "out" / "game.bin"), "program");
    EXPECT_EQ(Read(dir / "out" / "game.bas"), "loader");
    ASSERT_EQ(host.log.size(), 1u);
    EXPECT_EQ(host.log[0], FakeLaunchHost::StartLine(EmulatorWithDisk(job.emulator, (dir / "out").string())));
}

TEST_F(OpenMsxRoad, RunningOpenMsxIsBroughtToTheFront) {
    FakeLaunchHost host;
    host.add("msx", "openMSX 18.0 - C-BIOS", "openmsx");
    LaunchSequence seq(host, job);
    seq.tick();
    EXPECT_EQ(host.log, std::vector<std::string>{"front msx"});
}

TEST_F(OpenMsxRoad, FailedCopyStartsNothing) {
    FakeLaunchHost host;
    fs::remove(dir / "game.bin");
    LaunchSequence seq(host, job);
    seq.tick();
    EXPECT_TRUE(seq.failed());
    EXPECT_TRUE(host.log.empty());
    ASSERT_EQ(host.messages.size(), 1u);
}

TEST_F(OpenMsxRoad, OutdirThatIsTheProgramsFolderNeedsNoCopy) {
    FakeLaunchHost host;
    job.outdir = dir;
    job.loader = false;
    LaunchSequence seq(host, job);
    seq.tick();
    EXPECT_FALSE(seq.failed());
    EXPECT_EQ(Read(dir / "game.bin"), "program");
}

}  // namespace
}  // namespace brakel
