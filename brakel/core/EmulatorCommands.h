// The command lines for the programs at the end of the build road that the suite does
// not contain: the MSX emulator (openMSX, or blueMSX and any emulator driven like it)
// and the disk-image tool (the window tool DiskExplorer, or the command-line tool
// diskmgr). The launcher and the editor both build them here and nowhere else.
//
// A program setting ("msxemu", "editdisk", `MSXEmulator`, `DiskExplorer`, a compiler)
// is one path when a file of that name exists, so a path with blanks needs no quotes;
// otherwise it is a command text split by the suite's command-line rule, so
// "wine /opt/blueMSX/blueMSX.exe" or a program found on PATH work as well. An empty or
// blank setting stays one empty program argument: the start then fails with a message
// instead of running the first option or file as a program. Emulator options
// ("option" / `Machine`) are a command text too; only openMSX gets them.
//
//   Emulator emu{"openmsx", true, "-machine C-BIOS_MSX2"};
//   EmulatorWithDisk(emu, "/suite/openmsxdir")
//       -> {"openmsx", "-machine", "C-BIOS_MSX2", "-diska", "/suite/openmsxdir"}
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace brakel {

std::vector<std::string> ProgramArguments(const std::string& setting);
// The same setting as the program piece of a command template: one quoted path (an
// empty or blank setting too), or the command text as it is.
std::string ProgramInTemplate(const std::string& setting);

// openMSX when the file name of the program (of any word of a command text, so
// "wine .../openmsx.exe" counts), lower-cased, contains "openmsx". Only file names
// count: blueMSX kept in a folder named "openmsx" is blueMSX.
bool IsOpenMsx(const std::string& emulator);
// diskmgr when the tool's setting, lower-cased, contains "diskmgr"; any other tool is
// driven as DiskExplorer.
bool IsDiskMgr(const std::string& diskTool);

// The emulator as its caller recognised it once: the launcher with IsOpenMsx, the
// editor through its `EmuKind` setting.
struct Emulator {
    std::string program;  // the setting: a path or a command text
    bool openMsx = false;
    std::string options;  // openMSX's options, a command text; other emulators take none
};

// openMSX mounts a folder as disk A; other emulators take a disk image.
std::vector<std::string> EmulatorWithDisk(const Emulator& emulator, const std::string& disk);
// The ROM image as a cartridge.
std::vector<std::string> EmulatorWithRom(const Emulator& emulator, const std::string& rom);
// Started on nothing (the editor's View > MSX emulator): openMSX with its options.
std::vector<std::string> EmulatorAlone(const Emulator& emulator);

// DiskExplorer opened on an image that the launch sequence then drops files on.
std::vector<std::string> DiskExplorerOnImage(const std::string& diskTool, const std::string& image);
// The editor's View > Disk manager: whichever disk tool is set, on the image. Only a
// tool whose path contains "editdisk" (case counts) is given "/S": the user may have
// set diskmgr here, which takes no such option.
std::vector<std::string> DiskToolFromMenu(const std::string& diskTool, const std::string& image);
// The caption of the suite's window tool on an image: the image's absolute path, so
// that the launcher drops a file only on the tool of the image its job uses.
std::string DiskExplorerCaption(const std::filesystem::path& image);
// diskmgr adding one file to an image, replacing a file of the same name.
std::vector<std::string> DiskMgrAdd(const std::string& diskTool, const std::string& image,
                                    const std::string& file);

// The one name a file gets on the MSX side (on a disk image, in openMSX's disk folder,
// in the BASIC loader): 8.3 in capitals, ASCII only. The name is cut at its last dot;
// letters are upper-cased, digits and the punctuation DOS allows stay, blanks and
// non-ASCII characters are left out whole (never cut into bytes), any other character
// becomes "_"; then the name is cut at 8 and the extension at 3 characters.
// "テスト game.bin" -> "GAME.BIN", "my.long name.bin" -> "MY_LONGN.BIN". A name without
// an ASCII letter or digit has no MSX form: std::runtime_error saying so.
std::string ShortName(const std::filesystem::path& file);

}  // namespace brakel
