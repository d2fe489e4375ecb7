#include "KeyGrid.h"

#include "EditorSettings.h"

#include <gtest/gtest.h>

using platform::SettingsList;
using namespace qelmora;

namespace {

SettingsList Rows() {
    SettingsList s;
    s.setValue("BtnKey1", "1234567890-^[]");
    s.setValue("BtnKey2", "LUDRHESKNX");
    s.setValue("BtnKey3", "TIOQWY&zA ");
    s.setValue("BtnKey4", "\xe3\x81\x82" "b");  // a Japanese key, then "b"
    s.setValue("BtnKey21", "xyz");
    return s;
}

}  // namespace

TEST(KeyGridTest, KeyLabelTable) {
    const SettingsList s = Rows();
    struct Row {
        int row, column;
        const char* caption;
        int color;
    };
    const Row rows[] = {
        {0, 0, "1", kColorBlack},   {0, 9, "0", kColorBlack},     {0, 10, "", kColorBlack},  // "-" lies past the tenth key
        {1, 0, "<-", kColorTeal},   {1, 1, "^^", kColorTeal},     {1, 2, "vv", kColorTeal},
        {1, 3, "->", kColorTeal},   {1, 4, "Home", kColorTeal},   {1, 5, "End", kColorTeal},
        {1, 6, "Shift", kColorTeal}, {1, 7, "Koho", kColorTeal},  {1, 8, "Enter", kColorTeal},
        {1, 9, "Bs", kColorTeal},   {2, 0, "Del", kColorTeal},    {2, 1, "Layout", kColorTeal},
        {2, 2, "", kColorBlack},    {2, 3, "16", kColorBlack},    {2, 4, "32", kColorBlack},
        {2, 5, "64", kColorBlack},  {2, 6, "&&", kColorBlack},    {2, 7, "z", kColorBlack},
        {2, 8, "A", kColorBlack},   {2, 9, " ", kColorBlack},     {3, 0, "\xe3\x81\x82", kColorBlack},
        {3, 1, "b", kColorBlack},   {3, 2, "", kColorBlack},      {7, 0, "", kColorBlack},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.row) + "," + std::to_string(row.column));
        KeyCap cap = KeyLabel(s, row.row, row.column);
        EXPECT_EQ(cap.caption, row.caption);
        EXPECT_EQ(cap.fontColor, row.color);
    }
}

TEST(KeyGridTest, LayoutPicksItsOwnRows) {
    SettingsList s = Rows();
    s.setValue("BtnKeyLayout", "2");
    EXPECT_EQ(KeyLabel(s, 0, 1).caption, "y");
    EXPECT_EQ(KeyLabel(s, 1, 0).caption, "");
}

TEST(KeyGridTest, GeometryForTwoPitches) {
    struct Row {
        const char* name;
        KeyPitch pitch;
        int row, column;
        const char* caption;
        KeyPlace expected;
    };
    const Row rows[] = {
        {"40x50 plain key", {40, 50}, 2, 3, "a", {124, 104, 32, 42, 16, false}},
        {"40x50 blank is double wide", {40, 50}, 0, 0, " ", {4, 4, 72, 42, 16, false}},
        {"40x50 Enter is double high", {40, 50}, 6, 9, "Enter", {364, 304, 32, 92, 8, false}},
        {"39x40 first-run pitch", {39, 40}, 7, 9, "x", {355, 284, 31, 32, 16, false}},
        {"39x40 long caption is smaller", {39, 40}, 2, 6, "<-", {238, 84, 31, 32, 8, false}},
        {"39x40 && is small", {39, 40}, 1, 1, "&&", {43, 44, 31, 32, 8, false}},
        {"39x40 empty key hidden", {39, 40}, 1, 1, "", {43, 44, 31, 32, 8, true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KeyPlace p = PlaceKey(row.row, row.column, row.caption, row.pitch, 16);
        EXPECT_EQ(p.left, row.expected.left);
        EXPECT_EQ(p.top, row.expected.top);
        EXPECT_EQ(p.width, row.expected.width);
        EXPECT_EQ(p.height, row.expected.height);
        EXPECT_EQ(p.fontSize, row.expected.fontSize);
        EXPECT_EQ(p.hidden, row.expected.hidden);
    }
    EXPECT_EQ(KeyPanelHeight({40, 50}), 400);
}

TEST(KeyGridTest, LargestPitchLeavesTheWindowOnTheScreen) {
    const KeyPitch wide = LargestKeyPitch(1280, 1024);
    EXPECT_EQ(wide.x, 128);
    EXPECT_EQ(wide.y, (1024 - kRoomBesideKeys) / kKeyRows);
    // A screen too small for anything still allows the smallest keys.
    const KeyPitch tiny = LargestKeyPitch(40, 100);
    EXPECT_EQ(tiny.x, kSmallestKeyPitch);
    EXPECT_EQ(tiny.y, kSmallestKeyPitch);
}

TEST(KeyGridTest, PitchAndFontSizeFallBack) {
    struct Row {
        const char* x;
        const char* y;
        const char* fsize;
        KeyPitch pitch;
        int fontSize;
    };
    const Row rows[] = {
        {"40", "50", "12", {40, 50}, 12}, {"", "50", "", {72, 72}, kDefaultKeyFontSize},
        {"40", "x", "abc", {72, 72}, kDefaultKeyFontSize}, {"40", "50", "3", {40, 50}, 9},
        {"4", "50", "-20", {72, 72}, 9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.x) + "/" + row.y + "/" + row.fsize);
        SettingsList s;
        s.setValue("BtnKeySizeX", row.x);
        s.setValue("BtnKeySizeY", row.y);
        s.setValue("BtnKeyFSize", row.fsize);
        KeyPitch p = ReadKeyPitch(s);
        EXPECT_EQ(p.x, row.pitch.x);
        EXPECT_EQ(p.y, row.pitch.y);
        EXPECT_EQ(ReadKeyFontSize(s), row.fontSize);
        EXPECT_GE(PlaceKey(0, 0, "Enter", p, ReadKeyFontSize(s)).fontSize, 1);
    }
}
