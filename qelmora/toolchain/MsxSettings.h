// What the MSX settings dialog (View > "MSX setting...", Ctrl+M) holds, apart from its
// widgets: the values, their checks, where they are stored, and what the browse
// buttons and the export kinds change.
//
// Stored under: `DiskExplorer`, `MSXEmulator`, `DragDsk`, `Ccz80`, `Ccz80p`,
// `MgsPlayer`, `ExportRom`, `Ccz80GenBas`, `Ccz80Loader`, `RomSize`, `Ccz80Include`,
// `Ccz80pPath`, `Ccz80Org`, `Ccz80Data`, `DirAsDisk`, `Machine`; then `EmuKind` and
// the build templates (BuildTemplates.h). `BasOrg` keeps the BIN start address while
// ROM output is chosen.
//
// Unlike the program this replaces, values are checked before anything is stored:
// addresses are hexadecimal, the ROM size a decimal number of whole 8 KiB pages up to
// the largest mapper's 4 MiB (the data address and the ROM size for ROM output only,
// the one kind that uses them), "-machine" needs a machine name,
// and no value may hold a double quote (the templates could not be written).
//
//   MsxSettingsForm form;
//   LoadMsxSettings(settings, form);          // when the dialog was confirmed before
//   CheckMsxSettings(form, settings, appDir); // throws with the message to show
//   StoreMsxSettings(form, settings, appDir);
#pragma once

#include "BuildBatch.h"
#include "SettingsList.h"

#include <string>

namespace qelmora {

struct MsxSettingsForm {
    std::string diskExplorer;
    std::string msxEmulator;
    bool dragDsk = false;
    std::string ccz80;
    std::string ccz80p;
    std::string mgsPlayer;
    OutputKind exportKind = OutputKind::Bin;
    bool makeLoader = true;
    std::string loader = kDefaultLoader;
    std::string romSize = "16384";
    std::string includePath;
    std::string classPath;
    std::string org = "8500";
    std::string data = "c000";
    std::string dirAsDisk;
    std::string machine;  // openMSX's options; empty leaves openMSX's default machine
};

// The ROM sizes the dialog offers. Any size it takes is a whole number of 8 KiB pages,
// up to the 4 MiB of the largest mapper (ASCII16: 256 pages of 16 KiB).
inline constexpr const char* kRomSizes[] = {"8192", "16384", "24576", "32768", "40960", "49152"};
inline constexpr long kRomPage = 8192;
inline constexpr long kMaxRomSize = 4L * 1024 * 1024;
// What the dialog says about the sizes it takes.
inline constexpr const char* kRomSizeRule = "a multiple of 8192 bytes from 8192 to 4194304 (4 MiB, the most a "
                                            "MegaROM mapper takes)";

// Fills the form from the settings once the dialog has been confirmed (`Ccz80GenBas`
// set); otherwise leaves it as it is and returns false.
bool LoadMsxSettings(const platform::SettingsList& settings, MsxSettingsForm& form);
// Throws std::runtime_error with the message to show when a value cannot be stored.
void CheckMsxSettings(const MsxSettingsForm& form, const platform::SettingsList& settings, const std::string& appDir);
// Checks, then stores every value and regenerates the build templates; nothing is
// stored when the check fails.
void StoreMsxSettings(const MsxSettingsForm& form, platform::SettingsList& settings, const std::string& appDir);

// Export kinds chosen by the user: ROM puts the BIN start address aside in `BasOrg`
// (stored at once, so Cancel keeps it) and proposes ROM values; BIN takes it back.
void ChooseRomExport(MsxSettingsForm& form, platform::SettingsList& settings);
void ChooseBinExport(MsxSettingsForm& form, const platform::SettingsList& settings);

// What the browse buttons propose beside the chosen program.
// R is the folder above the compiler's: R/include;R/systems/msx/include.
std::string IncludePathFor(const std::string& compiler);
// R/classes/generic;R/classes/msx;appDir/classes.
std::string ClassPathFor(const std::string& compiler, const std::string& appDir);
// openMSX's disk A, the folder the first run sets up: appDir + "openmsx".
std::string DefaultDirAsDisk(const std::string& appDir);
// Whether a chosen emulator is openMSX (its file name says so).
bool NamesOpenMsx(const std::string& emulatorPath);

// First-run values that an older settings file lacks: one that has an emulator but
// was never confirmed in the dialog gets `Ccz80GenBas` "1", so the dialog opens on its
// values.
void UpgradeMsxSettings(platform::SettingsList& settings);

}  // namespace qelmora
