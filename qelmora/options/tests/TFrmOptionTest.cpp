#include "TFrmOption.h"

#include "EditorSettings.h"

#include "PasswordScrambler.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <string>
#include <vector>

using namespace qelmora;
using platform::Icon;

namespace {

// Every key the dialog edits, as a settings file of a user holds them, among others.
std::string Fixture() {
    return "AutoIndent=1\r\n"
           "BtnKey1=1234567890-^[]\r\n"
           "BtnKey2=!\"#$%&'()=~@{}_\r\n"
           "BtnKey3=;:+*,./<>?LUDR\r\n"
           "BtnKey4=LUDRHEXTNS\r\n"
           "BtnKeySizeX=39\r\n"
           "BtnKeySizeY=40\r\n"
           "CmdCtrlF1=mousepad \"%f\" %g\r\n"
           "Color=0\r\n"
           "Dbd=Pg\r\n"
           "Dbhost=db.example\r\n"
           "Dbknj=EUC\r\n"
           "Dbname=games\r\n"
           "Dbpasswd=" + ScramblePassword("s3cret pw", kDatabaseStartIndex) + "\r\n"
           "Dbuser=msx\r\n"
           "Extbas=brakel \"infile=%f\"\r\n"
           "extlower=ignored\r\n"
           "Extmus=calvoro \"%f\" -t\r\n"
           "Extpl=perl \"%f\" %a\r\n"
           "FileMask=*.bas;*.txt\r\n"
           "FuncJump=sub|void|int|char|public|\r\n"
           "ListBoxFontSize=10\r\n"
           "SjisOnly=0\r\n"
           "WinScpMod=755\r\n"
           "Winscp=wine /opt/winscp/WinSCP.exe\r\n";
}

struct OptionFixture : ::testing::Test {
    platform::SettingsList settings;
    platform::ScriptedPrompts prompts;
    int helpOpened = 0;

    OptionFixture() { settings.setText(Fixture()); }
    std::unique_ptr<TFrmOption> open() {
        return std::make_unique<TFrmOption>(settings, prompts, [this] { ++helpOpened; });
    }
};

QStringList Items(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

}  // namespace

TEST_F(OptionFixture, OkWithoutChangesLeavesTheSettingsAsTheyWere) {
    auto dialog = open();
    EXPECT_EQ(dialog->EdtFuncJump->text(), "sub|void|int|char|public");
    EXPECT_EQ(dialog->EdtDbpasswd->text(), "s3cret pw");
    EXPECT_TRUE(dialog->LblDbpasswdUnreadable->isHidden());
    EXPECT_EQ(dialog->CmbDbd->currentText(), "Pg");
    EXPECT_EQ(dialog->CmbDbknj->currentText(), "EUC");
    EXPECT_EQ(dialog->EdtButkey[1]->text(), "!\"#$%&'()=~@{}_");
    EXPECT_EQ(dialog->EdtButkey[3]->text(), "LUDRHEXTNS");
    EXPECT_EQ(dialog->EdtButkey[4]->text(), "");
    EXPECT_TRUE(dialog->ChkAutoIndent->isChecked());
    EXPECT_FALSE(dialog->ChkSjisOnly->isChecked());
    // File order; a name beginning with "ext" in small letters is no extension.
    EXPECT_EQ(Items(dialog->CmbExt), (QStringList{"bas", "mus", "pl"}));
    EXPECT_EQ(dialog->CmbExt->currentText(), "");

    dialog->Button1Click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(settings.text(), Fixture());
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(OptionFixture, ChangedFieldsAreStoredAndEmptyOnesDeleteTheirKey) {
    auto dialog = open();
    dialog->EdtFileMask->setText("*.g");
    dialog->ChkSjisOnly->setChecked(true);
    dialog->ChkAutoIndent->setChecked(false);
    dialog->CmbDbd->setEditText("Mysql");
    dialog->EdtDbhost->clear();
    dialog->CmbDbknj->setEditText("JIS");
    dialog->EdtFuncJump->clear();
    dialog->EdtWinScp->setText("/opt/WinSCP dir/WinSCP.exe");
    dialog->EdtWinScpMod->setText("644");
    dialog->EdtButkey[0]->setText("abcdefghij");
    dialog->EdtButkey[2]->clear();
    dialog->EdtButkey[7]->setText("IOOOOOOOOO");
    dialog->EdtBtnKeySizeX->setText("50");
    dialog->EdtSuggestion->setText("14");
    dialog->EdtDbpasswd->selectAll();
    QTest::keyClicks(dialog->EdtDbpasswd, "new|pw");
    QTest::mouseClick(dialog->Button1, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    const std::pair<const char*, const char*> expected[] = {
        {"FileMask", "*.g"},  {"SjisOnly", "1"},     {"AutoIndent", "0"},
        {"Dbd", "Mysql"},     {"Dbhost", ""},        {"Dbknj", "JIS"},
        {"FuncJump", "|"},    {"Winscp", "/opt/WinSCP dir/WinSCP.exe"},
        {"WinScpMod", "644"}, {"BtnKey1", "abcdefghij"}, {"BtnKey3", ""},
        {"BtnKey8", "IOOOOOOOOO"}, {"BtnKeySizeX", "50"}, {"BtnKeySizeY", "40"},
        {"ListBoxFontSize", "14"}, {"Dbuser", "msx"},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(settings.value(key), value) << key;
    EXPECT_FALSE(settings.contains("Dbhost"));
    EXPECT_FALSE(settings.contains("BtnKey3"));

    // The password stands only scrambled in the settings.
    const std::string stored = settings.value("Dbpasswd");
    EXPECT_EQ(stored, ScramblePassword("new|pw", kDatabaseStartIndex));
    EXPECT_EQ(ReadScrambledPassword(stored, kDatabaseStartIndex), "new|pw");
    EXPECT_EQ(settings.text().find("new"), std::string::npos);
    EXPECT_EQ(settings.text().find("s3cret"), std::string::npos);
}

TEST_F(OptionFixture, KanjiCodeIsFirstShownSjisAndOkKeepsIt) {
    settings.setValue("Dbknj", "");
    auto dialog = open();
    EXPECT_EQ(dialog->CmbDbknj->currentText(), "SJIS");
    dialog->Button1Click();
    EXPECT_EQ(settings.value("Dbknj"), "SJIS");
}

TEST_F(OptionFixture, ClearingThePasswordDeletesIt) {
    auto dialog = open();
    dialog->EdtDbpasswd->setFocus();
    dialog->EdtDbpasswd->selectAll();
    QTest::keyClick(dialog->EdtDbpasswd, Qt::Key_Delete);
    dialog->Button1Click();
    EXPECT_FALSE(settings.contains("Dbpasswd"));
}

// A stored password that ScramblePassword cannot have made is neither shown as garbage
// nor lost by an OK that did not touch it; typing a new one replaces it.
TEST_F(OptionFixture, UnreadableStoredPasswordsAreKept) {
    const std::string rows[] = {"plain secret", "abc-def", "qzz", "qNa", "abq",
                                ScramblePassword("\x8a\xbf", kDatabaseStartIndex)};
    for (const std::string& stored : rows) {
        SCOPED_TRACE(stored);
        settings.setValue("Dbpasswd", stored);
        auto dialog = open();
        EXPECT_EQ(dialog->EdtDbpasswd->text(), "");
        EXPECT_FALSE(dialog->LblDbpasswdUnreadable->isHidden());
        dialog->Button1Click();
        EXPECT_EQ(settings.value("Dbpasswd"), stored);
    }
    auto dialog = open();
    QTest::keyClicks(dialog->EdtDbpasswd, "fresh");
    dialog->Button1Click();
    EXPECT_EQ(ReadScrambledPassword(settings.value("Dbpasswd"), kDatabaseStartIndex), "fresh");
}

TEST_F(OptionFixture, ExtensionApplyAddsOrUpdatesAtOnceAndCancelKeepsIt) {
    auto dialog = open();
    dialog->CmbExt->setCurrentIndex(0);
    dialog->CmbExtChange(0);
    EXPECT_EQ(dialog->EdtCmd->text(), "brakel \"infile=%f\"");
    dialog->EdtCmd->setText("brakel2 \"%f\"");
    dialog->Button4Click();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "更新\nbas=brakel2 \"%f\"");
    EXPECT_EQ(prompts.shown[0].caption, "ｺﾏﾝﾄﾞ");
    EXPECT_EQ(dialog->CmbExt->currentText(), "");
    EXPECT_EQ(dialog->EdtCmd->text(), "");

    dialog->CmbExt->setEditText("asm");
    dialog->EdtCmd->setText("pasmo \"%f\" out.bin");
    dialog->Button4Click();
    EXPECT_EQ(prompts.shown.back().text, "追加\nasm=pasmo \"%f\" out.bin");
    EXPECT_EQ(Items(dialog->CmbExt), (QStringList{"bas", "mus", "pl", "asm"}));

    // The settings ignore letter case: "PL" is the command of "pl", listed once.
    dialog->CmbExt->setEditText("PL");
    dialog->EdtCmd->setText("perl -w \"%f\"");
    dialog->Button4Click();
    EXPECT_EQ(prompts.shown.back().text, "更新\nPL=perl -w \"%f\"");
    EXPECT_EQ(dialog->CmbExt->count(), 4);

    // An empty field does nothing.
    dialog->CmbExt->setEditText("txt");
    dialog->Button4Click();
    EXPECT_EQ(prompts.shown.size(), 3u);

    dialog->reject();
    EXPECT_EQ(settings.value("Extbas"), "brakel2 \"%f\"");
    EXPECT_EQ(settings.value("Extasm"), "pasmo \"%f\" out.bin");
    EXPECT_EQ(settings.value("Extpl"), "perl -w \"%f\"");
    EXPECT_FALSE(settings.contains("Exttxt"));
}

TEST_F(OptionFixture, ExtensionsThatCannotNameAKeyAreRefused) {
    for (const char* extension : {"b=s", "b s", "b\ns", "b\ts"}) {
        SCOPED_TRACE(extension);
        auto dialog = open();
        prompts.shown.clear();
        dialog->CmbExt->setEditText(QString::fromUtf8(extension));
        dialog->EdtCmd->setText("cmd \"%f\"");
        dialog->Button4Click();
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].style.icon, Icon::Warning);
        EXPECT_NE(prompts.shown[0].text.find("is not stored"), std::string::npos);
        EXPECT_EQ(settings.text(), Fixture());
        EXPECT_EQ(dialog->CmbExt->count(), 3);
        // The text stays for mending.
        EXPECT_EQ(dialog->EdtCmd->text(), "cmd \"%f\"");
    }
}

// Sizes are bounded by what the screen holds: a key pitch of 999 would push the keys,
// and the way back here, off the screen.
TEST_F(OptionFixture, OkRefusesSizesTheScreenCannotHoldAndStoresNothing) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const KeyPitch pitch = LargestKeyPitch(area.width(), area.height());
    struct Row {
        const char* field;
        const char* key;
        int lowest, largest;
    };
    const Row rows[] = {
        {"suggestion", "ListBoxFontSize", 1, LargestSuggestionFontSize(area.height())},
        {"x", "BtnKeySizeX", kSmallestKeyPitch, pitch.x},
        {"y", "BtnKeySizeY", kSmallestKeyPitch, pitch.y},
    };
    for (const Row& row : rows) {
        const std::string range = "from " + std::to_string(row.lowest) + " to " + std::to_string(row.largest) + " ";
        // "0" passes the validator as unfinished input; the others as a stored value would.
        for (const std::string& value : {std::string("0"), std::to_string(row.lowest - 1), std::string("999"),
                                         std::to_string(row.largest + 1)}) {
            SCOPED_TRACE(std::string(row.field) + " " + value);
            auto dialog = open();
            prompts.shown.clear();
            QLineEdit* edit = std::string(row.field) == "x"   ? dialog->EdtBtnKeySizeX
                              : std::string(row.field) == "y" ? dialog->EdtBtnKeySizeY
                                                              : dialog->EdtSuggestion;
            dialog->EdtFileMask->setText("*.g");
            edit->setText(QString::fromStdString(value));
            dialog->Button1Click();
            ASSERT_EQ(prompts.shown.size(), 1u);
            EXPECT_EQ(prompts.shown[0].style.icon, Icon::Warning);
            EXPECT_NE(prompts.shown[0].text.find(range), std::string::npos) << prompts.shown[0].text;
            EXPECT_NE(dialog->result(), QDialog::Accepted);
            EXPECT_EQ(settings.text(), Fixture());

            edit->setText(QString::number(row.largest));
            dialog->Button1Click();
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
            EXPECT_EQ(settings.value(row.key), std::to_string(row.largest));
            EXPECT_EQ(settings.value("FileMask"), "*.g");
            settings.setText(Fixture());
        }
    }
}

TEST_F(OptionFixture, CtrlFApplyStoresAtOnce) {
    auto dialog = open();
    dialog->EdtFxcmd->setText("ignored");
    dialog->Button7Click();  // no key chosen
    EXPECT_TRUE(prompts.shown.empty());

    dialog->CmbFx->setCurrentIndex(0);
    dialog->CmbFxChange(0);
    EXPECT_EQ(dialog->EdtFxcmd->text(), "mousepad \"%f\" %g");
    dialog->CmbFx->setCurrentIndex(2);
    dialog->CmbFxChange(2);
    EXPECT_EQ(dialog->EdtFxcmd->text(), "");
    dialog->EdtFxcmd->setText("make -C %d");
    dialog->Button7Click();
    EXPECT_EQ(settings.value("CmdCtrlF3"), "make -C %d");
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Ctrl+F3=make -C %d");
    EXPECT_EQ(prompts.shown[0].caption, "更新");
    EXPECT_EQ(dialog->EdtFxcmd->text(), "make -C %d");

    dialog->CmbFx->setCurrentIndex(0);
    dialog->EdtFxcmd->clear();
    dialog->Button7Click();
    EXPECT_FALSE(settings.contains("CmdCtrlF1"));
}

TEST_F(OptionFixture, BrowsedProgramsAreQuotedInCommandsAndBareForWinScp) {
    auto dialog = open();
    prompts.values = {"/opt/my tools/ed", "/usr/bin/mousepad", "/opt/Win SCP/WinSCP.exe", std::nullopt,
                      "/opt/\"odd\"/ed"};
    QTest::mouseClick(dialog->BtnBrowse0, Qt::LeftButton);
    EXPECT_EQ(dialog->EdtCmd->text(), "\"/opt/my tools/ed\" \"%f\" %a");
    QTest::mouseClick(dialog->BtnBrowse1, Qt::LeftButton);
    EXPECT_EQ(dialog->EdtFxcmd->text(), "/usr/bin/mousepad \"%f\" %a");
    QTest::mouseClick(dialog->Button3, Qt::LeftButton);
    EXPECT_EQ(dialog->EdtWinScp->text(), "/opt/Win SCP/WinSCP.exe");
    // Cancelled, then a path no command line can pass: the field stays.
    dialog->BtnBrowse0Click(0);
    dialog->BtnBrowse0Click(0);
    EXPECT_EQ(dialog->EdtCmd->text(), "\"/opt/my tools/ed\" \"%f\" %a");
    ASSERT_EQ(prompts.shown.size(), 6u);
    EXPECT_EQ(prompts.shown[5].kind, "message");
    EXPECT_EQ(prompts.shown[5].style.icon, Icon::Warning);
}

TEST_F(OptionFixture, HelpAndCancel) {
    auto dialog = open();
    QTest::mouseClick(dialog->Button5, Qt::LeftButton);
    EXPECT_EQ(helpOpened, 1);
    dialog->EdtFileMask->setText("changed");
    QTest::mouseClick(dialog->Button2, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(settings.text(), Fixture());
}
