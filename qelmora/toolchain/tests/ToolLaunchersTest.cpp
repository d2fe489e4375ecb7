#include "ToolLaunchers.h"

#include "EmulatorCommands.h"
#include "FakeEditor.h"

#include <gtest/gtest.h>

using namespace qelmora;

namespace {

struct ToolLaunchersTest : ::testing::Test {
    FakeEditor editor;
    RecordingHost host;

    ToolLaunchersTest() {
        auto& s = editor.settingsList;
        s.setValue("MSXEmulator", "/opt/openMSX/openmsx");
        s.setValue("Machine", "-machine C-BIOS_MSX2");
        s.setValue("DiskExplorer", "/tools/editdisk.exe");
    }
};

TEST_F(ToolLaunchersTest, EmulatorKindComesFromTheStoredSetting) {
    struct Row {
        const char* name;
        std::string emuKind;
        bool openMsx;
    } rows[] = {
        {"openMSX", "1", true},
        // A path that says openmsx does not count until the MSX settings say so.
        {"any other emulator", "0", false},
        {"never set", "", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        host.runs.clear();
        editor.settingsList.setValue("EmuKind", row.emuKind);
        StartMsxEmulator(editor, host);
        ASSERT_EQ(host.runs.size(), 1u);
        EXPECT_EQ(host.runs[0].argv,
                  brakel::EmulatorAlone({"/opt/openMSX/openmsx", row.openMsx, "-machine C-BIOS_MSX2"}));
        EXPECT_TRUE(host.runs[0].windowed);
        EXPECT_EQ(host.runs[0].cwd, editor.app);
    }
}

TEST_F(ToolLaunchersTest, DiskManagerOpensTheLaunchersDiskImage) {
    StartDiskManager(editor, host);
    ASSERT_EQ(host.runs.size(), 1u);
    EXPECT_EQ(host.runs[0].argv, brakel::DiskToolFromMenu("/tools/editdisk.exe", "/app/brakel/brakel.dsk"));
    EXPECT_TRUE(host.runs[0].windowed);
    EXPECT_EQ(host.runs[0].cwd, "/app/");
}

TEST_F(ToolLaunchersTest, FailedStartIsShown) {
    host.startFails = true;
    StartMsxEmulator(editor, host);
    StartDiskManager(editor, host);
    ASSERT_EQ(editor.scripted.shown.size(), 2u);
    EXPECT_EQ(editor.scripted.shown[0].text, "not found: /opt/openMSX/openmsx");
    EXPECT_EQ(editor.scripted.shown[1].caption, "Failed to execute");
}

}  // namespace
