// The emulator command line that the MSX settings give, started by the real openMSX on
// a cartridge assembled with pasmo: at first run (no machine named: openMSX's default)
// and with a machine named in the dialog. openMSX's Tcl script reads back what the
// program wrote. Runs under xvfb-run; Debian's openMSX has C-BIOS machines only, which
// run cartridges but have no disk drive, so the ROM road is the one checked here.
#include "AtomicFile.h"
#include "BuildTemplates.h"
#include "EmulatorCommands.h"
#include "MsxSettings.h"
#include "OkCartridge.h"
#include "Process.h"
#include "TestDir.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <thread>

using namespace qelmora;
namespace fs = std::filesystem;

namespace {

TEST(MsxSettingsOpenMsxTest, TheStoredEmulatorCommandRunsACartridge) {
    ASSERT_NE(getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    TestDir dir;
    fs::create_directories(dir / "home");
    setenv("HOME", (dir / "home").c_str(), 1);  // openMSX keeps its settings there
    platform::WriteFileAtomic(dir / "game.asm", kOkCartridgeSource);
    auto pasmo = platform::RunCaptured({"pasmo", "game.asm", "game.bin"}, dir.path());
    ASSERT_EQ(pasmo.exitCode, 0) << pasmo.output;
    std::string rom = *platform::ReadFileBytes(dir / "game.bin");
    rom.resize(16384, '\xff');
    platform::WriteFileAtomic(dir / "game.rom", rom);

    struct Row {
        const char* name;
        std::string machine;
    } rows[] = {{"first run", ""}, {"machine named", "-machine C-BIOS_MSX1"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        platform::SettingsList s;
        StoreFirstRunMsxSettings(s, dir.appDir());
        MsxSettingsForm form;
        ASSERT_TRUE(LoadMsxSettings(s, form));
        form.machine = row.machine;
        StoreMsxSettings(form, s, dir.appDir());
        ASSERT_EQ(s.value("EmuKind"), "1");

        const fs::path result = dir / "result.txt";
        fs::remove(result);
        platform::WriteFileAtomic(dir / "check.tcl",
                                  "after time 10 {\n"
                                  "  set f [open " + result.string() + ".part w]\n"
                                  "  puts -nonewline $f \"[peek 0xE000] [vpeek 0] [vpeek 1]\"\n"
                                  "  close $f\n"
                                  "  file rename " + result.string() + ".part " + result.string() + "\n"
                                  "  exit\n"
                                  "}\n");
        // The options as the launcher passes them, with the test's script added.
        const brakel::Emulator emulator{s.value("MSXEmulator"), true,
                                        s.value("Machine") + " -script " + (dir / "check.tcl").string()};
        std::string error;
        pid_t pid = 0;
        ASSERT_TRUE(platform::StartDetached(brakel::EmulatorWithRom(emulator, (dir / "game.rom").string()), dir.path(),
                                            &error, &pid, dir / "openmsx.log"))
            << error;
        for (int i = 0; i < 1200 && !fs::exists(result); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (fs::exists(result))
            EXPECT_EQ(*platform::ReadFileBytes(result), kOkCartridgeResult);
        else
            ADD_FAILURE() << "openMSX wrote no result: " << platform::ReadFileBytes(dir / "openmsx.log").value_or("");
        for (int i = 0; i < 100 && kill(pid, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (kill(pid, 0) == 0) kill(pid, SIGKILL);
    }
}

}  // namespace
