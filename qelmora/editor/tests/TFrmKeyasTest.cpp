#include "TFrmKeyas.h"

#include "EditingFixture.h"
#include "SnippetText.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace qelmora;

namespace {

using Assign = EditingFixture;

void ChooseLetter(TFrmKeyas& dialog, char letter) { dialog.ComboBox1->setCurrentIndex(int(kAssignLetters.find(letter))); }

}  // namespace

TEST(TFrmKeyasTest, DigitBoxesShowTheStoredUtf8AndOkWritesAllTwenty) {
    Assign a;
    a.settings.setValue("KeyAlt1", "ポ|x");
    a.settings.setValue("KeyShiftAlt0", "R&D");
    a.settings.setValue("KeyAlt5", "five");
    TFrmKeyas dialog(a.settings, a.prompts, {});
    EXPECT_EQ(dialog.EdtCtrl[1]->text(), QStringLiteral("ポ|x"));
    EXPECT_EQ(dialog.EdtSCtrl[0]->text(), QStringLiteral("R&D"));
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("EdtSCtrl0")), dialog.EdtSCtrl[0]);
    dialog.EdtCtrl[1]->setText(QStringLiteral("新"));
    dialog.EdtCtrl[5]->clear();
    dialog.EdtSCtrl[9]->setText(QStringLiteral("<p>|</p>"));
    dialog.Button1->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(a.settings.value("KeyAlt1"), "新");
    EXPECT_EQ(a.settings.value("KeyShiftAlt0"), "R&D");
    EXPECT_EQ(a.settings.value("KeyAlt5"), "");
    EXPECT_EQ(a.settings.value("KeyShiftAlt9"), "<p>|</p>");
}

TEST(TFrmKeyasTest, AppliedLettersStayWhenTheDialogIsCancelled) {
    Assign a;
    a.settings.setValue("KeyAlt2", "two");
    a.settings.setValue("KeyShiftAltT", "old");
    TFrmKeyas dialog(a.settings, a.prompts, {});
    EXPECT_EQ(dialog.ComboBox1->count(), 19);
    dialog.Button3->click();  // no letter chosen: nothing happens
    EXPECT_TRUE(a.prompts.shown.empty());
    ChooseLetter(dialog, 'T');
    EXPECT_EQ(dialog.EdtShiftAltX->text(), QStringLiteral("old"));
    dialog.EdtAltX->setText(QStringLiteral("表|<tr>"));
    dialog.EdtShiftAltX->clear();
    dialog.Button3->click();
    EXPECT_EQ(a.messages(), std::vector<std::string>{"Assign: Alt+T=表|<tr>\nShift+Alt+T="});
    dialog.EdtCtrl[2]->setText(QStringLiteral("changed"));
    dialog.Button2->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(a.settings.value("KeyAltT"), "表|<tr>");
    EXPECT_EQ(a.settings.value("KeyShiftAltT"), "");
    EXPECT_EQ(a.settings.value("KeyAlt2"), "two");
}

TEST(TFrmKeyasTest, HtmlPresetStoresItsSeventeenValuesOnYesOnly) {
    Assign a;
    TFrmKeyas dialog(a.settings, a.prompts, {});
    ChooseLetter(dialog, 'A');
    a.prompts.answers = {platform::Answer::No, platform::Answer::Yes};
    dialog.BtnHtml->click();
    EXPECT_EQ(a.settings.value("KeyAltA"), "");
    dialog.BtnHtml->click();
    EXPECT_EQ(a.messages(), (std::vector<std::string>{"Assign: Assign HTML preset?", "Assign: Assign HTML preset?"}));
    const std::pair<const char*, const char*> expected[] = {
        {"KeyAltA", "<a href=\""},        {"KeyShiftAltA", "</a>"},
        {"KeyAltB", "<b>%SELTEXT%</b>"}, {"KeyAltC", "<center>"},
        {"KeyShiftAltC", "</center>"},    {"KeyAltD", "%DATE%"},
        {"KeyAltF", "<font |<form name="}, {"KeyShiftAltF", "</font>|</form>"},
        {"KeyAltH", "<html><head><title></title>\\n</head><body>"},
        {"KeyShiftAltH", "</body></html>"}, {"KeyAltO", "<option value="},
        {"KeyAltR", "<br>"},              {"KeyShiftAltR", "<br clear=all>"},
        {"KeyAltT", "<table>|<tr>|<td>"}, {"KeyShiftAltT", "</table>|</tr>|</td>"},
        {"KeyAltU", "<u>%SELTEXT%</u>"},  {"KeyAltY", "<i>%SELTEXT%</i>|<input type="},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(a.settings.value(key), value) << key;
    // The letter boxes show what is now stored, so that Apply keeps it.
    EXPECT_EQ(dialog.EdtAltX->text(), QStringLiteral("<a href=\""));
    dialog.Button3->click();
    EXPECT_EQ(a.settings.value("KeyShiftAltA"), "</a>");
}

TEST(TFrmKeyasTest, SpecialStringsGoIntoTheFocusedEditBoxOnly) {
    Assign a;
    TFrmKeyas dialog(a.settings, a.prompts, {});
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, 10000));
    const QList<QAction*> items = dialog.mnStrSp->actions();
    ASSERT_EQ(items.size(), 8);
    dialog.EdtCtrl[3]->clear();
    dialog.EdtCtrl[3]->setFocus();
    for (QAction* item : items) item->trigger();
    EXPECT_EQ(dialog.EdtCtrl[3]->text().toStdString(), "\\n\\t\\v%CLIP%%SELTEXT%%INPUT%%DATE%%TIME%");
    EXPECT_EQ(items[2]->text(), QStringLiteral("\\v(|)"));
    // In place of the selection.
    dialog.EdtShiftAltX->setText(QStringLiteral("a-b"));
    dialog.EdtShiftAltX->setFocus();
    dialog.EdtShiftAltX->setSelection(1, 1);
    items[6]->trigger();
    EXPECT_EQ(dialog.EdtShiftAltX->text().toStdString(), "a%DATE%b");
    // Not into the letter box.
    dialog.ComboBox1->setFocus();
    items[0]->trigger();
    EXPECT_EQ(dialog.ComboBox1->currentText(), QString());
    EXPECT_EQ(dialog.EdtShiftAltX->text().toStdString(), "a%DATE%b");
}

TEST(TFrmKeyasTest, HelpOpensThroughTheGivenCallOrIsDisabled) {
    Assign a;
    int opened = 0;
    TFrmKeyas dialog(a.settings, a.prompts, [&] { ++opened; });
    dialog.Button4->click();
    EXPECT_EQ(opened, 1);
    TFrmKeyas without(a.settings, a.prompts, {});
    EXPECT_FALSE(without.Button4->isEnabled());
}
