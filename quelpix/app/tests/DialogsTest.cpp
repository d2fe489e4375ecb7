/*
 * Drives the dialogs directly, with no main window: sets values, clicks or types, then reads back
 * the labels, fields and results. The step buttons of the size dialog are found by their order
 * among its children, so that test depends on the order. accept() is called in place of a click on
 * OK.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QToolButton>

#include "ColorDialog.h"
#include "NewSizeDialog.h"
#include "OptionDialog.h"

using quelpix::ColorDialog;
using quelpix::NewSizeDialog;
using quelpix::OptionDialog;

TEST(DialogsTest, ColorDialogShowsItsSliders) {
    ColorDialog d;
    EXPECT_EQ(d.windowTitle(), "color");
    d.setColor(pixel::Color{12, 34, 255});
    EXPECT_EQ(d.label(0)->text(), "R:12");
    EXPECT_EQ(d.label(2)->text(), "B:255");
    // Moving a slider must reach the label, color() and the swatch alike, with the other two
    // channels kept.
    d.slider(1)->setValue(200);
    EXPECT_EQ(d.label(1)->text(), "G:200");
    EXPECT_EQ(d.color(), (pixel::Color{12, 200, 255}));
    EXPECT_EQ(d.swatch()->pixmap().toImage().pixelColor(0, 0), QColor(12, 200, 255));
}

TEST(DialogsTest, NewSizeStepsBy8Within8To128) {
    NewSizeDialog d;
    EXPECT_EQ(d.windowTitle(), "New");
    EXPECT_EQ(d.widthEdit()->text(), "8");
    d.setSize(128, 16);
    auto buttons = d.findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 4);
    buttons[1]->click();  // width up: stays at 128
    EXPECT_EQ(d.widthEdit()->text(), "128");
    buttons[2]->click();  // height down
    EXPECT_EQ(d.heightEdit()->text(), "8");
    // Already at 8, the lower bound, so one more step down changes nothing.
    buttons[2]->click();
    EXPECT_EQ(d.heightEdit()->text(), "8");
    d.widthEdit()->setText("300");  // typed values are kept as typed
    EXPECT_EQ(d.widthEdit()->text(), "300");
}

TEST(DialogsTest, OptionDialogLabelFollowsTheEdits) {
    OptionDialog d;
    EXPECT_EQ(d.windowTitle(), "Option");
    d.setInput(quelpix::OptionInput{"32", "32", "16", "16", "37", "48", "40", true, false});
    // 16 cells of 37 pixels make 592 each way.
    EXPECT_EQ(d.windowLabel()->text(), "Window=592 x 592");
    d.edit("Width2")->setText("x");
    EXPECT_EQ(d.windowLabel()->text(), "Window=???");
    d.edit("DotSize")->setText("10");
    d.edit("Width2")->setText("20");
    // 20 * 10 and 16 * 10; the height still has the 16 from setInput.
    EXPECT_EQ(d.windowLabel()->text(), "Window=200 x 160");
    auto in = d.input();
    EXPECT_EQ(in.dotSize, "10");
    EXPECT_TRUE(in.save256);
    EXPECT_FALSE(in.png);
}

TEST(DialogsTest, OptionDialogStaysOpenWhileOkIsRefused) {
    OptionDialog d;
    d.setInput(quelpix::OptionInput{"32", "32", "16", "16", "37", "48", "40"});
    int asked = 0;
    d.setApply([&](const quelpix::OptionInput& in) {
        ++asked;
        return in.dotSize != "0";
    });
    d.show();
    d.edit("DotSize")->setText("0");
    d.accept();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.edit("Width2")->text(), "16");
    d.edit("DotSize")->setText("9");
    d.accept();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // One refused and one accepted OK, and the function was asked both times.
    EXPECT_EQ(asked, 2);
}
