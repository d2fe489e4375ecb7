/*
 * Moves the MSX settings between the dialog's form and the stored list, and checks them on the
 * way. Storing first checks the form, including a trial build of the templates on a copy of the
 * settings, then applies the same values to the real list and writes the templates. One table of
 * keys and fields serves both directions for the text values; flags and the export kind are
 * converted by hand. The remaining functions propose values when an export kind or a program is
 * chosen.
 */
#include "MsxSettings.h"

#include "BuildTemplates.h"
#include "CommandLine.h"
#include "EmulatorCommands.h"

#include <filesystem>
#include <stdexcept>

namespace qelmora {

namespace {

namespace fs = std::filesystem;

const char* Flag(bool on) { return on ? "1" : "0"; }

// LoadMsxSettings() holds the reverse mapping, where anything but "1" and "2" becomes Bin; a new
// kind has to be added in both.
const char* ExportValue(OutputKind kind) {
    switch (kind) {
    case OutputKind::Rom: return "1";
    case OutputKind::Com: return "2";
    case OutputKind::Bin: break;
    }
    return "0";
}

bool IsHexAddress(const std::string& v) {
    // Four digits cover the 16-bit range up to FFFF. A prefix is refused: "0x8500" is too long and
    // has an "x".
    return !v.empty() && v.size() <= 4 && v.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

bool IsDecimal(const std::string& v) {
    // The order matters: at most nine digits, so 999999999, fit an int, and std::stoi cannot throw
    // by the time it is reached.
    return !v.empty() && v.size() <= 9 && v.find_first_not_of("0123456789") == std::string::npos && std::stoi(v) > 0;
}

// The texts of the form, each stored as it stands under its key; one list
// for loading and storing, so that the two cannot drift apart.
struct TextSetting {
    const char* key;
    // A pointer to member, so f.*t.field reaches the same text in any form. A new text setting
    // needs only a row in the table below.
    std::string MsxSettingsForm::*field;
};
constexpr TextSetting kTextSettings[] = {
    {"DiskExplorer", &MsxSettingsForm::diskExplorer}, {"MSXEmulator", &MsxSettingsForm::msxEmulator},
    {"MgsPlayer", &MsxSettingsForm::mgsPlayer},       {"Ccz80", &MsxSettingsForm::ccz80},
    {"Ccz80p", &MsxSettingsForm::ccz80p},             {"Ccz80Loader", &MsxSettingsForm::loader},
    {"Ccz80Include", &MsxSettingsForm::includePath},  {"Ccz80Org", &MsxSettingsForm::org},
    {"Machine", &MsxSettingsForm::machine},           {"DirAsDisk", &MsxSettingsForm::dirAsDisk},
    {"RomSize", &MsxSettingsForm::romSize},           {"Ccz80pPath", &MsxSettingsForm::classPath},
    {"Ccz80Data", &MsxSettingsForm::data},
};

// Used on both the trial copy and the real settings, so what was checked is what gets stored.
void Apply(const MsxSettingsForm& f, platform::SettingsList& s) {
    for (const TextSetting& t : kTextSettings) s.setValue(t.key, f.*t.field);
    s.setValue("Ccz80GenBas", Flag(f.makeLoader));
    s.setValue("ExportRom", ExportValue(f.exportKind));
    s.setValue("DragDsk", Flag(f.dragDsk));
}

// The folder above the compiler's own, with its trailing "/".
std::string CompilerRoot(const std::string& compiler) {
    // "/opt/c/bin/ccz80" gives "/opt/c/".
    return fs::path(compiler).parent_path().parent_path().string() + "/";
}

}  // namespace

bool LoadMsxSettings(const platform::SettingsList& s, MsxSettingsForm& f) {
    const std::string genBas = s.value("Ccz80GenBas");
    // Apply() writes "0" or "1" here, so an empty value means the form was never stored and its
    // defaults should stand. Past this point even empty stored texts replace the defaults.
    if (genBas.empty()) return false;
    for (const TextSetting& t : kTextSettings) f.*t.field = s.value(t.key);
    f.makeLoader = genBas == "1";
    const std::string kind = s.value("ExportRom");
    f.exportKind = kind == "1" ? OutputKind::Rom : kind == "2" ? OutputKind::Com : OutputKind::Bin;
    f.dragDsk = s.value("DragDsk") == "1";
    return true;
}

void CheckMsxSettings(const MsxSettingsForm& f, const platform::SettingsList& settings, const std::string& appDir) {
    if (!IsHexAddress(f.org))
        throw std::runtime_error("ORG address must be a hexadecimal address (such as 8500): " + f.org);
    // The data address and the ROM size serve ROM output alone: for BIN and COM the
    // dialog disables them (the data address may stay enabled for BIN, unused), and
    // what stands there is stored as typed rather than blocking OK.
    if (f.exportKind == OutputKind::Rom) {
        if (!IsHexAddress(f.data))
            throw std::runtime_error("DATA address must be a hexadecimal address (such as c000): " + f.data);
        // IsDecimal comes first, so std::stol only sees digits. 24576 is three pages and passes;
        // 20000 leaves 3616 over and is refused.
        if (!IsDecimal(f.romSize) || std::stol(f.romSize) % kRomPage != 0 || std::stol(f.romSize) > kMaxRomSize)
            throw std::runtime_error(std::string("ROM size must be ") + kRomSizeRule + " (such as 16384): " +
                                     f.romSize);
    }
    const auto words = platform::SplitCommandLine(f.machine);
    // Refuses "-machine" as the last word or before another option, as in "-machine -ext". An
    // empty command line has no words and passes.
    for (size_t i = 0; i < words.size(); ++i)
        if (words[i] == "-machine" && (i + 1 == words.size() || words[i + 1].starts_with('-')))
            throw std::runtime_error("-machine needs the name of a machine (or leave the Command Line empty): " +
                                     f.machine);
    // Building the templates from a copy brings out their errors while the real settings are still
    // untouched.
    platform::SettingsList trial = settings;
    Apply(f, trial);
    MakeBuildTemplates(trial, appDir);
}

void StoreMsxSettings(const MsxSettingsForm& f, platform::SettingsList& settings, const std::string& appDir) {
    CheckMsxSettings(f, settings, appDir);
    Apply(f, settings);
    // Has to follow Apply(), since the templates are made from the settings just stored.
    WriteBuildTemplates(settings, appDir);
}

void ChooseRomExport(MsxSettingsForm& f, platform::SettingsList& settings) {
    // Must come before org is overwritten below. It is meant for the change from another kind:
    // called again with ROM already chosen, it would put "4000" in `BasOrg`.
    settings.setValue("BasOrg", f.org);
    f.exportKind = OutputKind::Rom;
    f.org = "4000";
    // Only empty values are filled in, so an address or size entered earlier survives a switch to
    // BIN and back.
    if (f.data.empty()) f.data = "c000";
    if (f.romSize.empty()) f.romSize = "16384";
}

void ChooseBinExport(MsxSettingsForm& f, const platform::SettingsList& settings) {
    f.exportKind = OutputKind::Bin;
    // An empty `BasOrg` leaves org empty, which CheckMsxSettings() refuses.
    f.org = settings.value("BasOrg");
}

std::string IncludePathFor(const std::string& compiler) {
    const std::string r = CompilerRoot(compiler);
    return r + "include;" + r + "systems/msx/include";
}

std::string ClassPathFor(const std::string& compiler, const std::string& appDir) {
    const std::string r = CompilerRoot(compiler);
    // appDir is joined without a separator, so it must end in "/"; DefaultDirAsDisk() relies on
    // the same.
    return r + "classes/generic;" + r + "classes/msx;" + appDir + "classes";
}

std::string DefaultDirAsDisk(const std::string& appDir) { return appDir + "openmsx"; }

bool NamesOpenMsx(const std::string& emulatorPath) { return brakel::IsOpenMsx(emulatorPath); }

void UpgradeMsxSettings(platform::SettingsList& settings) {
    // A stored "0" is not empty and stays, so running this again changes nothing.
    if (!settings.value("MSXEmulator").empty() && settings.value("Ccz80GenBas").empty())
        settings.setValue("Ccz80GenBas", "1");
}

}  // namespace qelmora
