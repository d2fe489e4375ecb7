// The whole disk-image road with the real launcher, the suite's disk tools and a fake
// emulator: the binary and then the loader go onto the image, a second run replaces
// them after the overwrite prompt was answered with "Y", and mtools reads the image back.
// A failing disk step (missing image, full disk) is run by the launch sequence in this
// process, so that its message can be read; the emulator is never started.
#include "AtomicFile.h"
#include "BinaryOutputs.h"
#include "LaunchSequence.h"
#include "Process.h"
#include "Prompts.h"
#include "SystemLaunchHost.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace brakel {
namespace {

class DiskRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("brakel-road-" + std::to_string(getpid()) + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        suite = root / "suite" / "brakel";
        fs::create_directories(suite);
        fs::create_directories(root / "work");
        fs::create_directories(root / "emu");
        fs::create_directories(root / "run");
        chmod((root / "run").c_str(), 0700);
        for (const char* program : {BRAKEL_PROGRAM, DISKEXPLORER_PROGRAM, DISKMGR_PROGRAM})
            fs::copy_file(program, suite / fs::path(program).filename());
        fs::copy_file(FAKETOOL, root / "emu" / "fakemsx");
        platform::WriteFileAtomic(suite / "basrep.def", "");
        platform::WriteFileAtomic(suite / "autoexec.bas", "10 BLOAD\"GAME.BIN\",R\r\n");
        image = suite / "brakel.dsk";
        auto r = platform::RunCaptured({"mformat", "-C", "-f", "720", "-i", image.string(), "::"}, root);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        log = root / "emu.log";
        setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("FAKETOOL_LOG", log.c_str(), 1);
        // The launcher watches the emulator for three seconds: this one runs on.
        setenv("FAKETOOL_SLEEP_MS", "5000", 1);
        setenv("MTOOLS_SKIP_CHECK", "1", 1);
        unsetenv("DISPLAY");
    }
    void TearDown() override {
        fs::remove_all(root);
        for (const char* name : {"FAKETOOL_SLEEP_MS", "FAKETOOL_STDERR", "FAKETOOL_EXIT"}) unsetenv(name);
    }
    // Runs the launch sequence in this process, as the launcher's timer would.
    std::vector<platform::ScriptedPrompts::Shown> RunSequence(const LaunchJob& job, bool& failed) {
        platform::ScriptedPrompts prompts;
        SystemLaunchHost host(prompts);
        LaunchSequence seq(host, job);
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!seq.finished() && std::chrono::steady_clock::now() < bound) {
            seq.tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        failed = seq.failed();
        // The window tool stays open with its own error; the user closes it.
        platform::WindowRegistry registry;
        for (const auto& w : registry.windows())
            if (w.caption.find("DiskExplorer") != std::string::npos) registry.PostClose(w);
        return prompts.shown;
    }

    // One build: a fresh binary through the launcher; returns the emulator's record.
    std::string Build(const std::string& tool, const std::string& content, const std::string& name = "game.bin") {
        fs::remove(log);
        platform::WriteFileAtomic(root / "work" / name, content);
        auto r = platform::RunCaptured({(suite / "brakel").string(), "infile=" + (root / "work" / name).string(),
                                        "editdisk=" + (suite / tool).string(),
                                        "msxemu=" + (root / "emu" / "fakemsx").string(), "org=8000", "bloader=1",
                                        "dragdsk=1"},
                                       root);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return EmulatorRecord();
    }
    // The emulator was started fire-and-forget and writes its record line by line:
    // wait for the last line (the disk image argument), however busy the machine.
    std::string EmulatorRecord() {
        const std::string lastLine = "arg\t" + image.string() + "\n";
        std::string record;
        for (int i = 0; i < 600; ++i) {
            record = platform::ReadFileBytes(log).value_or("");
            if (record.find(lastLine) != std::string::npos) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return record;
    }
    std::string FromImage(const std::string& name) {
        const fs::path out = root / ("out-" + name);
        fs::remove(out);
        auto r = platform::RunCaptured({"mcopy", "-n", "-i", image.string(), "::" + name, out.string()}, root);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return platform::ReadFileBytes(out).value_or("");
    }
    std::string Listing() {
        return platform::RunCaptured({"mdir", "-b", "-i", image.string(), "::"}, root).output;
    }
    void RoadWith(const std::string& tool) {
        const std::string first(50, '\x11'), second(70, '\x22');
        std::string emulator = Build(tool, first);
        EXPECT_NE(emulator.find("arg\t/diskA\narg\t" + image.string() + "\n"), std::string::npos) << emulator;
        EXPECT_EQ(Listing(), "::/GAME.BIN\n::/AUTOEXEC.BAS\n");
        EXPECT_EQ(FromImage("GAME.BIN"), MakeBloadFile(0x8000, first));
        EXPECT_EQ(FromImage("AUTOEXEC.BAS"), "10 BLOAD\"GAME.BIN\",R\r\n");
        // Second build: both files are already there and get replaced.
        platform::WriteFileAtomic(suite / "autoexec.bas", "10 BLOAD\"GAME.BIN\",R:REM 2\r\n");
        emulator = Build(tool, second);
        EXPECT_NE(emulator.find("arg\t/diskA"), std::string::npos) << emulator;
        EXPECT_EQ(FromImage("GAME.BIN"), MakeBloadFile(0x8000, second));
        EXPECT_EQ(FromImage("AUTOEXEC.BAS"), "10 BLOAD\"GAME.BIN\",R:REM 2\r\n");
        EXPECT_EQ(*platform::ReadFileBytes(root / "work" / "game.org"), second);
    }

    LaunchJob DiskJob(const std::string& tool) const {
        LaunchJob job;
        job.emulator = {(root / "emu" / "fakemsx").string(), false, ""};
        job.editDisk = (suite / tool).string();
        job.diskImage = image;
        job.diskFile = root / "work" / "game.bin";
        return job;
    }

    fs::path root, suite, image, log;
};

TEST_F(DiskRoadTest, WindowToolWithOverwritePrompt) { RoadWith("diskexplorer"); }

TEST_F(DiskRoadTest, CommandLineTool) { RoadWith("diskmgr"); }

// Whatever the tool's own naming, the image holds the file under its MSX name.
TEST_F(DiskRoadTest, LinuxNameBecomesTheMsxName) {
    for (const char* tool : {"diskexplorer", "diskmgr"}) {
        SCOPED_TRACE(tool);
        const std::string content(30, '\x44');
        const std::string emulator = Build(tool, content, "テスト game.bin");
        EXPECT_NE(emulator.find("arg\t/diskA"), std::string::npos) << emulator;
        EXPECT_EQ(FromImage("GAME.BIN"), MakeBloadFile(0x8000, content));
    }
}

TEST_F(DiskRoadTest, FailedDiskStepStartsNoEmulator) {
    struct Row {
        const char* name;
        const char* tool;
        bool fill;  // else the image is missing
        std::string reason;
        bool usersTool = false;  // the user has the window tool open on that image
    } rows[] = {
        {"command-line tool, missing image", "diskmgr", false, "does not exist"},
        {"window tool, missing image", "diskexplorer", false, "does not exist"},
        // Both tools say so at once, with the sizes, naming the user's file.
        {"command-line tool, full disk", "diskmgr", true, "GAME.BIN needs 20000 bytes, the disk has 9216 bytes free"},
        {"window tool, full disk", "diskexplorer", true, "GAME.BIN needs 20000 bytes, the disk has 9216 bytes free"},
        // The user's window is up before the launcher's; it reports to nobody, so a drop
        // on it would be noticed only when the wait runs out.
        {"window tool, full disk, the user's tool open on it", "diskexplorer", true,
         "GAME.BIN needs 20000 bytes, the disk has 9216 bytes free", true},
    };
    const std::string game(20000, '\x33');
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove(log);
        fs::remove(image);
        if (row.fill) {
            // A 720 KB disk has 713 clusters of 1 KB: 10 KB stay free.
            platform::WriteFileAtomic(root / "filler", std::string(720000, '\0'));
            auto r = platform::RunCaptured({"mformat", "-C", "-f", "720", "-i", image.string(), "::"}, root);
            ASSERT_EQ(r.exitCode, 0) << r.output;
            r = platform::RunCaptured({"mcopy", "-i", image.string(), (root / "filler").string(), "::FILLER"}, root);
            ASSERT_EQ(r.exitCode, 0) << r.output;
        }
        platform::WriteFileAtomic(root / "work" / "game.bin", game);
        pid_t usersTool = -1;
        if (row.usersTool) {
            std::string error;
            ASSERT_TRUE(platform::StartDetached({(suite / "diskexplorer").string(), image.string()}, root, &error,
                                                &usersTool))
                << error;
            platform::WindowRegistry registry;
            for (int i = 0; i < 200 && !registry.FindWindowByCaptionText(image.string()); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ASSERT_TRUE(registry.FindWindowByCaptionText(image.string()));
        }
        bool failed = false;
        const auto begun = std::chrono::steady_clock::now();
        const auto shown = RunSequence(DiskJob(row.tool), failed);
        if (usersTool > 0) kill(usersTool, SIGTERM);
        EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(20));
        EXPECT_TRUE(failed);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].style.icon, platform::Icon::Stop);
        EXPECT_NE(shown[0].text.find("game.bin"), std::string::npos) << shown[0].text;
        EXPECT_NE(shown[0].text.find(row.reason), std::string::npos) << shown[0].text;
        EXPECT_EQ(shown[0].text.find("-disk/"), std::string::npos) << "names the launcher's copy: " << shown[0].text;
        EXPECT_FALSE(fs::exists(log)) << "the emulator was started";
    }
}

// The launcher's disk image may be a link to an image elsewhere: both tools write the
// image it points to and leave the link a link.
TEST_F(DiskRoadTest, SymlinkedImageIsWrittenThroughTheLink) {
    const fs::path real = root / "real.dsk";
    fs::rename(image, real);
    fs::create_symlink(real, image);
    for (const char* tool : {"diskexplorer", "diskmgr"}) {
        SCOPED_TRACE(tool);
        const std::string content(40, tool[4]);
        const std::string emulator = Build(tool, content);
        EXPECT_NE(emulator.find("arg\t/diskA"), std::string::npos) << emulator;
        EXPECT_TRUE(fs::is_symlink(image));
        EXPECT_EQ(FromImage("GAME.BIN"), MakeBloadFile(0x8000, content));
    }
}

// A disk tool open on another image is left alone: the file goes onto the job's image
// through the tool the launcher starts on it.
TEST_F(DiskRoadTest, ToolWindowOnAnotherImageIsNotUsed) {
    const fs::path other = root / "other.dsk";
    auto r = platform::RunCaptured({"mformat", "-C", "-f", "720", "-i", other.string(), "::"}, root);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    pid_t otherTool = -1;
    std::string error;
    ASSERT_TRUE(platform::StartDetached({(suite / "diskexplorer").string(), other.string()}, root, &error, &otherTool))
        << error;
    platform::WindowRegistry registry;
    for (int i = 0; i < 200 && !registry.FindWindowByCaptionText(other.string()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(registry.FindWindowByCaptionText(other.string()));
    const std::string emulator = Build("diskexplorer", "program");
    EXPECT_NE(emulator.find("arg\t/diskA"), std::string::npos) << emulator;
    EXPECT_EQ(FromImage("GAME.BIN"), MakeBloadFile(0x8000, "program"));
    EXPECT_EQ(platform::RunCaptured({"mdir", "-b", "-i", other.string(), "::"}, root).output, "");
    EXPECT_TRUE(registry.FindWindowByCaptionText(other.string()));  // still open, untouched
    kill(otherTool, SIGTERM);
}

// Real MSX-DOS disks carry MSXDOS.SYS hidden and as a system file.
TEST_F(DiskRoadTest, ComProgramOnADiskWithAHiddenMsxDos) {
    const fs::path dosImage = suite / "brakel_dos.dsk";
    auto r = platform::RunCaptured({"mformat", "-C", "-f", "720", "-i", dosImage.string(), "::"}, root);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    platform::WriteFileAtomic(root / "MSXDOS.SYS", "dos");
    platform::WriteFileAtomic(root / "COMMAND.COM", "command");
    for (const char* f : {"MSXDOS.SYS", "COMMAND.COM"}) {
        r = platform::RunCaptured({"mcopy", "-i", dosImage.string(), (root / f).string(), std::string("::") + f}, root);
        ASSERT_EQ(r.exitCode, 0) << r.output;
    }
    r = platform::RunCaptured({"mattrib", "-i", dosImage.string(), "+h", "+s", "::MSXDOS.SYS"}, root);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    platform::WriteFileAtomic(root / "work" / "tool.bin", "com program");
    r = platform::RunCaptured({(suite / "brakel").string(), "infile=" + (root / "work" / "tool.bin").string(),
                               "editdisk=" + (suite / "diskmgr").string(),
                               "msxemu=" + (root / "emu" / "fakemsx").string(), "rom=2"},
                              root);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::string record;
    for (int i = 0; i < 600 && record.find("arg\t" + dosImage.string() + "\n") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        record = platform::ReadFileBytes(log).value_or("");
    }
    EXPECT_NE(record.find("arg\t/diskA\narg\t" + dosImage.string() + "\n"), std::string::npos) << record;
}

// openMSX with C-BIOS alone ends at once: "Fatal error: No disk drive A present".
TEST_F(DiskRoadTest, EmulatorThatEndsAtOnceIsReported) {
    setenv("FAKETOOL_STDERR", "Fatal error: No disk drive A present to insert this disk in.\n", 1);
    setenv("FAKETOOL_EXIT", "1", 1);
    unsetenv("FAKETOOL_SLEEP_MS");
    platform::WriteFileAtomic(root / "work" / "game.bin", "program");
    LaunchJob job = DiskJob("diskmgr");
    job.emulatorOutput = root / "emulator.log";
    bool failed = false;
    const auto shown = RunSequence(job, failed);
    EXPECT_TRUE(failed);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("Fatal error: No disk drive A present"), std::string::npos) << shown[0].text;
    EXPECT_NE(shown[0].text.find("system ROMs of an MSX with a disk drive"), std::string::npos) << shown[0].text;
    EXPECT_NE(EmulatorRecord().find("arg\t/diskA"), std::string::npos);
}

}  // namespace
}  // namespace brakel
