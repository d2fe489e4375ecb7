/*
 * Checks how settings text becomes view sizes, how typed options are checked, described and
 * stored, and how the edit window is made to fit a screen. The two ways in treat numbers out of
 * range differently: reading settings clamps them, while storing options refuses the whole input.
 * Most checks are tables whose rows carry a name or the typed text into the failure message.
 */
#include <gtest/gtest.h>

#include "EditorSettings.h"

using quelpix::OptionInput;
using quelpix::ViewSettings;

namespace {

ViewSettings Read(const char* text) {
    platform::SettingsList s;
    s.setText(text);
    return quelpix::ReadViewSettings(s);
}

// Puts the sizes in one fixed order, so that a single comparison covers all seven; the expected
// lists below follow this order.
std::vector<int> Fields(const ViewSettings& v) {
    return {v.width, v.height, v.width2, v.height2, v.dotSize, v.buttonW, v.buttonH};
}

}  // namespace

TEST(EditorSettingsTest, ReadingStopsAtTheFirstBadKey) {
    struct Row {
        const char* name;
        const char* text;
        std::vector<int> expected;
    };
    // Keys are read in the order of Fields, whatever their letter case. A bad Width therefore
    // leaves the valid Height=8 and DotSize=10 unread, and a missing DotSize keeps ButtonW at 48
    // although the text says 30.
    const Row rows[] = {
        {"empty", "", {32, 32, 16, 16, 37, 48, 40}},
        {"all", "Width=8\r\nHeight=16\r\nWidth2=8\r\nHeight2=4\r\nDotSize=20\r\nButtonW=30\r\nButtonH=20\r\n",
         {8, 16, 8, 4, 20, 30, 20}},
        {"Width not an integer", "Width=abc\r\nHeight=8\r\nDotSize=10\r\n", {32, 32, 16, 16, 37, 48, 40}},
        {"DotSize missing", "width=8\r\nHEIGHT=9\r\nWidth2=4\r\nHeight2=4\r\nButtonW=30\r\n",
         {8, 9, 4, 4, 37, 48, 40}},
        {"zeros and huge values are clamped", "Width=0\r\nHeight=-5\r\nWidth2=0\r\nHeight2=99999\r\nDotSize=0\r\n"
                                              "ButtonW=0\r\nButtonH=100000\r\n",
         {1, 1, 1, 256, 1, 8, 256}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(Fields(Read(r.text)), r.expected);
    }
}

TEST(EditorSettingsTest, ParseInt) {
    EXPECT_EQ(quelpix::ParseInt("12"), 12);
    EXPECT_EQ(quelpix::ParseInt(" -3"), -3);
    EXPECT_EQ(quelpix::ParseInt("+4"), 4);
    EXPECT_EQ(quelpix::ParseInt(""), std::nullopt);
    EXPECT_EQ(quelpix::ParseInt("1x"), std::nullopt);
    // A number too large for an int is refused, not wrapped or cut to the limit.
    EXPECT_EQ(quelpix::ParseInt("99999999999"), std::nullopt);
}

TEST(EditorSettingsTest, WindowLabel) {
    OptionInput in{"32", "32", "16", "8", "37", "48", "40"};
    // Cells times dot size: 16 x 37 = 592 and 8 x 37 = 296.
    EXPECT_EQ(quelpix::WindowLabel(in), "Window=592 x 296");
    in.width2 = "x";
    EXPECT_EQ(quelpix::WindowLabel(in), "Window=???");
}

TEST(EditorSettingsTest, OptionsAreAllCheckedBeforeAnyIsStored) {
    platform::SettingsList s;
    s.setText("Save256=0\r\nOther=1\r\n");
    // Only the third field is bad. The valid width before it and the changed Save256 must still
    // leave the settings text as it was.
    OptionInput bad{"8", "8", "x", "16", "37", "48", "40", true, true};
    EXPECT_FALSE(quelpix::StoreOptions(s, bad));
    EXPECT_EQ(s.text(), "Save256=0\r\nOther=1\r\n");
    // Zero parses as an integer but is below the smallest dot size.
    OptionInput zeroDot{"8", "8", "16", "16", "0", "48", "40"};
    EXPECT_FALSE(quelpix::StoreOptions(s, zeroDot));

    OptionInput good{"8", "16", "12", "10", "20", "40", "30", true, false};
    EXPECT_TRUE(quelpix::StoreOptions(s, good));
    EXPECT_EQ(s.value("Save256"), "1");
    EXPECT_EQ(s.value("Png"), "0");
    EXPECT_EQ(Fields(quelpix::ReadViewSettings(s)), (std::vector<int>{8, 16, 12, 10, 20, 40, 30}));
}

TEST(EditorSettingsTest, AWrongOptionIsNamedWithItsRange) {
    const OptionInput good{"8", "16", "12", "10", "20", "40", "30"};
    struct Row {
        // A pointer to member lets each row spoil one field of an otherwise good input.
        std::string OptionInput::*field;
        const char* typed;
        const char* problem;
    } rows[] = {
        {&OptionInput::width, "0", "Default size (width): \"0\" is not a whole number from 1 to 1024."},
        {&OptionInput::height, "2000", "Default size (height): \"2000\" is not a whole number from 1 to 1024."},
        {&OptionInput::width2, "", "Edit window (width): \"\" is not a whole number from 1 to 256."},
        {&OptionInput::height2, "1.5", "Edit window (height): \"1.5\" is not a whole number from 1 to 256."},
        {&OptionInput::dotSize, "abc", "Dot size: \"abc\" is not a whole number from 1 to 128."},
        {&OptionInput::buttonW, "7", "Button (width): \"7\" is not a whole number from 8 to 256."},
        {&OptionInput::buttonH, "99999999999", "Button (height): \"99999999999\" is not a whole number from 8 to 256."},
    };
    EXPECT_EQ(quelpix::OptionsProblem(good), std::nullopt);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typed);
        OptionInput in = good;
        in.*r.field = r.typed;
        EXPECT_EQ(quelpix::OptionsProblem(in), r.problem);
    }
}

TEST(EditorSettingsTest, FittingLowersTheEditWindowNeverTheDotSize) {
    struct Row {
        const char* name;
        ViewSettings view;
        quelpix::ScreenArea area;
        int width2, height2;
    };
    // The height also has to hold one row of buttons: 16 x 37 + 40 = 632. One pixel less leaves
    // 591 / 37 = 15 cells each way. For the huge window, 1280 / 128 = 10 and (984 - 40) / 128 = 7,
    // rounded down; a result of 0 is raised to 1.
    const Row rows[] = {
        {"fits as it is", {32, 32, 16, 16, 37, 48, 40}, {1280, 984}, 16, 16},
        {"exactly fits", {32, 32, 16, 16, 37, 48, 40}, {592, 632}, 16, 16},
        {"one pixel short each way", {32, 32, 16, 16, 37, 48, 40}, {591, 631}, 15, 15},
        {"huge window of huge cells", {32, 32, 256, 256, 128, 48, 40}, {1280, 984}, 10, 7},
        {"a cell larger than the screen keeps one", {32, 32, 4, 4, 128, 48, 40}, {100, 100}, 1, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ViewSettings fit = quelpix::FitToArea(r.view, r.area);
        EXPECT_EQ(fit.width2, r.width2);
        EXPECT_EQ(fit.height2, r.height2);
        EXPECT_EQ(fit.dotSize, r.view.dotSize);
    }
}
