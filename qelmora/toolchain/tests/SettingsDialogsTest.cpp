// The MSX settings and DarkBASIC settings dialogs, driven as the user does: opened from
// the Toolchain, filled in, OK or Cancel pressed while they are modal.
#include "BuildTemplates.h"
#include "FakeEditor.h"
#include "TestDir.h"
#include "TfrmDb.h"
#include "TfrmMsx.h"
#include "Toolchain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace qelmora;

namespace {

// Drives the two settings dialogs through a Toolchain built on a fake editor, so no real window
// prompts are needed. Each test takes the dialog pointer first, queues the user's part with
// WhileOpen, then makes the settings call, which blocks until that part has closed the dialog.
// Values read from widgets go into locals while the dialog is open and are checked after the call
// returns. What was stored is read from the editor's settingsList, and the prompts and messages
// from its scripted part.
struct SettingsDialogs : ::testing::Test {
    TestDir dir;
    platform::WindowRegistry registry{dir.path()};
    FakeEditor editor;

    // The first-run settings are stored before a test builds its Toolchain, so every dialog starts
    // from known values such as the origin address 8500.
    SettingsDialogs() {
        editor.app = dir.appDir();
        StoreFirstRunMsxSettings(editor.settingsList, editor.app);
    }
    // Runs the user's part while the dialog is modal; it must close the dialog.
    static void WhileOpen(QDialog* dialog, std::function<void()> user) {
        // The zero timer cannot fire until an event loop runs, which here is the dialog's own
        // modal one. It fires once, so each opening needs its own WhileOpen call beforehand. The
        // callback is copied, but the locals it captures by reference must outlive the settings
        // call.
        QTimer::singleShot(0, dialog, [dialog, user] {
            ASSERT_TRUE(dialog->isVisible());
            user();
        });
    }
};

}  // namespace

TEST_F(SettingsDialogs, FirstOpeningShowsTheStoredValuesAndOkKeepsTheOpenMsxSetUp) {
    Toolchain toolchain(editor, registry);
    // A copy, not a reference: it must still hold the values from before OK for the comparison at
    // the end.
    const platform::SettingsList before = editor.settingsList;
    TfrmMsx* dlg = toolchain.msxDialog();
    std::string emulator, dirAsDisk, org, machine;
    bool bin = false, loader = false;
    WhileOpen(dlg, [&] {
        emulator = dlg->edtMsxEmu->text().toStdString();
        dirAsDisk = dlg->edtDirAsDisk->text().toStdString();
        org = dlg->edtOrgAddress->text().toStdString();
        machine = dlg->edtMachine->text().toStdString();
        bin = dlg->chkExportBin->isChecked();
        loader = dlg->chkMakeLoader->isChecked();
        dlg->accept();
    });
    toolchain.msxSettings();
    EXPECT_EQ(emulator, "openmsx");
    EXPECT_EQ(dirAsDisk, editor.app + "openmsx");
    EXPECT_EQ(org, "8500");
    EXPECT_EQ(machine, "");
    EXPECT_TRUE(bin);
    EXPECT_TRUE(loader);
    // OK with nothing edited must leave the emulator kind and the command templates exactly as
    // they were stored.
    for (const char* key : {"EmuKind", "Extbas", "Extccz80", "Extccz80++", "Extg", "Extg2", "DirAsDisk", "Ccz80GenBas"})
        EXPECT_EQ(editor.settingsList.value(key), before.value(key)) << key;
    EXPECT_TRUE(editor.scripted.shown.empty());
}

TEST_F(SettingsDialogs, AMachineOptionWithoutANameKeepsTheDialogOpen) {
    Toolchain toolchain(editor, registry);
    TfrmMsx* dlg = toolchain.msxDialog();
    bool stillOpen = false;
    WhileOpen(dlg, [&] {
        dlg->edtMachine->setText(QStringLiteral("-machine"));
        dlg->accept();
        stillOpen = dlg->isVisible();
        // The refused accept() leaves the modal loop running, so without this the settings call
        // would not return.
        dlg->reject();
    });
    toolchain.msxSettings();
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(editor.scripted.shown.size(), 1u);
    // rfind with position 0 matches only at the start, so this tests how the message begins.
    EXPECT_EQ(editor.scripted.shown[0].text.rfind("-machine needs", 0), 0u);
    EXPECT_EQ(editor.settingsList.value("Machine"), "");
}

// The address goes 9000, then 4000 on ROM, back to 9000 on BIN, and aside again on the second ROM
// click. Cancel then leaves BasOrg at 9000, while ExportRom stays "0" and Ccz80Org stays 8500.
TEST_F(SettingsDialogs, RomPutsTheAddressAsideEvenWhenCancelledAndBinBringsItBack) {
    Toolchain toolchain(editor, registry);
    TfrmMsx* dlg = toolchain.msxDialog();
    std::string orgForRom, orgBackForBin;
    bool sizeEnabledForRom = false;
    WhileOpen(dlg, [&] {
        dlg->edtOrgAddress->setText(QStringLiteral("9000"));
        dlg->chkExportRom->click();
        orgForRom = dlg->edtOrgAddress->text().toStdString();
        sizeEnabledForRom = dlg->edtRomSize->isEnabled();
        dlg->chkExportBin->click();
        orgBackForBin = dlg->edtOrgAddress->text().toStdString();
        dlg->chkExportRom->click();
        dlg->reject();
    });
    toolchain.msxSettings();
    EXPECT_EQ(orgForRom, "4000");
    EXPECT_TRUE(sizeEnabledForRom);
    EXPECT_EQ(orgBackForBin, "9000");
    EXPECT_EQ(editor.settingsList.value("BasOrg"), "9000");
    EXPECT_EQ(editor.settingsList.value("ExportRom"), "0");
    EXPECT_EQ(editor.settingsList.value("Ccz80Org"), "8500");
}

// COM output uses neither the loader nor the ROM size nor the data address: all four
// are disabled, and a bad value left in one of them does not keep the dialog open.
TEST_F(SettingsDialogs, ComDisablesWhatItDoesNotUseAndABadValueThereDoesNotBlockOk) {
    Toolchain toolchain(editor, registry);
    TfrmMsx* dlg = toolchain.msxDialog();
    struct Control {
        const char* name;
        QWidget* widget;
        // The expected state after choosing ROM; for COM all four are expected disabled, so that
        // needs no field.
        bool enabledForRom;
    } controls[] = {
        {"make loader", dlg->chkMakeLoader, false},
        {"loader", dlg->edtLoaderScript, false},
        {"ROM size", dlg->edtRomSize, true},
        {"data address", dlg->edtDataAddress, true},
    };
    std::vector<bool> forRom, forCom;
    bool closedByOk = false;
    WhileOpen(dlg, [&] {
        // ROM comes first because it enables the size and data address fields, which then take
        // their odd values before COM disables them.
        dlg->chkExportRom->click();
        for (const Control& c : controls) forRom.push_back(c.widget->isEnabled());
        dlg->edtRomSize->setCurrentText(QStringLiteral("4000h"));
        dlg->edtDataAddress->setText(QStringLiteral("zz"));
        dlg->chkExportCom->click();
        for (const Control& c : controls) forCom.push_back(c.widget->isEnabled());
        dlg->accept();
        closedByOk = !dlg->isVisible();
        // Ends the modal loop if OK was refused, so that a failure shows up in the expectations
        // below instead of hanging the test.
        if (!closedByOk) dlg->reject();
    });
    toolchain.msxSettings();
    for (size_t i = 0; i < std::size(controls); ++i) {
        SCOPED_TRACE(controls[i].name);
        EXPECT_EQ(forRom[i], controls[i].enabledForRom);
        EXPECT_FALSE(forCom[i]);
    }
    EXPECT_TRUE(closedByOk);
    EXPECT_TRUE(editor.scripted.shown.empty());
    EXPECT_EQ(editor.settingsList.value("ExportRom"), "2");
    // The ROM size is stored as typed even though COM does not use it.
    EXPECT_EQ(editor.settingsList.value("RomSize"), "4000h");
}

TEST_F(SettingsDialogs, BrowsingProposesTheFoldersBesideTheChosenPrograms) {
    editor.settingsList.setValue("Ccz80GenBas", "");  // never confirmed: the dialog keeps what it shows
    Toolchain toolchain(editor, registry);
    TfrmMsx* dlg = toolchain.msxDialog();
    // Emptied so that the DirAsDisk value expected at the end has to be filled in again by the
    // dialog.
    dlg->edtDirAsDisk->clear();
    // One answer for each browse click, in click order: the emulator, the compiler, then nullopt
    // for a cancelled prompt.
    editor.scripted.values = {std::string("/usr/bin/openmsx"), std::string("/tools/ccz80/bin/ccz80"), std::nullopt};
    std::string include;
    WhileOpen(dlg, [&] {
        dlg->btnMsxEmu->click();
        dlg->btnCcz80->click();
        // Read before it is overwritten: from /tools/ccz80/bin/ccz80 the proposal drops bin/ccz80
        // and adds the two include folders under /tools/ccz80.
        include = dlg->edtIncludePath->text().toStdString();
        // A value unlike the proposal, so a cancelled browse that proposed the folders again would
        // be noticed.
        dlg->edtIncludePath->setText(QStringLiteral("/kept"));
        dlg->btnCcz80->click();  // cancelled: nothing changes
        dlg->accept();
    });
    toolchain.msxSettings();
    EXPECT_EQ(include, "/tools/ccz80/include;/tools/ccz80/systems/msx/include");
    auto& s = editor.settingsList;
    EXPECT_EQ(s.value("MSXEmulator"), "/usr/bin/openmsx");
    EXPECT_EQ(s.value("DirAsDisk"), editor.app + "openmsx");
    EXPECT_EQ(s.value("Ccz80"), "/tools/ccz80/bin/ccz80");
    EXPECT_EQ(s.value("Ccz80Include"), "/kept");
    EXPECT_EQ(s.value("Ccz80GenBas"), "1");
    EXPECT_NE(s.value("Extccz80").find("/tools/ccz80/bin/ccz80"), std::string::npos);
}

TEST_F(SettingsDialogs, DarkBasicFoldersAreStoredOnOkOnly) {
    Toolchain toolchain(editor, registry);
    TfrmDb* dlg = toolchain.dbDialog();
    // Set after the dialog is obtained but before it opens; an OK that only changes the other
    // folder must keep it.
    editor.settingsList.setValue("dirAGK", "/agk/");
    editor.scripted.values = {std::string("/opt/dbpro")};
    WhileOpen(dlg, [&] {
        dlg->btnDBProDir->click();
        dlg->accept();
    });
    toolchain.darkBasicSettings();
    // The chosen folder came without a final slash and is stored with one.
    EXPECT_EQ(editor.settingsList.value("dirDB"), "/opt/dbpro/");
    EXPECT_EQ(editor.settingsList.value("dirAGK"), "/agk/");
    ASSERT_EQ(editor.scripted.shown.size(), 1u);
    EXPECT_EQ(editor.scripted.shown[0].caption, "DarkBasic Pro dir");

    // Second opening of the same dialog: a typed folder followed by Cancel must leave the stored
    // one alone.
    WhileOpen(dlg, [&] {
        dlg->edtAgkDir->setText(QStringLiteral("/typed"));
        dlg->reject();
    });
    toolchain.darkBasicSettings();
    EXPECT_EQ(editor.settingsList.value("dirAGK"), "/agk/");

    // A typed folder is stored with its final "/", as View source joins it with names.
    WhileOpen(dlg, [&] {
        dlg->edtDbproDir->setText(QStringLiteral("/typed/dbpro"));
        dlg->accept();
    });
    toolchain.darkBasicSettings();
    EXPECT_EQ(editor.settingsList.value("dirDB"), "/typed/dbpro/");
}
