#include "LaunchSequence.h"

#include "AtomicFile.h"
#include "DropReport.h"
#include "EmulatorCommands.h"
#include "FakeLaunchHost.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace brakel {
namespace {

// A real blank disk image and real files, so that what the sequence reads back with
// mtools is what a disk tool really wrote.
class DiskRoad : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("MTOOLS_SKIP_CHECK", "1", 1);
        dir = fs::temp_directory_path() / ("brakel-disk-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        image = dir / "brakel.dsk";
        auto r = platform::RunCaptured({"mformat", "-C", "-f", "720", "-i", image.string(), "::"}, dir);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        platform::WriteFileAtomic(dir / "game.bin", "program");
        platform::WriteFileAtomic(dir / "autoexec.bas", "10 BLOAD\"GAME.BIN\",R\r\n");
    }
    void TearDown() override { fs::remove_all(dir); }

public:
    LaunchJob Job(bool loader) const {
        LaunchJob job;
        job.emulator = {"/emu/bluemsx", false, ""};
        job.editDisk = "/tools/diskexplorer";
        job.diskImage = image;
        job.diskFile = dir / "game.bin";
        job.loaderFile = dir / "autoexec.bas";
        job.loader = loader;
        return job;
    }
    // What a disk tool does: the file onto the image under its MSX name.
    void Put(const fs::path& file) const {
        auto r = platform::RunCaptured({"mcopy", "-o", "-i", image.string(), file.string(), "::" + ShortName(file)}, dir);
        ASSERT_EQ(r.exitCode, 0) << r.output;
    }
    std::string OnImage(const std::string& msxName) const {
        const fs::path out = dir / ("read-" + msxName);
        fs::remove(out);
        platform::RunCaptured({"mcopy", "-n", "-i", image.string(), "::" + msxName, out.string()}, dir);
        return platform::ReadFileBytes(out).value_or("(missing)");
    }

    fs::path dir, image;
};

// The copy a disk tool is handed: the file under its MSX name, in the sequence's own
// folder.
fs::path Handed(const std::string& msxName) {
    return fs::temp_directory_path() / ("brakel-" + std::to_string(getpid()) + "-disk") / msxName;
}

// The starts the sequence makes; their command lines are EmulatorCommands' business.
std::string ToolStart(const LaunchJob& job) {
    return FakeLaunchHost::StartLine(DiskExplorerOnImage(job.editDisk, job.diskImage.string()));
}
std::string EmulatorStart(const LaunchJob& job) {
    return FakeLaunchHost::StartLine(EmulatorWithDisk(job.emulator, job.diskImage.string()));
}
std::string DiskMgrRun(const LaunchJob& job, const fs::path& file) {
    return FakeLaunchHost::StartLine(DiskMgrAdd(job.editDisk, job.diskImage.string(), Handed(ShortName(file)).string()),
                                     "tool");
}
bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A window tool that opens its window when started (or `windowDelay` ticks later),
// takes a dropped file `delay` ticks later (a busy machine), asks before replacing a
// file the image holds, writes after "Y" (or never, when its disk is full) and closes
// on request. With `reports` it says what became of each drop in its output, as the
// suite's own tool does.
class FakeWindowTool {
public:
    FakeWindowTool(FakeLaunchHost& host, const DiskRoad& road) : m_road(road) {
        host.onAction = [this, &host](const std::string& a) {
            if (a.rfind("start /tools/diskexplorer", 0) == 0) {
                m_pid = host.nextPid;
                m_windowAt = m_now + windowDelay;
                showWindow();
            }
            if (a.rfind("drop tool ", 0) == 0) m_pending.push_back({m_now + delay, a.substr(10)});
            if (a == "key prompt Y" && host.windows.erase("prompt")) write(m_asking);
            if (a == "close tool") host.windows.erase("tool");
        };
        m_host = &host;
    }
    void tick() {
        ++m_now;
        showWindow();
        if (m_pending.empty() || m_pending.front().first > m_now || m_host->windows.count("prompt")) return;
        const fs::path file = m_pending.front().second;
        m_pending.pop_front();
        if (m_road.OnImage(ShortName(file)) != "(missing)") {
            m_asking = file;
            m_host->add("prompt", "Overwite ?", {}, m_pid);
        } else {
            write(file);
        }
    }

    int delay = 0;
    int windowDelay = 0;
    bool diskFull = false;
    bool reports = false;

private:
    void showWindow() {
        if (m_windowAt < 0 || m_now < m_windowAt) return;
        m_host->add("tool", DiskExplorerCaption(m_road.image), {}, m_pid);
        m_windowAt = -1;
    }
    void write(const fs::path& file) {
        if (!diskFull) m_road.Put(file);
        if (!reports) return;
        std::ofstream out(m_host->lastOutput, std::ios::app);
        out << DropReportLine({diskFull ? DropReport::Failed : DropReport::Added, file.string(),
                               diskFull ? "cannot put " + file.string() + " on the image: Disk full" : ShortName(file)});
    }
    FakeLaunchHost* m_host;
    const DiskRoad& m_road;
    std::deque<std::pair<int, std::string>> m_pending;
    fs::path m_asking;
    int m_now = 0;
    pid_t m_pid = 0;
    int m_windowAt = -1;  // the tick its window shows, while it is still to come
};

// Runs ticks until the sequence ends; returns the states seen, one per tick.
std::vector<int> RunToEnd(LaunchSequence& seq, FakeWindowTool* tool = nullptr, int maxTicks = 2000) {
    std::vector<int> states;
    for (int i = 0; i < maxTicks && !seq.finished(); ++i) {
        states.push_back(seq.state());
        seq.tick();
        if (tool) tool->tick();
    }
    return states;
}

TEST_F(DiskRoad, WindowToolReplacesWithLoader) {
    // A second build: both files are on the image already, so the tool asks twice.
    platform::WriteFileAtomic(dir / "old", "old program");
    Put(dir / "old");
    auto r = platform::RunCaptured({"mren", "-i", image.string(), "::OLD", "::GAME.BIN"}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Put(dir / "autoexec.bas");
    platform::WriteFileAtomic(dir / "autoexec.bas", "10 BLOAD\"GAME.BIN\",R:REM 2\r\n");
    FakeLaunchHost host;
    FakeWindowTool tool(host, *this);
    const LaunchJob job = Job(true);
    LaunchSequence seq(host, job);
    RunToEnd(seq, &tool);
    EXPECT_FALSE(seq.failed()) << host.messages.at(0);
    const std::vector<std::string> expected = {
        ToolStart(job),
        "drop tool " + Handed("GAME.BIN").string(),
        "front prompt",
        "key prompt Y",
        "drop tool " + Handed("AUTOEXEC.BAS").string(),
        "front prompt",
        "key prompt Y",
        "close tool",
        EmulatorStart(job),
    };
    EXPECT_EQ(host.log, expected);
    EXPECT_EQ(OnImage("GAME.BIN"), "program");
    EXPECT_EQ(OnImage("AUTOEXEC.BAS"), "10 BLOAD\"GAME.BIN\",R:REM 2\r\n");
    EXPECT_EQ(seq.state(), 6);
}

// However late a busy machine lets the tool ask or write, the sequence waits for the
// file on the image; the emulator never starts on the old one.
TEST_F(DiskRoad, SlowWindowToolIsWaitedFor) {
    const int slow = 3 * LaunchSequence::kPromptTicks;
    struct Row {
        const char* name;
        int delay;
        std::string before;  // GAME.BIN on the image before the build; empty: none
        bool loader;
    } rows[] = {
        {"quick, new file", 0, "", true},
        {"slow, new file", slow, "", true},
        {"slow, replaced file", slow, "old program", true},
        // An equal file from an earlier build proves nothing: the prompt still comes.
        {"equal file, asked a tick later", 1, "program", false},
        {"slow, equal file", slow, "program", false},
        {"slow, equal file, then the loader", slow, "program", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        if (!row.before.empty()) {
            platform::WriteFileAtomic(dir / "game.bin", row.before);
            Put(dir / "game.bin");
            platform::WriteFileAtomic(dir / "game.bin", "program");
        }
        FakeLaunchHost host;
        FakeWindowTool tool(host, *this);
        tool.delay = row.delay;
        LaunchSequence seq(host, Job(row.loader));
        RunToEnd(seq, &tool);
        EXPECT_FALSE(seq.failed()) << (host.messages.empty() ? "" : host.messages[0]);
        EXPECT_EQ(host.log.back(), EmulatorStart(Job(row.loader)));
        EXPECT_EQ(Has(host.log, "key prompt Y"), !row.before.empty());
        EXPECT_FALSE(host.windows.count("prompt"));  // none left unanswered
        EXPECT_EQ(OnImage("GAME.BIN"), "program");
        if (row.loader) {
            EXPECT_EQ(OnImage("AUTOEXEC.BAS"), "10 BLOAD\"GAME.BIN\",R\r\n");
        }
    }
}

TEST_F(DiskRoad, FailedDiskStepStartsNoEmulator) {
    struct Row {
        const char* name;
        std::function<void(FakeLaunchHost&, FakeWindowTool&)> arrange;
        std::string reason;
        int maxTicks;
    } rows[] = {
        {"disk full", [](FakeLaunchHost&, FakeWindowTool& t) { t.diskFull = true; }, "within 30 seconds",
         LaunchSequence::kWriteTicks + 5},
        // The suite's own tool says so at once; the user's file is named, not the copy.
        {"disk full, reported", [](FakeLaunchHost&, FakeWindowTool& t) { t.diskFull = t.reports = true; },
         "game.bin on the image: Disk full", 10},
        {"tool closed before writing",
         [](FakeLaunchHost& h, FakeWindowTool& t) {
             t.diskFull = true;
             auto behave = h.onAction;
             h.onAction = [&h, behave](const std::string& a) {
                 behave(a);
                 if (a.rfind("drop ", 0) == 0) h.windows.erase("tool");
             };
         },
         "the disk tool closed before writing it", 10},
        {"missing image", [this](FakeLaunchHost&, FakeWindowTool&) { fs::remove(image); }, "does not exist", 1},
        {"name without ASCII letters",
         [this](FakeLaunchHost&, FakeWindowTool&) { fs::rename(dir / "game.bin", dir / "ゲーム.bin"); },
         "has no MSX name", 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        FakeLaunchHost host;
        FakeWindowTool tool(host, *this);
        row.arrange(host, tool);
        LaunchJob job = Job(false);
        if (!fs::exists(job.diskFile)) job.diskFile = dir / "ゲーム.bin";
        LaunchSequence seq(host, job);
        auto states = RunToEnd(seq, &tool);
        EXPECT_TRUE(seq.failed());
        EXPECT_LE(states.size(), size_t(row.maxTicks));
        EXPECT_FALSE(Has(host.log, EmulatorStart(job)));
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_NE(host.messages[0].find(job.diskFile.filename().string()), std::string::npos) << host.messages[0];
        EXPECT_NE(host.messages[0].find(row.reason), std::string::npos) << host.messages[0];
        // The tool the sequence started does not stay behind, one more window each build.
        EXPECT_EQ(host.windows.count("tool"), 0u);
    }
}

// A tool window open on another image is never handed the file; the one the sequence
// started is, also when a program it started (a wrapper) shows it.
TEST_F(DiskRoad, FileGoesOnlyToTheToolOfTheJobsImage) {
    for (bool ownTool : {true, false}) {
        SCOPED_TRACE(ownTool ? "the tool it started" : "a tool on the image, started by a wrapper");
        SetUp();
        FakeLaunchHost host;
        FakeWindowTool tool(host, *this);
        host.add("other", DiskExplorerCaption(dir / "other.dsk"), {}, 77);
        if (!ownTool) {
            host.startedBy[99] = host.nextPid;
            auto behave = host.onAction;
            host.onAction = [&host, behave, this](const std::string& a) {
                behave(a);
                if (host.windows.count("tool")) {
                    host.windows.erase("tool");
                    host.add("tool", DiskExplorerCaption(image), {}, 99);
                }
            };
        }
        LaunchSequence seq(host, Job(false));
        RunToEnd(seq, &tool);
        EXPECT_FALSE(seq.failed()) << host.messages.at(0);
        EXPECT_TRUE(Has(host.log, "drop tool " + Handed("GAME.BIN").string()));
        for (const auto& line : host.log) EXPECT_EQ(line.find("other"), std::string::npos) << line;
        EXPECT_EQ(OnImage("GAME.BIN"), "program");
    }
}

// The user's own tool open on the job's image, up before the launcher's tool shows
// its window and asking a question of its own, is neither handed the file nor
// answered: the launcher's tool takes the file and its report of a full disk ends the
// sequence at once, whether or not its window came late.
TEST_F(DiskRoad, UsersOwnToolOnTheSameImageIsLeftAlone) {
    struct Row {
        const char* name;
        int windowDelay;
        bool diskFull;
    } rows[] = {
        {"window at once, written", 0, false},
        {"window five ticks late, written", 5, false},
        {"window five ticks late, disk full", 5, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        Put(dir / "game.bin");  // an earlier build: the launcher's tool asks before replacing
        FakeLaunchHost host;
        FakeWindowTool tool(host, *this);
        tool.windowDelay = row.windowDelay;
        tool.diskFull = row.diskFull;
        tool.reports = true;
        host.add("users", DiskExplorerCaption(image), {}, 55);
        host.add("users-question", "Overwite ?", {}, 55);
        LaunchSequence seq(host, Job(false));
        const auto states = RunToEnd(seq, &tool);
        for (const auto& line : host.log) EXPECT_EQ(line.find("users"), std::string::npos) << line;
        EXPECT_TRUE(Has(host.log, "drop tool " + Handed("GAME.BIN").string()));
        EXPECT_TRUE(Has(host.log, "key prompt Y"));
        EXPECT_EQ(seq.failed(), row.diskFull);
        if (row.diskFull) {
            EXPECT_LE(states.size(), size_t(row.windowDelay + 10));
            ASSERT_EQ(host.messages.size(), 1u);
            EXPECT_NE(host.messages[0].find("game.bin on the image: Disk full"), std::string::npos) << host.messages[0];
        } else {
            EXPECT_EQ(host.log.back(), EmulatorStart(Job(false)));
        }
    }
}

TEST_F(DiskRoad, RunningEmulatorIsClosedFirst) {
    FakeLaunchHost host;
    host.add("emu", "blueMSX - game", "bluemsx");
    host.add("other", "notes about blueMSX");  // not the emulator's window
    int closes = 0;
    host.onAction = [&](const std::string& a) {
        if (a == "close emu" && ++closes == 3) host.windows.erase("emu");
        if (a.rfind("start /tools", 0) == 0) host.add("tool", "brakel.dsk - DiskExplorer", {}, host.nextPid);
    };
    LaunchSequence seq(host, Job(false));
    for (int i = 0; i < 4; ++i) seq.tick();
    EXPECT_EQ(closes, 3);
    EXPECT_EQ(host.log[0], "front emu");
    EXPECT_EQ(host.log.back(), ToolStart(Job(false)));
    EXPECT_EQ(seq.state(), 1);
}

TEST_F(DiskRoad, EmulatorThatNeverClosesEndsWithAMessage) {
    FakeLaunchHost host;
    host.add("emu", "blueMSX", "bluemsx");
    LaunchSequence seq(host, Job(false));
    RunToEnd(seq);
    EXPECT_TRUE(seq.failed());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].find("does not close"), std::string::npos);
}

TEST_F(DiskRoad, ToolWindowThatNeverAppearsIsNotWaitedForEver) {
    FakeLaunchHost host;
    LaunchSequence seq(host, Job(false));
    auto states = RunToEnd(seq);
    EXPECT_TRUE(seq.finished());
    EXPECT_TRUE(seq.failed());
    EXPECT_LE(states.size(), size_t(LaunchSequence::kToolWindowTicks + 2));
    EXPECT_EQ(host.log.size(), 1u);  // the tool's start, no emulator
}

TEST_F(DiskRoad, RefusedDropIsRetried) {
    FakeLaunchHost host;
    FakeWindowTool tool(host, *this);
    host.refuseDrops = 2;
    LaunchSequence seq(host, Job(false));
    RunToEnd(seq, &tool);
    EXPECT_FALSE(seq.failed());
    EXPECT_EQ(host.log[1], "drop tool " + Handed("GAME.BIN").string());
}

TEST_F(DiskRoad, InStateThreeOnlyTheDuplicatePromptIsAnswered) {
    FakeLaunchHost host;
    FakeWindowTool tool(host, *this);
    LaunchSequence seq(host, Job(false));
    while (seq.state() != 3) {
        seq.tick();
        tool.tick();
    }
    const pid_t toolPid = host.nextPid;
    host.add("dup", "重複するファイル", {}, toolPid);
    seq.tick();
    EXPECT_EQ(host.log.back(), "key dup Y");
    host.windows.erase("dup");
    host.add("confirm", "Confirm File Replace", {}, toolPid);
    for (int i = 0; i < 5; ++i) seq.tick();
    EXPECT_EQ(host.log.back(), "key dup Y");  // waited, not answered
    EXPECT_EQ(seq.state(), 3);
    host.windows.erase("confirm");
    seq.tick();
    EXPECT_EQ(host.log.back(), EmulatorStart(Job(false)));
}

// The command-line tool: its exit status and then the image read back.
TEST_F(DiskRoad, DiskMgrWithLoader) {
    FakeLaunchHost host;
    LaunchJob job = Job(true);
    job.editDisk = "/tools/DiskMgr/bin";
    int polls = 0;
    host.onToolPoll = [&](const std::vector<std::string>& argv) -> std::optional<ToolEnd> {
        if (++polls % 3 != 0) return std::nullopt;  // still working
        Put(argv.back());
        return ToolEnd{0, ""};
    };
    LaunchSequence seq(host, job);
    RunToEnd(seq);
    EXPECT_FALSE(seq.failed());
    const std::vector<std::string> expected = {
        DiskMgrRun(job, job.diskFile),
        DiskMgrRun(job, job.loaderFile),
        EmulatorStart(job),
    };
    EXPECT_EQ(host.log, expected);
    EXPECT_EQ(OnImage("GAME.BIN"), "program");
    EXPECT_EQ(OnImage("AUTOEXEC.BAS"), "10 BLOAD\"GAME.BIN\",R\r\n");
}

TEST_F(DiskRoad, FailedDiskMgrStartsNoEmulator) {
    struct Row {
        const char* name;
        ToolEnd end;
        std::string reason;
    } rows[] = {
        {"disk full", {1, "diskmgr: cannot put game.bin on brakel.dsk:\nDisk full\n"}, "Disk full"},
        {"silent failure", {3, ""}, "exit code 3"},
        {"success without the file", {0, ""}, "reported success, but"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FakeLaunchHost host;
        LaunchJob job = Job(false);
        job.editDisk = "/tools/diskmgr";
        host.onToolPoll = [&](const std::vector<std::string>&) { return row.end; };
        LaunchSequence seq(host, job);
        RunToEnd(seq);
        EXPECT_TRUE(seq.failed());
        EXPECT_EQ(host.log, std::vector<std::string>{DiskMgrRun(job, job.diskFile)});
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_NE(host.messages[0].find("game.bin (GAME.BIN)"), std::string::npos) << host.messages[0];
        EXPECT_NE(host.messages[0].find(row.reason), std::string::npos) << host.messages[0];
    }
}

// MSX-DOS's system files are not free: a ".COM" program's disk must have them.
TEST_F(DiskRoad, ComProgramNeedsMsxDosOnTheDisk) {
    // Real MSX-DOS disks carry MSXDOS.SYS hidden and as a system file.
    enum Dos { None, Plain, Hidden };
    for (Dos dos : {None, Plain, Hidden}) {
        const bool withDos = dos != None;
        SCOPED_TRACE(dos == None ? "without" : dos == Plain ? "with MSX-DOS" : "with a hidden MSXDOS.SYS");
        SetUp();
        if (withDos) {
            platform::WriteFileAtomic(dir / "msxdos.sys", "dos");
            platform::WriteFileAtomic(dir / "command.com", "command");
            Put(dir / "msxdos.sys");
            Put(dir / "command.com");
        }
        if (dos == Hidden) {
            auto r = platform::RunCaptured({"mattrib", "-i", image.string(), "+h", "+s", "::MSXDOS.SYS"}, dir);
            ASSERT_EQ(r.exitCode, 0) << r.output;
        }
        FakeLaunchHost host;
        FakeWindowTool tool(host, *this);
        LaunchJob job = Job(false);
        job.needsDos = true;
        LaunchSequence seq(host, job);
        RunToEnd(seq, &tool);
        EXPECT_EQ(seq.failed(), !withDos);
        if (withDos) {
            EXPECT_EQ(host.log.back(), EmulatorStart(job));
        } else {
            EXPECT_TRUE(host.log.empty());  // neither the tool nor the emulator
            ASSERT_EQ(host.messages.size(), 1u);
            EXPECT_NE(host.messages[0].find("MSXDOS.SYS and COMMAND.COM"), std::string::npos) << host.messages[0];
        }
    }
}

TEST_F(DiskRoad, EmptySettingsAreNamed) {
    struct Row {
        const char* name;
        std::string emulator, diskTool;
        std::string message;
    } rows[] = {
        {"no emulator", "", "/tools/diskexplorer", "\"msxemu\" argument is empty"},
        {"blank disk tool", "/emu/bluemsx", "  ", "\"editdisk\" argument is empty"},
        // What the editor sends for an empty disk-tool setting.
        {"disk tool none", "/emu/bluemsx", "none", "\"editdisk\" argument is \"none\". Set the disk tool"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FakeLaunchHost host;
        LaunchJob job = Job(false);
        job.emulator.program = row.emulator;
        job.editDisk = row.diskTool;
        LaunchSequence seq(host, job);
        seq.tick();
        EXPECT_TRUE(seq.failed());
        EXPECT_TRUE(host.log.empty());
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_NE(host.messages[0].find(row.message), std::string::npos) << host.messages[0];
    }
}

TEST_F(DiskRoad, FailedToolStartStopsTheSequence) {
    FakeLaunchHost host;
    host.startOk = false;
    LaunchSequence seq(host, Job(false));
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
        job.targetName = "GAME.BIN";
        job.loaderFile = dir / "autoexec.bas";
        job.loaderTarget = dir / "out" / "GAME.BAS";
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

// An earlier build's copies, which the launcher wrote and recorded, are replaced
// without a question; other files stay.
TEST_F(OpenMsxRoad, CopiesProgramAndLoaderAndStarts) {
    job.folderRecord = dir / "diskfolder.rec";
    std::ofstream(dir / "out" / "other.bin") << "other";
    for (const char* build : {"old program", "program"}) {
        SCOPED_TRACE(build);
        std::ofstream(dir / "game.bin") << build;
        FakeLaunchHost host;
        LaunchSequence seq(host, job);
        RunToEnd(seq);
        EXPECT_FALSE(seq.failed());
        EXPECT_TRUE(host.messages.empty()) << host.messages[0];
        EXPECT_EQ(Read(dir / "out" / "GAME.BIN"), build);
        EXPECT_EQ(Read(dir / "out" / "GAME.BAS"), "loader");
        ASSERT_EQ(host.log.size(), 1u);
        EXPECT_EQ(host.log[0], FakeLaunchHost::StartLine(EmulatorWithDisk(job.emulator, (dir / "out").string())));
    }
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir / "out")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"GAME.BAS", "GAME.BIN", "other.bin"}));
}

// A file in the disk folder that the launcher did not write, or that changed since it
// did, is the same MSX file as the program or its loader (same name in any letter
// case): the user is asked, No (the default) leaves the folder as it was and starts
// nothing, Yes replaces it. A file that already holds the bytes going in is replaced
// without a question.
TEST_F(OpenMsxRoad, UsersFilesInTheDiskFolderAreReplacedOnlyWhenTheUserSaysSo) {
    struct Row {
        const char* name;
        const char* file;     // in outdir before the build
        std::string content;  // what it holds
        bool earlierBuild;    // written by the launcher for an earlier job, then...
        bool editedSince;     // ...changed by the user
        bool asked;
    } rows[] = {
        {"the user's game.bas beside the project", "game.bas", "10 PRINT \"MINE\"\r\n", false, false, true},
        {"the user's GAME.BIN", "GAME.BIN", "my own binary", false, false, true},
        {"the launcher's GAME.BIN, edited since", "GAME.BIN", "patched", true, true, true},
        {"the launcher's GAME.BIN, unchanged", "GAME.BIN", "old program", true, false, false},
        {"a file already holding the loader", "Game.bas", "loader", false, false, false},
    };
    for (const Row& row : rows) {
        for (bool yes : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (yes ? ", Yes" : ", No"));
            SetUp();
            job.folderRecord = dir / "diskfolder.rec";
            const fs::path file = dir / "out" / row.file;
            if (row.earlierBuild) {
                std::ofstream(dir / "game.bin") << row.content;
                FakeLaunchHost earlier;
                LaunchSequence build(earlier, job);
                RunToEnd(build);
                ASSERT_EQ(Read(file), row.content);
                std::ofstream(dir / "game.bin") << "program";
                if (row.editedSince) std::ofstream(file, std::ios::app) << " by hand";
            } else {
                std::ofstream(file) << row.content;
            }
            const std::string before = Read(file);
            FakeLaunchHost host;
            host.confirmAnswer = yes;
            LaunchSequence seq(host, job);
            RunToEnd(seq);
            const bool kept = row.asked && !yes;
            ASSERT_EQ(host.messages.size(), row.asked ? 1u : 0u);
            if (row.asked) {
                EXPECT_EQ(host.messages[0].rfind("ask outdir: " + file.string() + " was not written by the launcher", 0), 0u)
                    << host.messages[0];
            }
            EXPECT_EQ(host.log.empty(), kept);
            if (kept) {
                EXPECT_EQ(Read(file), before);
            } else {
                EXPECT_EQ(Read(dir / "out" / "GAME.BIN"), "program");
                EXPECT_EQ(Read(dir / "out" / "GAME.BAS"), "loader");
                EXPECT_TRUE(file.filename() == "GAME.BIN" || file.filename() == "GAME.BAS" || !fs::exists(file));
            }
            TearDown();
        }
    }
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
    job.source = dir / "game.bin";
    job.loader = false;
    LaunchSequence seq(host, job);
    seq.tick();
    EXPECT_FALSE(seq.failed());
    EXPECT_EQ(Read(dir / "game.bin"), "program");  // "game.bin" is GAME.BIN on the disk
    EXPECT_FALSE(fs::exists(dir / "GAME.BIN"));
}

// The emulator is watched for three seconds after its start: one that ends in that
// time is reported with its last lines; one that runs on is left alone.
TEST_F(OpenMsxRoad, EmulatorIsWatchedAfterItsStart) {
    struct Row {
        const char* name;
        bool ends;
        std::string output;
        std::vector<std::string> inMessage;  // empty: no message
    } rows[] = {
        {"runs on", false, "", {}},
        {"no disk drive", true, "openMSX 19.1\nFatal error: No disk drive A present to insert this disk in.\n",
         {"Fatal error: No disk drive A present", "system ROMs of an MSX with a disk drive", "README"}},
        {"other error", true, std::string(30, 'x') + "\nline 2\r\nlast line", {"line 2\nlast line"}},
        {"silent", true, "", {"ended at once", "said nothing"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FakeLaunchHost host;
        host.programsEnd = row.ends;
        host.onAction = [&](const std::string&) { std::ofstream(host.lastOutput) << row.output; };
        job.emulatorOutput = dir / "emulator.log";
        LaunchSequence seq(host, job);
        auto states = RunToEnd(seq);
        EXPECT_EQ(host.lastOutput, job.emulatorOutput);
        EXPECT_EQ(seq.failed(), row.ends);
        if (!row.ends) {
            EXPECT_EQ(std::count(states.begin(), states.end(), 8), EmulatorWatch::kWatchTicks);
        }
        ASSERT_EQ(host.messages.size(), row.inMessage.empty() ? 0u : 1u);
        for (const auto& text : row.inMessage) EXPECT_NE(host.messages[0].find(text), std::string::npos) << host.messages[0];
    }
}

TEST_F(OpenMsxRoad, ComProgramNeedsMsxDosInTheFolder) {
    job.needsDos = true;
    job.loader = false;
    FakeLaunchHost host;
    LaunchSequence seq(host, job);
    seq.tick();
    EXPECT_TRUE(seq.failed());
    EXPECT_TRUE(host.log.empty());
    EXPECT_FALSE(fs::exists(dir / "out" / "GAME.BIN"));
    std::ofstream(dir / "out" / "MSXDOS2.SYS") << "dos";
    std::ofstream(dir / "out" / "command2.com") << "command";
    FakeLaunchHost second;
    LaunchSequence again(second, job);
    RunToEnd(again);
    EXPECT_FALSE(again.failed());
    EXPECT_EQ(Read(dir / "out" / "GAME.BIN"), "program");
}

TEST_F(OpenMsxRoad, SourceInOutdirIsNeverOverwritten) {
    FakeLaunchHost host;
    std::ofstream(dir / "out" / "prog.bas") << "structured source";
    job.source = dir / "out" / "prog.bas";
    job.diskFile = dir / "autoexec.bas";  // the converted program
    job.targetName = "PROG.BAS";
    job.loader = false;
    LaunchSequence seq(host, job);
    seq.tick();
    EXPECT_TRUE(seq.failed());
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(Read(dir / "out" / "prog.bas"), "structured source");
    EXPECT_FALSE(fs::exists(dir / "out" / "PROG.BAS"));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].find("prog.bas"), std::string::npos) << host.messages[0];
}

}  // namespace
}  // namespace brakel
