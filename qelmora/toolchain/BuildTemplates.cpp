#include "BuildTemplates.h"

#include "CommandLine.h"
#include "EmulatorCommands.h"
#include "MsxSettings.h"

#include <stdexcept>

namespace qelmora {

namespace {

// A settings value as it goes between double quotes of a command line.
std::string Checked(const platform::SettingsList& s, const char* key) {
    std::string v = s.value(key);
    if (v.find('"') != std::string::npos)
        throw std::runtime_error(std::string("The setting ") + key + " holds a double quote (" + v +
                                 "), which cannot be written into a command line.");
    return v;
}

std::string Quoted(const std::string& piece) { return "\"" + piece + "\""; }

}  // namespace

std::string BrakelPath(const std::string& appDir) { return appDir + "brakel/brakel"; }

BuildTemplates MakeBuildTemplates(const platform::SettingsList& s, const std::string& appDir) {
    const std::string diskTool = Checked(s, "DiskExplorer");
    const std::string emulator = Checked(s, "MSXEmulator");
    const std::string dirAsDisk = Checked(s, "DirAsDisk");
    const std::string machine = Checked(s, "Machine");
    const std::string dragDsk = Checked(s, "DragDsk");
    const std::string org = Checked(s, "Ccz80Org");
    const std::string brakel = platform::QuoteArgument(BrakelPath(appDir));

    BuildTemplates t;
    if (brakel::IsOpenMsx(emulator)) {
        t.emuKind = "1";
        t.extbas = brakel + " " + Quoted("infile=%f") + " " + Quoted("outdir=" + dirAsDisk) + " " +
                   Quoted("msxemu=" + emulator) + " " + Quoted("option=" + machine) + " %g";
    } else {
        t.emuKind = "0";
        t.extbas = brakel + " " + Quoted("infile=%f") + " " + Quoted("editdisk=" + (diskTool.empty() ? "none" : diskTool)) +
                   " " + Quoted("msxemu=" + emulator) + " " + platform::QuoteArgument("dragdsk=" + dragDsk) + " %g";
    }
    t.extccz80 = brakel::ProgramInTemplate(Checked(s, "Ccz80")) + " \"%f\" " + platform::QuoteArgument("/org=#" + org) +
                 " /include=" + Quoted("%d;" + Checked(s, "Ccz80Include")) + " /post=brakel.bat";
    t.extccz80pp = brakel::ProgramInTemplate(Checked(s, "Ccz80p")) + " \"%f\" " + platform::QuoteArgument("/org=#" + org) +
                   " /path=" + Quoted("%d;" + Checked(s, "Ccz80pPath")) + " /msg=warning";
    t.extg = platform::QuoteArgument(appDir + "wendro/wendro") + " -g \"%f\" -d \"%b\" -r %g";
    t.extg2 = platform::QuoteArgument(appDir + "wendro/wendro2") + " -g \"%f\" -d \"%B\" -r %g";
    return t;
}

void WriteBuildTemplates(platform::SettingsList& settings, const std::string& appDir) {
    BuildTemplates t = MakeBuildTemplates(settings, appDir);
    settings.setValue("EmuKind", t.emuKind);
    settings.setValue("Extbas", t.extbas);
    settings.setValue("Extccz80", t.extccz80);
    settings.setValue("Extccz80++", t.extccz80pp);
    settings.setValue("Extg", t.extg);
    settings.setValue("Extg2", t.extg2);
}

void StoreFirstRunMsxSettings(platform::SettingsList& settings, const std::string& appDir) {
    settings.setValue("MSXEmulator", "openmsx");
    settings.setValue("DirAsDisk", DefaultDirAsDisk(appDir));
    settings.setValue("DiskExplorer", appDir + "brakel/diskexplorer");
    settings.setValue("ExportRom", "0");
    settings.setValue("RomSize", "16384");
    settings.setValue("Ccz80Org", "8500");
    settings.setValue("Ccz80Data", "c000");
    settings.setValue("Ccz80GenBas", "1");
    WriteBuildTemplates(settings, appDir);
}

}  // namespace qelmora
