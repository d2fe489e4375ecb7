/*
 * Drives the FTP server dialog through its widgets and click handlers, with a settings list and
 * scripted prompts standing in for stored settings and message boxes. A server is one
 * bar-separated string, name|host|user|password|folder|chmod|passive, whose password is scrambled
 * with the first character of the name as key. While the dialog is open, edits go to its
 * ServerEntries; accepting it writes them to FtpServer0, FtpServer1 and so on, with the current
 * index in FtpDefault, while Esc leaves the settings as they were.
 */
#include "PasswordScrambler.h"
#include "TFrmFtp.h"
#include "TextUtil.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace qelmora;

namespace {

struct FtpDialogFixture : ::testing::Test {
    platform::SettingsList settings;
    platform::ScriptedPrompts prompts;

    FtpDialogFixture() {
        settings.setValue("Color", "0");
        // The key passed here has to be the first letter of the entry's name, 'm' for "main", or
        // the dialog would show a wrong password.
        settings.setValue("FtpServer0", "main|h1|u1|" + ScramblePassword("pw one", 'm') + "|/www|644|1");
        settings.setValue("FtpServer1", "backup|h2|u2|" + ScramblePassword("pw two", 'b') + "|init||0");
        settings.setValue("FtpServer2", "third|h3|u3||||0");
        settings.setValue("FtpDefault", "1");
    }
};

}  // namespace

TEST_F(FtpDialogFixture, ShowsTheDefaultServerAndRescramblesOnRename) {
    TFrmFtp dialog(settings, prompts);
    EXPECT_EQ(dialog.CurrentServer, 1);
    EXPECT_EQ(dialog.EdtHost->text(), "h2");
    EXPECT_EQ(dialog.EdtPasswd->text(), "pw two");
    EXPECT_FALSE(dialog.ChkPassive->isChecked());

    // Typing a new name, then Enter: stored under the new name, password rescrambled.
    dialog.CmbName->lineEdit()->selectAll();
    // With the old name selected, the typing replaces "backup" instead of adding to it. The key
    // thereby moves from 'b' to 'z', so the stored password has to be made again from the plain
    // one.
    QTest::keyClicks(dialog.CmbName->lineEdit(), "zeta");
    QTest::keyClick(dialog.CmbName->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const std::string entry = settings.value("FtpServer1");
    EXPECT_EQ(platform::GetBarField(0, entry), "zeta");
    EXPECT_EQ(UnscramblePassword(platform::GetBarField(3, entry), 'z'), "pw two");
    EXPECT_NE(platform::GetBarField(3, entry), ScramblePassword("pw two", 'b'));
    EXPECT_EQ(settings.value("FtpDefault"), "1");
    EXPECT_EQ(settings.value("Color"), "0");
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(FtpDialogFixture, PickingAnotherServerStoresTheShownOne) {
    TFrmFtp dialog(settings, prompts);
    dialog.EdtHost->setText("changed");
    dialog.CmbNameChange(0);
    EXPECT_EQ(dialog.EdtHost->text(), "h1");
    EXPECT_EQ(dialog.EdtChmod->text(), "644");
    EXPECT_EQ(platform::GetBarField(1, dialog.ServerEntries[1]), "changed");
    // Esc: nothing reaches the settings.
    QTest::keyClick(dialog.EdtHost, Qt::Key_Escape);
    EXPECT_EQ(settings.value("FtpServer1").substr(0, 10), "backup|h2|");
}

TEST_F(FtpDialogFixture, BadFieldsAreRefusedAndTheEntryStays) {
    struct Row {
        const char* name;
        // The dialog is built anew for every row, so a row holds a function that finds its field
        // in the dialog it is given, not a pointer to the field.
        QLineEdit* (*edit)(TFrmFtp&);
        QString value;
    };
    const Row rows[] = {
        {"bar in host", [](TFrmFtp& d) { return d.EdtHost; }, "a|b"},
        {"bar in folder", [](TFrmFtp& d) { return d.EdtServerDir; }, "/a|b"},
        {"control in user", [](TFrmFtp& d) { return d.EdtUser; }, "a\tb"},
        {"control in password", [](TFrmFtp& d) { return d.EdtPasswd; }, "a\nb"},
        {"chmod not octal", [](TFrmFtp& d) { return d.EdtChmod; }, "rwx"},
        {"chmod digit 8", [](TFrmFtp& d) { return d.EdtChmod; }, "0784"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TFrmFtp dialog(settings, prompts);
        // Cleared after the dialog is built, so that the count below covers what Button1Click
        // shows.
        prompts.shown.clear();
        row.edit(dialog)->setText(row.value);
        dialog.Button1Click();
        EXPECT_EQ(prompts.shown.size(), 1u);
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(settings.value("FtpServer1").substr(0, 10), "backup|h2|");
    }
    TFrmFtp dialog(settings, prompts);
    // The "0784" above fits these four characters, so it reached the check whole and was refused
    // for its 8.
    EXPECT_EQ(dialog.EdtChmod->maxLength(), 4);
    // A password may hold "|": its stored form never does.
    dialog.EdtPasswd->setText("a|b c");
    dialog.Button1Click();
    EXPECT_EQ(UnscramblePassword(platform::GetBarField(3, settings.value("FtpServer1")), 'b'), "a|b c");
}

TEST_F(FtpDialogFixture, NewAndDelete) {
    TFrmFtp dialog(settings, prompts);
    dialog.CmbName->setItemText(dialog.CurrentServer, "");
    dialog.Button3Click();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Input name");
    EXPECT_EQ(dialog.ServerEntries.size(), 3u);
    // Without a name the next Button3Click would be refused like the one before.
    dialog.CmbName->setItemText(dialog.CurrentServer, "backup");

    dialog.Button3Click();
    // Three entries exist, so the new one is called New4 and sits at index 3; its six bars keep
    // all seven fields in place, though six are empty.
    EXPECT_EQ(dialog.ServerEntries.back(), "New4||||||");
    EXPECT_EQ(dialog.CurrentServer, 3);
    EXPECT_TRUE(dialog.EdtHost->text().isEmpty());

    // Deleting the last entry makes the new last one current.
    prompts.answers = {platform::Answer::Yes};
    dialog.Button4Click();
    EXPECT_EQ(dialog.CurrentServer, 2);
    EXPECT_EQ(dialog.EdtHost->text(), "h3");
    prompts.answers = {platform::Answer::No};
    dialog.Button4Click();
    EXPECT_EQ(dialog.ServerEntries.size(), 3u);

    // The current entry is the last one each time, so this deletes index 2, then index 1, and
    // leaves "main".
    while (dialog.ServerEntries.size() > 1) {
        prompts.answers = {platform::Answer::Yes};
        dialog.Button4Click();
    }
    prompts.shown.clear();
    dialog.Button4Click();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Can't delete last server");
    EXPECT_EQ(prompts.shown[0].style.icon, platform::Icon::Information);
    dialog.Button1Click();
    EXPECT_EQ(settings.value("FtpServer0").substr(0, 5), "main|");
    // Accepting has to remove the keys past the new end as well as write the remaining ones, or
    // deleted servers would stay in the settings.
    EXPECT_FALSE(settings.contains("FtpServer1"));
    EXPECT_EQ(settings.value("FtpDefault"), "0");
}

TEST_F(FtpDialogFixture, DefaultThatNamesNoServerGivesAMessage) {
    // "x" is no number and "7" lies past the last index, 2. The message comes from the
    // constructor, so the prompts are cleared before the dialog is built.
    for (const char* bad : {"x", "7"}) {
        settings.setValue("FtpDefault", bad);
        prompts.shown.clear();
        TFrmFtp dialog(settings, prompts);
        EXPECT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(dialog.CurrentServer, 0);
        EXPECT_EQ(dialog.EdtHost->text(), "h1");
    }
}
