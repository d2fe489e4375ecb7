/*
 * Checks how the MSX settings move between a list of string keys and the form that the dialog
 * edits. Loading copies the list into the form and reports whether there was anything to load;
 * storing checks the form first and then writes it back, so a refused form must leave the list
 * untouched. The remaining tests cover the helpers around that path: switching between ROM and
 * BIN, proposing paths and upgrading older lists. Paths are handled as plain strings here, and
 * none of them is created.
 */
#include "BuildTemplates.h"
#include "MsxSettings.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace qelmora;

namespace {

// Ends in a slash because the expected paths are made by appending to it: kApp + "openmsx" is
// /suite/openmsx.
const std::string kApp = "/suite/";

// Returned by value, so each caller gets a list of its own to change.
platform::SettingsList FirstRun() {
    platform::SettingsList s;
    StoreFirstRunMsxSettings(s, kApp);
    return s;
}

TEST(MsxSettingsTest, FirstRunOpensOnTheStoredValuesAndOkKeepsTheOpenMsxSetUp) {
    platform::SettingsList s = FirstRun();
    const platform::SettingsList before = s;
    MsxSettingsForm form;
    // Spoiled on purpose: the 8500 expected below can then only come from the load, not from a
    // default of the form.
    form.org = "changed";
    ASSERT_TRUE(LoadMsxSettings(s, form));
    EXPECT_EQ(form.msxEmulator, "openmsx");
    EXPECT_EQ(form.dirAsDisk, kApp + "openmsx");
    EXPECT_EQ(form.diskExplorer, kApp + "brakel/diskexplorer");
    EXPECT_EQ(form.org, "8500");
    EXPECT_EQ(form.data, "c000");
    EXPECT_EQ(form.romSize, "16384");
    EXPECT_EQ(form.machine, "");
    EXPECT_TRUE(form.makeLoader);
    EXPECT_EQ(form.exportKind, OutputKind::Bin);

    // Confirming the dialog without an edit must not alter these keys.
    StoreMsxSettings(form, s, kApp);
    for (const char* key : {"EmuKind", "Extbas", "Extccz80", "Extccz80++", "Extg", "Extg2", "MSXEmulator", "DirAsDisk",
                            "Ccz80GenBas", "Ccz80Org", "Machine"})
        EXPECT_EQ(s.value(key), before.value(key)) << key;
    // The loop shows only that the value stayed the same; this pins what it is.
    EXPECT_EQ(s.value("EmuKind"), "1");
}

// The text values all differ from one another, so two fields swapped on the way through the list
// would show up in the comparison.
TEST(MsxSettingsTest, EveryFieldSurvivesStoreAndLoad) {
    platform::SettingsList s = FirstRun();
    MsxSettingsForm form;
    form.diskExplorer = "/x/explorer";
    form.msxEmulator = "/x/emulator";
    form.ccz80 = "/x/ccz80";
    form.ccz80p = "/x/ccz80p";
    form.mgsPlayer = "/x/player";
    form.makeLoader = false;
    form.loader = "loader %f";
    form.romSize = "32768";
    form.includePath = "/x/include";
    form.classPath = "/x/classes";
    form.org = "4000";
    form.data = "d000";
    form.dirAsDisk = "/x/disk";
    form.machine = "-machine Boosted_MSX2_EN";
    form.exportKind = OutputKind::Com;
    form.dragDsk = true;
    StoreMsxSettings(form, s, kApp);

    MsxSettingsForm loaded;
    ASSERT_TRUE(LoadMsxSettings(s, loaded));
    // A field added to the form has to be added here as well, or its round trip goes unchecked.
    const auto fields = [](const MsxSettingsForm& f) {
        return std::tuple(f.diskExplorer, f.msxEmulator, f.ccz80, f.ccz80p, f.mgsPlayer, f.makeLoader, f.loader,
                          f.romSize, f.includePath, f.classPath, f.org, f.data, f.dirAsDisk, f.machine,
                          f.exportKind, f.dragDsk);
    };
    EXPECT_TRUE(fields(loaded) == fields(form));
}

// An empty list makes the load return false without touching the form, so the caller keeps the
// values it had.
TEST(MsxSettingsTest, NeverConfirmedFormIsLeftAsItWas) {
    MsxSettingsForm form;
    form.org = "9000";
    EXPECT_FALSE(LoadMsxSettings(platform::SettingsList{}, form));
    EXPECT_EQ(form.org, "9000");
}

TEST(MsxSettingsTest, ValuesAreCheckedBeforeAnythingIsStored) {
    // Each change is applied to a form that was loaded from valid settings, so the outcome rests
    // on that change alone. The text 10000 is refused twice for different reasons: as an ORG
    // address it is five hex digits, one past ffff, and as a ROM size it lies between one page
    // (8192) and two (16384).
    struct Row {
        const char* name;
        // A plain function pointer, which a lambda converts to only when it captures nothing.
        void (*change)(MsxSettingsForm&);
        const char* messageStart;  // nullptr: accepted
    } rows[] = {
        {"ok as loaded", [](MsxSettingsForm&) {}, nullptr},
        {"hex org", [](MsxSettingsForm& f) { f.org = "C000"; }, nullptr},
        {"org not hex", [](MsxSettingsForm& f) { f.org = "85g0"; }, "ORG address"},
        {"org empty", [](MsxSettingsForm& f) { f.org = ""; }, "ORG address"},
        {"org too long", [](MsxSettingsForm& f) { f.org = "10000"; }, "ORG address"},
        {"data not hex for ROM", [](MsxSettingsForm& f) { f.exportKind = OutputKind::Rom; f.data = "x"; }, "DATA address"},
        {"size not decimal for ROM", [](MsxSettingsForm& f) { f.exportKind = OutputKind::Rom; f.romSize = "16k"; },
         "ROM size"},
        // COM and BIN use neither the ROM size nor the data address: stored as typed.
        {"size in hex for COM", [](MsxSettingsForm& f) { f.exportKind = OutputKind::Com; f.romSize = "4000h"; },
         nullptr},
        {"data not hex for COM", [](MsxSettingsForm& f) { f.exportKind = OutputKind::Com; f.data = "x"; }, nullptr},
        {"size and data not hex for BIN", [](MsxSettingsForm& f) { f.romSize = "16k"; f.data = "x"; }, nullptr},
        // 99999999 once wrote a 100 MB image; sizes are whole 8 KiB pages up to 4 MiB.
        {"size beyond any mapper", [](MsxSettingsForm& f) { f.exportKind = OutputKind::Rom; f.romSize = "99999999"; },
         "ROM size must be a multiple of 8192 bytes from 8192 to 4194304"},
        {"size not whole pages", [](MsxSettingsForm& f) { f.exportKind = OutputKind::Rom; f.romSize = "10000"; },
         "ROM size"},
        {"machine named", [](MsxSettingsForm& f) { f.machine = "-machine C-BIOS_MSX2"; }, nullptr},
        {"machine without name", [](MsxSettingsForm& f) { f.machine = "-machine"; }, "-machine needs"},
        {"machine followed by option", [](MsxSettingsForm& f) { f.machine = "-machine -diska x"; }, "-machine needs"},
        {"quote in a path", [](MsxSettingsForm& f) { f.ccz80 = "/opt/cc\"z80"; }, "The setting Ccz80"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        platform::SettingsList s = FirstRun();
        // A snapshot of the whole list, so that a partial write to any key is noticed.
        const auto before = s.lines();
        MsxSettingsForm form;
        LoadMsxSettings(s, form);
        row.change(form);
        // For accepted rows the test is only that nothing is thrown; what was stored is not
        // compared.
        if (!row.messageStart) {
            EXPECT_NO_THROW(StoreMsxSettings(form, s, kApp));
            continue;
        }
        try {
            StoreMsxSettings(form, s, kApp);
            // ADD_FAILURE records the failure and carries on, so the list is still compared below.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            // rfind with position 0 can match only at the start, which makes this a prefix test:
            // the rest of the message is free to change.
            EXPECT_EQ(std::string(e.what()).rfind(row.messageStart, 0), 0u) << e.what();
        }
        // Would fail if values were written one by one before a later one was refused.
        EXPECT_EQ(s.lines(), before);
    }
}

// The 9000 goes from the form into BasOrg while 4000 takes its place, and choosing BIN brings it
// back. The empty data address and size end up as c000 and 16384.
TEST(MsxSettingsTest, RomPutsTheBinAddressAsideAndBinTakesItBack) {
    platform::SettingsList s;
    MsxSettingsForm form;
    form.org = "9000";
    form.data = "";
    form.romSize = "";
    ChooseRomExport(form, s);
    EXPECT_EQ(s.value("BasOrg"), "9000");  // stored at once: a Cancel keeps it
    EXPECT_EQ(form.org, "4000");
    EXPECT_EQ(form.data, "c000");
    EXPECT_EQ(form.romSize, "16384");
    ChooseBinExport(form, s);
    EXPECT_EQ(form.org, "9000");

    // With no BasOrg put aside, choosing BIN empties the address; the 9000 still in the form is
    // not kept.
    platform::SettingsList never;
    ChooseBinExport(form, never);
    EXPECT_EQ(form.org, "");
}

// Both proposals drop the last two parts of the compiler's path, so /tools/ccz80/bin/ccz80 leads
// to folders under /tools/ccz80. The class path also gets the classes folder of the suite itself.
TEST(MsxSettingsTest, BrowseProposals) {
    EXPECT_EQ(IncludePathFor("/tools/ccz80/bin/ccz80"), "/tools/ccz80/include;/tools/ccz80/systems/msx/include");
    EXPECT_EQ(ClassPathFor("/tools/cpp/bin/ccz80++", kApp),
              "/tools/cpp/classes/generic;/tools/cpp/classes/msx;/suite/classes");
    EXPECT_EQ(DefaultDirAsDisk(kApp), "/suite/openmsx");
    EXPECT_TRUE(NamesOpenMsx("/usr/bin/openmsx"));
    // The file name decides; a folder called openmsx does not count.
    EXPECT_FALSE(NamesOpenMsx("/opt/openmsx/blueMSX.exe"));
}

// The flag becomes 1 only where an emulator is set and the flag is still empty. A 0 is an answer
// already given, so the upgrade must not overwrite it.
TEST(MsxSettingsTest, OlderFilesWithAnEmulatorGetTheLoaderFlag) {
    struct Row {
        const char* name;
        std::string emulator, genBas, expected;
    } rows[] = {
        {"emulator, never confirmed", "openmsx", "", "1"},
        {"no emulator", "", "", ""},
        {"confirmed without loader", "openmsx", "0", "0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        platform::SettingsList s;
        s.setValue("MSXEmulator", row.emulator);
        s.setValue("Ccz80GenBas", row.genBas);
        UpgradeMsxSettings(s);
        EXPECT_EQ(s.value("Ccz80GenBas"), row.expected);
    }
}

}  // namespace
