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

const char* ExportValue(OutputKind kind) {
    switch (kind) {
    case OutputKind::Rom: return "1";
    case OutputKind::Com: return "2";
    case OutputKind::Bin: break;
    }
    return "0";
}

bool IsHexAddress(const std::string& v) {
    return !v.empty() && v.size() <= 4 && v.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

bool IsDecimal(const std::string& v) {
    return !v.empty() && v.size() <= 9 && v.find_first_not_of("0123456789") == std::string::npos && std::stoi(v) > 0;
}

void Apply(const MsxSettingsForm& f, platform::SettingsList& s) {
    s.setValue("DiskExplorer", f.diskExplorer);
    s.setValue("MSXEmulator", f.msxEmulator);
    s.setValue("MgsPlayer", f.mgsPlayer);
    s.setValue("Ccz80", f.ccz80);
    s.setValue("Ccz80p", f.ccz80p);
    s.setValue("Ccz80GenBas", Flag(f.makeLoader));
    s.setValue("Ccz80Loader", f.loader);
    s.setValue("Ccz80Include", f.includePath);
    s.setValue("Ccz80Org", f.org);
    s.setValue("Machine", f.machine);
    s.setValue("DirAsDisk", f.dirAsDisk);
    s.setValue("ExportRom", ExportValue(f.exportKind));
    s.setValue("RomSize", f.romSize);
    s.setValue("Ccz80pPath", f.classPath);
    s.setValue("Ccz80Data", f.data);
    s.setValue("DragDsk", Flag(f.dragDsk));
}

// The folder above the compiler's own, with its trailing "/".
std::string CompilerRoot(const std::string& compiler) {
    return fs::path(compiler).parent_path().parent_path().string() + "/";
}

}  // namespace

bool LoadMsxSettings(const platform::SettingsList& s, MsxSettingsForm& f) {
    const std::string genBas = s.value("Ccz80GenBas");
    if (genBas.empty()) return false;
    f.diskExplorer = s.value("DiskExplorer");
    f.msxEmulator = s.value("MSXEmulator");
    f.ccz80 = s.value("Ccz80");
    f.ccz80p = s.value("Ccz80p");
    f.mgsPlayer = s.value("MgsPlayer");
    f.makeLoader = genBas == "1";
    f.loader = s.value("Ccz80Loader");
    f.includePath = s.value("Ccz80Include");
    f.org = s.value("Ccz80Org");
    f.machine = s.value("Machine");
    f.dirAsDisk = s.value("DirAsDisk");
    const std::string kind = s.value("ExportRom");
    f.exportKind = kind == "1" ? OutputKind::Rom : kind == "2" ? OutputKind::Com : OutputKind::Bin;
    f.romSize = s.value("RomSize");
    f.classPath = s.value("Ccz80pPath");
    f.data = s.value("Ccz80Data");
    f.dragDsk = s.value("DragDsk") == "1";
    return true;
}

void CheckMsxSettings(const MsxSettingsForm& f, const platform::SettingsList& settings, const std::string& appDir) {
    if (!IsHexAddress(f.org))
        throw std::runtime_error("ORG address must be a hexadecimal address (such as 8500): " + f.org);
    const bool romOrCom = f.exportKind != OutputKind::Bin;
    if ((romOrCom || !f.data.empty()) && !IsHexAddress(f.data))
        throw std::runtime_error("DATA address must be a hexadecimal address (such as c000): " + f.data);
    if ((romOrCom || !f.romSize.empty()) && !IsDecimal(f.romSize))
        throw std::runtime_error("ROM size must be a decimal number of bytes (such as 16384): " + f.romSize);
    const auto words = platform::SplitCommandLine(f.machine);
    for (size_t i = 0; i < words.size(); ++i)
        if (words[i] == "-machine" && (i + 1 == words.size() || words[i + 1].starts_with('-')))
            throw std::runtime_error("-machine needs the name of a machine (or leave the Command Line empty): " +
                                     f.machine);
    platform::SettingsList trial = settings;
    Apply(f, trial);
    MakeBuildTemplates(trial, appDir);
}

void StoreMsxSettings(const MsxSettingsForm& f, platform::SettingsList& settings, const std::string& appDir) {
    CheckMsxSettings(f, settings, appDir);
    Apply(f, settings);
    WriteBuildTemplates(settings, appDir);
}

void ChooseRomExport(MsxSettingsForm& f, platform::SettingsList& settings) {
    settings.setValue("BasOrg", f.org);
    f.exportKind = OutputKind::Rom;
    f.org = "4000";
    if (f.data.empty()) f.data = "c000";
    if (f.romSize.empty()) f.romSize = "16384";
}

void ChooseBinExport(MsxSettingsForm& f, const platform::SettingsList& settings) {
    f.exportKind = OutputKind::Bin;
    f.org = settings.value("BasOrg");
}

std::string IncludePathFor(const std::string& compiler) {
    const std::string r = CompilerRoot(compiler);
    return r + "include;" + r + "systems/msx/include";
}

std::string ClassPathFor(const std::string& compiler, const std::string& appDir) {
    const std::string r = CompilerRoot(compiler);
    return r + "classes/generic;" + r + "classes/msx;" + appDir + "classes";
}

std::string DefaultDirAsDisk(const std::string& appDir) { return appDir + "openmsx"; }

bool NamesOpenMsx(const std::string& emulatorPath) { return brakel::IsOpenMsx(emulatorPath); }

void UpgradeMsxSettings(platform::SettingsList& settings) {
    if (!settings.value("MSXEmulator").empty() && settings.value("Ccz80GenBas").empty())
        settings.setValue("Ccz80GenBas", "1");
}

}  // namespace qelmora
