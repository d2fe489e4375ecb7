// The font question offers what the windows keep, a family and a size, and nothing
// they would drop.
#include "qt/FontChoiceDialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include <gtest/gtest.h>

using platform::FontChoice;
using platform::FontChoiceDialog;

TEST(FontChoiceDialog, OffersOnlyFamilyAndSize) {
    FontChoiceDialog dialog({"Monospace", 14}, "Font");
    EXPECT_EQ(dialog.windowTitle(), "Font");
    EXPECT_TRUE(dialog.findChildren<QCheckBox*>().isEmpty());  // no underline or strike-out
    // A combo box keeps a list view for its popup further down, so only direct children count as a
    // list of the dialog's own.
    EXPECT_TRUE(dialog.findChildren<QListView*>(Qt::FindDirectChildrenOnly).isEmpty());
    // QFontComboBox is itself a QComboBox, so it is one of the two.
    EXPECT_EQ(dialog.findChildren<QComboBox*>().size(), 2);  // the family and the size
    EXPECT_EQ(dialog.choice().pointSize, 14);
    // Compared with the font the box shows, since a machine without Monospace may show another
    // family.
    EXPECT_EQ(dialog.choice().family, dialog.family()->currentFont().family().toStdString());
}

TEST(FontChoiceDialog, ReturnsTheChosenFamilyAndSizeAndRefusesNoSize) {
    FontChoiceDialog dialog({"Monospace", 12}, "Font");
    // An empty font list would make the index below -1.
    ASSERT_GT(dialog.family()->count(), 0);
    dialog.family()->setCurrentIndex(dialog.family()->count() - 1);
    const std::string family = dialog.family()->currentFont().family().toStdString();
    dialog.size()->setEditText("23");
    EXPECT_EQ(dialog.choice(), (FontChoice{family, 23}));
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    EXPECT_TRUE(ok->isEnabled());
    dialog.size()->setEditText("");
    // Without a size there is no valid choice, so OK is off until a number is typed again.
    EXPECT_FALSE(ok->isEnabled());
    dialog.size()->setEditText("9");
    EXPECT_TRUE(ok->isEnabled());
}
