// The build batch "brakel.bat" and the BASIC loader "brakel/autoexec.bas" that Run
// writes for ccz80 and ccz80++ sources. The batch is read by the suite's batch runner
// (the ccz80 compiler runs it as its post-build step; for ccz80++ the editor runs it),
// each line split by the suite's one rule into the launcher's key=value arguments.
//
// BIN output: one launcher line on the ".bin" file. ROM and COM output: a launcher
// line that rewrites the ".asm" output into a ".tmp" source, a second compile of that
// source, and a launcher line on the new ".bin" file. ccz80++ batches start with
// "@echo off".
//
// Unlike the program this replaces: for COM output only the "/org=#" argument of the
// second compile becomes 100, and every "/post=" argument is dropped from it whatever
// its letter case, so the batch never starts itself again. A value that cannot stand
// in a batch line (a double quote) is refused with a message naming it.
//
//   "/suite/brakel/brakel" "infile=/w/game.bin" "outdir=/suite/openmsxdir"
//       "msxemu=openmsx" org=8500 bloader=1 option="-machine C-BIOS_MSX2"   (one line)
#pragma once

#include "SettingsList.h"

#include <string>
#include <vector>

namespace qelmora {

enum class OutputKind { Bin, Rom, Com };

// The MSX settings one build uses.
struct MsxBuild {
    OutputKind output = OutputKind::Bin;  // `ExportRom`: "1" ROM, "2" COM, else BIN
    bool openMsx = false;                 // `EmuKind` "1"
    std::string emulator;                 // `MSXEmulator`
    std::string machine;                  // `Machine`
    std::string diskTool;                 // `DiskExplorer`, "none" when empty
    std::string dirAsDisk;                // `DirAsDisk`
    std::string org;                      // `Ccz80Org`
    std::string data;                     // `Ccz80Data`
    std::string romSize;                  // `RomSize`
    std::string genBas;                   // `Ccz80GenBas`
    std::string loader;                   // `Ccz80Loader`
    std::string dragDsk;                  // `DragDsk`

    static MsxBuild FromSettings(const platform::SettingsList& settings);
};

// path with its last extension replaced (ext with its dot).
std::string WithExtension(const std::string& path, const std::string& ext);

// The batch's lines for a build of source with the compiler template templ.
std::vector<std::string> BuildBatchLines(const MsxBuild& build, const std::string& brakelPath,
                                         const std::string& source, bool ccz80pp, const std::string& templ);
// View source's line: the launcher shows the compiler's assembler output.
std::string ViewerBatchLine(const std::string& brakelPath, const std::string& asmFile);
// The lines as the file holds them: CR LF after each.
std::string BatchText(const std::vector<std::string>& lines);

// The loader's one line (without its line end) for the program that the MSX side
// knows as msxName (the launcher's ShortName of the program file, so the loader,
// the disk image and openMSX's disk folder name the same file).
std::string LoaderLine(const std::string& loaderTemplate, const std::string& msxName, bool music);

// Default of `Ccz80Loader`.
inline constexpr const char* kDefaultLoader = "clear200,&h84ff:%a1:bload\"%f\",r:%a2:clear200,&hcfff:stop";

}  // namespace qelmora
