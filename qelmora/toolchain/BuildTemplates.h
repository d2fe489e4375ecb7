// The command templates that follow from the MSX settings: `EmuKind` and the templates
// `Extbas`, `Extccz80`, `Extccz80++`, `Extg` and `Extg2`, regenerated whenever the MSX
// settings are confirmed (and at first run). Other `Ext` keys are left alone.
//
// Settings read: `DiskExplorer`, `MSXEmulator`, `DirAsDisk`, `Machine`, `DragDsk`,
// `Ccz80`, `Ccz80Org`, `Ccz80Include`, `Ccz80p`, `Ccz80pPath`.
//
// The suite's own programs (the launcher, the translators) are quoted, so a suite tree
// in a folder with a blank still runs. A value holding a double quote cannot be
// written into a command line by the suite's rule: it is refused (std::runtime_error
// naming the setting) and nothing is stored.
//
//   WriteBuildTemplates(settings, AppDir());
//   settings.value("Extccz80")
//     -> /opt/ccz80/ccz80 "%f" /org=#8500 /include="%d;/opt/ccz80/include" /post=brakel.bat
#pragma once

#include "SettingsList.h"

#include <string>

namespace qelmora {

// The templates by settings key, in the order above; EmuKind first.
struct BuildTemplates {
    std::string emuKind;
    std::string extbas;
    std::string extccz80;
    std::string extccz80pp;
    std::string extg;
    std::string extg2;
};

BuildTemplates MakeBuildTemplates(const platform::SettingsList& settings, const std::string& appDir);
void WriteBuildTemplates(platform::SettingsList& settings, const std::string& appDir);

// First run: the MSX settings a fresh install starts with, so that Run on a BASIC
// source goes straight to openMSX (the emulator the suite installs), with the folder
// "openmsx/" of the suite tree as its disk A, the suite's own disk tool and the BASIC
// loader made ("1" in `Ccz80GenBas`, so the MSX settings dialog opens on these
// values); no `Machine`, so openMSX starts its default machine. Then the templates.
void StoreFirstRunMsxSettings(platform::SettingsList& settings, const std::string& appDir);

// appDir + "brakel/brakel": the launcher inside the suite tree.
std::string BrakelPath(const std::string& appDir);

}  // namespace qelmora
