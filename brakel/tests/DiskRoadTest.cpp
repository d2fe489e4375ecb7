// The whole disk-image road with the real launcher, the suite's disk tools and a fake
// emulator: the binary and then the loader go onto the image, a second run replaces
// them after the overwrite prompt was answered with "Y", and mtools reads the image back.
#include "AtomicFile.h"
#include "BinaryOutputs.h"
#include "Process.h"

#include <gtest/gtest.h>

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
        setenv("MTOOLS_SKIP_CHECK", "1", 1);
        unsetenv("DISPLAY");
    }
    void TearDown() override { fs::remove_all(root); }

    // One build: a fresh binary through the launcher; returns the emulator's arguments.
    std::string Build(const std::string& tool, const std::string& content) {
        fs::remove(log);
        platform::WriteFileAtomic(root / "work" / "game.bin", content);
        auto r = platform::RunCaptured({(suite / "brakel").string(), "infile=" + (root / "work" / "game.bin").string(),
                                        "editdisk=" + (suite / tool).string(),
                                        "msxemu=" + (root / "emu" / "fakemsx").string(), "org=8000", "bloader=1",
                                        "dragdsk=1"},
                                       root);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        // The emulator was started fire-and-forget: give it a moment to write its record.
        for (int i = 0; i < 100 && !fs::exists(log); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return platform::ReadFileBytes(log).value_or("");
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

    fs::path root, suite, image, log;
};

TEST_F(DiskRoadTest, WindowToolWithOverwritePrompt) { RoadWith("diskexplorer"); }

TEST_F(DiskRoadTest, CommandLineTool) { RoadWith("diskmgr"); }

}  // namespace
}  // namespace brakel
