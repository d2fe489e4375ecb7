/*
 * Checks the command lines with which the editor starts its emulator, disk manager, drawing and
 * data tools, file manager and help pages. The launch functions take the fake editor for settings,
 * paths and prompts, and a recording host that keeps each run's arguments, folder and windowed
 * flag instead of starting a process. Failures come back through the editor's scripted prompts.
 * The file manager test also uses a window registry in a folder of its own, where a running window
 * can be found and sent a message.
 */
#include "ToolLaunchers.h"

#include "EmulatorCommands.h"
#include "FakeEditor.h"
#include "TestDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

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
        // ASSERT and not EXPECT, because the next lines index the run and must not be reached
        // without one.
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
    // Both starts are tried, and each reports its own failure; the first does not keep the second
    // from running.
    ASSERT_EQ(editor.scripted.shown.size(), 2u);
    EXPECT_EQ(editor.scripted.shown[0].text, "not found: /opt/openMSX/openmsx");
    EXPECT_EQ(editor.scripted.shown[1].caption, "Failed to execute");
}

}  // namespace

TEST_F(ToolLaunchersTest, EachToolGetsItsCommandLine) {
    // For the data generators the last argument follows the current document: 2 for .ccz80++ and
    // .CCZ80, so case does not matter, and 1 for .bas or no document. The argument before it is 1
    // for sprites, 2 for characters and 3 for graphics.
    struct Row {
        Tool tool;
        std::string current;
        std::vector<std::string> argv;
    } rows[] = {
        {Tool::SpriteEditor, "", {"/app/pixmoorx/pixmoor", "16"}},
        {Tool::CharacterEditor, "", {"/app/pixmoorx/pixmoor", "8"}},
        {Tool::GraphicEditor, "", {"/app/pixmoor/quelpix"}},
        {Tool::PaletteManager, "", {"/app/palette/palette"}},
        {Tool::SoundEditor, "", {"/app/mgsc/murwen"}},
        {Tool::SpriteDataGenerator, "/w/a.ccz80++", {"/app/yarvel/yarvel", "/app/pixmoorx/bmp", "1", "2"}},
        {Tool::CharacterDataGenerator, "/w/a.CCZ80", {"/app/yarvel/yarvel", "/app/pixmoorx/bmp", "2", "2"}},
        {Tool::GraphicDataGenerator, "/w/a.bas", {"/app/yarvel/yarvel", "/app/pixmoor/bmp", "3", "1"}},
        {Tool::SpriteDataGenerator, "", {"/app/yarvel/yarvel", "/app/pixmoorx/bmp", "1", "1"}},
        {Tool::ScreenEditor, "", {"/app/tessary/tessary"}},
        {Tool::BinToSrc, "", {"/app/felnor/felnor"}},
        {Tool::HexToBitbusterHex, "", {"/app/yarvel/dunmark"}},
        {Tool::BinaryConcat, "", {"/app/felnor/sarlock"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.argv[0] + " " + row.current);
        host.runs.clear();
        editor.path = row.current;
        StartTool(editor, host, row.tool);
        ASSERT_EQ(host.runs.size(), 1u);
        EXPECT_EQ(host.runs[0].argv, row.argv);
        EXPECT_TRUE(host.runs[0].windowed);
    }
    // Set after the loop, so that the rows above all start and only this last call fails.
    host.startFails = true;
    StartTool(editor, host, Tool::PaletteManager);
    ASSERT_EQ(editor.scripted.shown.size(), 1u);
    EXPECT_EQ(editor.scripted.shown[0].text, "not found: /app/palette/palette");
    EXPECT_EQ(editor.scripted.shown[0].caption, "Failed to execute");
}

TEST_F(ToolLaunchersTest, OpenRaisesTheRunningFileManagerOrStartsIt) {
    TestDir dir;
    platform::WindowRegistry registry(dir.path());
    OpenFileManager(editor, host, registry);
    ASSERT_EQ(host.runs.size(), 1u);
    EXPECT_EQ(host.runs[0].argv, (std::vector<std::string>{"/app/dorvane/dorvane", "/app/projects"}));

    // A window that only mentions the name is not the file manager.
    platform::WindowEndpoint other(registry, "TFrmQel1", "notes on dorvane");
    OpenFileManager(editor, host, registry);
    // The title "notes on dorvane" contains the name but the window is another kind, so a second
    // start is recorded.
    EXPECT_EQ(host.runs.size(), 2u);

    // This endpoint stands in for a running file manager. From here on the count must stay at 2,
    // since the window is raised instead of started again.
    platform::WindowEndpoint manager(registry, "TFrmFile", "dorvane");
    OpenFileManager(editor, host, registry);
    EXPECT_EQ(host.runs.size(), 2u);
    bool raised = false;
    // The message may not be there at the first look, so it is polled for up to 100 times 20 ms,
    // about two seconds, and the loop ends as soon as it is seen.
    for (int i = 0; i < 100 && !raised; ++i) {
        for (const auto& m : manager.receive()) raised |= m.kind == platform::WindowMessageKind::Raise;
        if (!raised) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(raised);
    EXPECT_TRUE(editor.scripted.shown.empty());
}

TEST_F(ToolLaunchersTest, HelpPagesOpenWhenInstalledAndAreNamedWhenMissing) {
    TestDir dir;
    // The pages are looked up on disk, so the editor's folder has to be a real one; only the
    // readme is put there.
    editor.app = dir.appDir();
    dir.write("doc/readme.html", "<html></html>");
    OpenHelpPage(editor, host, HelpPage::Help);
    OpenHelpPage(editor, host, HelpPage::ClassReference);
    OpenHelpPage(editor, host, HelpPage::MmlReference);
    ASSERT_EQ(host.runs.size(), 1u);
    EXPECT_EQ(host.runs[0].argv, (std::vector<std::string>{"xdg-open", editor.app + "doc/readme.html"}));
    // The two missing pages start nothing, and each is reported with its full path in the order it
    // was asked for.
    ASSERT_EQ(editor.scripted.shown.size(), 2u);
    EXPECT_EQ(editor.scripted.shown[0].text, "This help page is not installed: " + editor.app + "doc/classes/index.html");
    EXPECT_EQ(editor.scripted.shown[1].text, "This help page is not installed: " + editor.app + "doc/mml/index.html");
}

TEST(VersionTest, NamesTheSuiteVersionAndBuildDate) {
    // rfind with start position 0 can match only at the beginning, so this is a prefix test. What
    // follows "built " changes from build to build and is not compared.
    EXPECT_EQ(VersionText().rfind(std::string("MSX suite ") + SUITE_VERSION + ", built ", 0), 0u);
}
