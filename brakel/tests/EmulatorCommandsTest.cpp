/*
 * Pins down how a program setting is split into arguments, how openMSX and diskmgr are recognised
 * in it, which command lines are built from it, and which MSX name a file gets. Each test walks a
 * table of rows and names the current row in a failure. The fixture puts one real file on disk,
 * since an existing path is kept whole where other text is split at blanks; the short-name test
 * needs no fixture. No emulator or disk tool is started: only returned values and errors are
 * compared.
 */
#include "EmulatorCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace brakel {
namespace {

using Args = std::vector<std::string>;

// Programs that exist, in folders with blanks, so only the existing-file rule keeps
// them whole.
class EmulatorCommandsTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the fixture, and so before a row table reads the path.
    // The process id in the folder name keeps test processes running at the same time apart. An
    // empty file will do, as nothing here runs it.
    static void SetUpTestSuite() {
        dir = fs::temp_directory_path() / ("brakel-emucmd-" + std::to_string(getpid()));
        fs::create_directories(dir / "openmsx tools");
        std::ofstream(dir / "openmsx tools" / "blueMSX") << "";
        blueInOpenMsxFolder = (dir / "openmsx tools" / "blueMSX").string();
    }
    static void TearDownTestSuite() { fs::remove_all(dir); }

    static inline fs::path dir;
    static inline std::string blueInOpenMsxFolder;
};

// The same setting is read two ways: as an argument vector and as text for a template. Quotes
// group words and vanish in the vector but stay in the text. A setting without a program still
// yields one empty argument, so the slot at index 0 exists and later arguments do not move into
// it.
TEST_F(EmulatorCommandsTest, ProgramSetting) {
    struct Row {
        const char* name;
        std::string setting;
        Args argv;
        std::string inTemplate;
    } rows[] = {
        {"existing file with blanks", blueInOpenMsxFolder, {blueInOpenMsxFolder}, "\"" + blueInOpenMsxFolder + "\""},
        {"command text", "wine /opt/blueMSX/blueMSX.exe", {"wine", "/opt/blueMSX/blueMSX.exe"},
         "wine /opt/blueMSX/blueMSX.exe"},
        {"quoted missing path", "\"/no such/openmsx\" -x", {"/no such/openmsx", "-x"}, "\"/no such/openmsx\" -x"},
        {"program on PATH", "openmsx", {"openmsx"}, "openmsx"},
        {"empty keeps the program slot", "", {""}, "\"\""},
        {"blanks only keep it too", "   ", {""}, "\"   \""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ProgramArguments(row.setting), row.argv);
        EXPECT_EQ(ProgramInTemplate(row.setting), row.inTemplate);
    }
}

// openMSX is recognised by the program's file name in any letter case, also behind wine, and not
// by its folder: the fixture's path has openmsx in a folder name and must give false. diskmgr
// counts anywhere in the path, so /tools/DiskMgr/bin matches although its last part is bin.
TEST_F(EmulatorCommandsTest, Recognition) {
    struct Row {
        const char* name;
        std::string setting;
        bool openMsx;
        bool diskMgr;
    } rows[] = {
        {"openMSX path", "/usr/bin/openmsx", true, false},
        {"Windows path, upper case", "C:\\Emu\\openMSX\\OPENMSX.EXE", true, false},
        {"through wine", "wine /opt/openMSX/openmsx.exe", true, false},
        {"blueMSX through wine", "wine /opt/blueMSX/blueMSX.exe", false, false},
        {"only the folder says openmsx", blueInOpenMsxFolder, false, false},
        {"diskmgr anywhere in the path", "/tools/DiskMgr/bin", false, true},
        {"DISKMGR.exe", "C:\\tools\\DISKMGR.exe", false, true},
        {"DiskExplorer", "/tools/editdisk.exe", false, false},
        {"empty", "", false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsOpenMsx(row.setting), row.openMsx);
        EXPECT_EQ(IsDiskMgr(row.setting), row.diskMgr);
    }
}

TEST_F(EmulatorCommandsTest, CommandLines) {
    const Emulator openMsx{"/usr/bin/openmsx", true, "-machine \"C-BIOS_MSX2\""};
    // The options are set although the flag is false: the rows expect them to be missing from the
    // blueMSX command lines, which an empty string here could not show.
    const Emulator blueMsx{"wine /opt/blueMSX/blueMSX.exe", false, "-machine C-BIOS_MSX2"};
    const std::string image = "/my suite/brakel/brakel.dsk";
    struct Row {
        const char* name;
        // A function and not a finished vector, so that the command is built inside the loop,
        // under the trace with the row's name.
        std::function<Args()> build;
        Args argv;
    } rows[] = {
        {"openMSX on the disk folder", [&] { return EmulatorWithDisk(openMsx, "/my suite/openmsxdir"); },
         {"/usr/bin/openmsx", "-machine", "C-BIOS_MSX2", "-diska", "/my suite/openmsxdir"}},
        {"openMSX without options", [&] { return EmulatorWithDisk({"/usr/bin/openmsx", true, ""}, "/d"); },
         {"/usr/bin/openmsx", "-diska", "/d"}},
        {"blueMSX on the image, no options", [&] { return EmulatorWithDisk(blueMsx, image); },
         {"wine", "/opt/blueMSX/blueMSX.exe", "/diskA", image}},
        {"openMSX cartridge", [&] { return EmulatorWithRom(openMsx, "/w/game.rom"); },
         {"/usr/bin/openmsx", "-machine", "C-BIOS_MSX2", "-carta", "/w/game.rom"}},
        {"blueMSX cartridge", [&] { return EmulatorWithRom(blueMsx, "/w/game.rom"); },
         {"wine", "/opt/blueMSX/blueMSX.exe", "/rom1", "/w/game.rom"}},
        {"openMSX alone", [&] { return EmulatorAlone(openMsx); }, {"/usr/bin/openmsx", "-machine", "C-BIOS_MSX2"}},
        {"blueMSX alone", [&] { return EmulatorAlone(blueMsx); }, {"wine", "/opt/blueMSX/blueMSX.exe"}},
        {"no emulator set", [&] { return EmulatorWithDisk({"", false, ""}, image); }, {"", "/diskA", image}},
        {"DiskExplorer on the image", [&] { return DiskExplorerOnImage("/tools/diskexplorer", image); },
         {"/tools/diskexplorer", image, "/S"}},
        {"menu: editdisk", [&] { return DiskToolFromMenu("/tools/editdisk.exe", image); },
         {"/tools/editdisk.exe", image, "/S"}},
        {"menu: EditDisk (case counts)", [&] { return DiskToolFromMenu("/tools/EditDisk.exe", image); },
         {"/tools/EditDisk.exe", image}},
        {"menu: DISKMGR.exe", [&] { return DiskToolFromMenu("/tools/DISKMGR.exe", image); },
         {"/tools/DISKMGR.exe", image}},
        {"diskmgr adds a file", [&] { return DiskMgrAdd("/tools/diskmgr", image, "/w/my game.bin"); },
         {"/tools/diskmgr", "-A", "-F", "-C", image, "/w/my game.bin"}},
        {"disk tool with blanks in its path",
         [&] { return DiskMgrAdd(blueInOpenMsxFolder, image, "/w/a.bin"); },
         {blueInOpenMsxFolder, "-A", "-F", "-C", image, "/w/a.bin"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Whole vectors are compared, so order counts and a path with a blank, such as image, must
        // stay one argument.
        EXPECT_EQ(row.build(), row.argv);
    }
}

// The name a file gets on the MSX side. The road test reads such names back from a
// disk image with mtools.
TEST(ShortNameTest, MsxNames) {
    // The last dot splits off the extension, and characters are dropped or replaced before the cut
    // to eight and three. For "my.long name.bin" the inner dot becomes an underscore and the blank
    // goes, giving MY_LONGNAME, cut to MY_LONGN.
    struct Row {
        const char* name;
        std::string file;
        std::string msx;  // empty: no MSX name
    } rows[] = {
        {"plain", "/w/game.bin", "GAME.BIN"},
        {"already 8.3", "AUTOEXEC.BAS", "AUTOEXEC.BAS"},
        {"Japanese and a blank", "/w/テスト game.bin", "GAME.BIN"},
        {"Japanese inside, never cut into bytes", "aテスト1234567.bin", "A1234567.BIN"},
        {"long name and extension", "averylongname.ccz80", "AVERYLON.CCZ"},
        {"dots in the name", "my.long name.bin", "MY_LONGN.BIN"},
        {"characters DOS refuses", "a+b;c=d.bin", "A_B_C_D.BIN"},
        {"punctuation DOS allows", "x-y_z(1).com", "X-Y_Z(1).COM"},
        {"digits only", "123.bin", "123.BIN"},
        {"no extension", "readme", "README"},
        {"Japanese extension", "game.テキスト", "GAME"},
        {"only Japanese", "/w/テスト.bin", ""},
        {"only blanks and punctuation", "  __ .bin", ""},
        {"leading dot: a name, no extension", ".bin", "_BIN"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.msx.empty()) {
            try {
                ShortName(row.file);
                // Reached only when ShortName did not throw. The failure is not fatal, so the
                // remaining rows still run.
                ADD_FAILURE() << "no error for " << row.file;
            } catch (const std::runtime_error& e) {
                // The error must name the file, without its folder, so that the user can tell
                // which one to rename.
                EXPECT_NE(std::string(e.what()).find(fs::path(row.file).filename().string()), std::string::npos)
                    << e.what();
            }
        } else {
            EXPECT_EQ(ShortName(row.file), row.msx);
        }
    }
}

}  // namespace
}  // namespace brakel
