// What the suite passes to the programs it does not contain: the ccz80 and ccz80++
// compilers, the MSX emulator (openMSX, or blueMSX and any emulator driven like it)
// and the disk-image tool (DiskExplorer, or the command-line diskmgr). Every command
// line for them is built here and nowhere else.
//
// A program setting is taken as one path when a file of that name exists (so a path
// with blanks needs no quotes); otherwise it is a command text split by the suite's
// rule, so "wine /opt/blueMSX/blueMSX.exe" or a program found on PATH also work.
// Emulator options ("option" / `Machine`) are a list of arguments.
//
//   EmulatorWithDisk("openmsx", "-machine C-BIOS_MSX2", "/suite/openmsxdir")
//       -> {"openmsx", "-machine", "C-BIOS_MSX2", "-diska", "/suite/openmsxdir"}
#pragma once

#include <string>
#include <vector>

namespace qelmora {

std::vector<std::string> ProgramArguments(const std::string& setting);
// The same as a piece of a command template: one quoted path or the command text.
std::string ProgramInTemplate(const std::string& setting);

// The emulator is openMSX when its file name, lower-cased, contains "openmsx".
bool IsOpenMsx(const std::string& emulator);
// The disk tool is diskmgr when its path, lower-cased, contains "diskmgr".
bool IsDiskMgr(const std::string& diskTool);

// Started with a disk: openMSX mounts a folder, blueMSX takes an image.
std::vector<std::string> EmulatorWithDisk(const std::string& emulator, const std::string& options,
                                          const std::string& disk);
std::vector<std::string> EmulatorWithRom(const std::string& emulator, const std::string& options,
                                         const std::string& rom);
// View > MSX emulator: openMSX with `Machine`, any other emulator alone.
std::vector<std::string> EmulatorAlone(const std::string& emulator, const std::string& machine);

// DiskExplorer opening an image ("/S" when its path contains "editdisk").
std::vector<std::string> DiskToolOpen(const std::string& diskTool, const std::string& image);
// diskmgr adding one file to an image.
std::vector<std::string> DiskMgrAdd(const std::string& diskTool, const std::string& image,
                                    const std::string& file);

// Appended to a compiler's template for assembler output instead of a binary.
const char* AssemblerOutputOption(bool ccz80pp);

}  // namespace qelmora
