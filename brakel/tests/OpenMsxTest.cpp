// A real run: a small cartridge assembled with pasmo goes through the launcher's ROM
// road into openMSX with C-BIOS; openMSX's Tcl script reads back what the program wrote
// to RAM and video memory. Runs under xvfb-run (its own X server), so the X11 finder
// is checked on the real emulator window as well.
#include "AtomicFile.h"
#include "OkCartridge.h"
#include "Process.h"
#include "X11Windows.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

bool WaitFor(const fs::path& file, int seconds) {
    for (int i = 0; i < seconds * 10; ++i) {
        if (fs::exists(file)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

TEST(OpenMsxTest, RomRoadRunsTheProgramInOpenMsx) {
    ASSERT_NE(getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    const fs::path root = fs::temp_directory_path() / ("brakel-openmsx-" + std::to_string(getpid()));
    fs::remove_all(root);
    const fs::path suite = root / "suite" / "brakel";
    fs::create_directories(suite);
    fs::create_directories(root / "home");
    fs::copy_file(BRAKEL_PROGRAM, suite / "brakel");
    platform::WriteFileAtomic(suite / "basrep.def", "");
    platform::WriteFileAtomic(root / "game.asm", kOkCartridgeSource);
    auto pasmo = platform::RunCaptured({"pasmo", "game.asm", "game.bin"}, root);
    ASSERT_EQ(pasmo.exitCode, 0) << pasmo.output;

    // openMSX keeps its settings under $HOME; the script reports, then waits for the
    // test's word before it exits, so the window can be looked at meanwhile.
    const fs::path result = root / "result.txt", pidFile = root / "pid.txt", release = root / "release";
    platform::WriteFileAtomic(root / "check.tcl",
                              "set f [open " + pidFile.string() + " w]; puts $f [pid]; close $f\n"
                              "proc wait_release {} {\n"
                              "  if {[file exists " + release.string() + "]} { exit }\n"
                              "  after realtime 0.2 wait_release\n"
                              "}\n"
                              "after time 4 {\n"
                              "  set f [open " + result.string() + ".part w]\n"
                              "  puts -nonewline $f \"[peek 0xE000] [vpeek 0] [vpeek 1]\"\n"
                              "  close $f\n"
                              "  file rename " + result.string() + ".part " + result.string() + "\n"
                              "  wait_release\n"
                              "}\n");
    setenv("HOME", (root / "home").c_str(), 1);
    auto brakel = platform::RunCaptured({(suite / "brakel").string(), "infile=" + (root / "game.bin").string(),
                                         "rom=1", "romsize=16384", "msxemu=openmsx",
                                         "option=-machine C-BIOS_MSX1 -script " + (root / "check.tcl").string()},
                                        root);
    EXPECT_EQ(brakel.exitCode, 0) << brakel.output;
    EXPECT_EQ(platform::ReadFileBytes(root / "game.rom")->size(), 16384u);

    const bool ran = WaitFor(result, 90);
    pid_t emulator = 0;
    if (auto text = platform::ReadFileBytes(pidFile)) emulator = pid_t(std::atoi(text->c_str()));
    if (ran) {
        EXPECT_EQ(*platform::ReadFileBytes(result), kOkCartridgeResult);
        platform::X11Windows x11;
        auto window = x11.findProgramWindow("openmsx", "openMSX");
        ASSERT_TRUE(window.has_value());
        EXPECT_TRUE(window->pid == 0 || window->pid == emulator);
        EXPECT_FALSE(x11.findProgramWindow("bluemsx", "openMSX").has_value());
    } else {
        ADD_FAILURE() << "openMSX wrote no result";
    }
    platform::WriteFileAtomic(release, "");
    for (int i = 0; i < 50 && emulator > 0 && kill(emulator, 0) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (emulator > 0 && kill(emulator, 0) == 0) kill(emulator, SIGKILL);
    fs::remove_all(root);
}

}  // namespace
