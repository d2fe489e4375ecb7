/*
 * Pins down how settings text becomes map and view sizes, and what a missing settings file is
 * replaced by. The table wraps raw text with Ini and passes it to ReadMapConfig together with a
 * callback that plays the sheet loader, so no picture is needed. The number parser is checked on
 * its own, and the last test works on a real file in a temporary folder.
 */
#include "MapConfig.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace tessary {
namespace {

platform::SettingsList Ini(const std::string& text) {
    platform::SettingsList s;
    s.setText(text);
    return s;
}

TEST(MapConfigTest, ReadsInOrderAndStopsAtTheFirstFailure) {
    struct Row {
        const char* name;
        std::string ini;
        // The callback's answer for the Bitmap entry: false must end the reading before Width, so
        // the defaults stay.
        bool sheetLoads;
        MapConfig want;
    };
    const Row rows[] = {
        {"defaults", "Width=32\r\nHeight=24\r\nVW=16\r\nVH=15\r\n", true, {32, 24, 16, 15}},
        {"all four read", "Width=40\r\nHeight=30\r\nVW=20\r\nVH=10\r\n", true, {40, 30, 20, 10}},
        {"only a good Bitmap: Width missing keeps all", "Bitmap=/x.bmp\r\n", true, {32, 24, 16, 15}},
        {"bad Bitmap stops before the sizes", "Bitmap=/x.bmp\r\nWidth=40\r\nHeight=30\r\n", false,
         {32, 24, 16, 15}},
        {"non-integer Height keeps Width", "Width=40\r\nHeight=abc\r\nVW=20\r\nVH=10\r\n", true,
         {40, 24, 16, 15}},
        {"view wider than the map shrinks", "Width=10\r\nHeight=24\r\nVW=16\r\nVH=15\r\n", true,
         {10, 24, 10, 15}},
        {"huge values are bounded", "Width=99999999999999\r\nHeight=2000\r\nVW=500\r\nVH=500\r\n", true,
         {MaxMapSide, MaxMapSide, MaxViewSide, MaxViewSide}},
        {"zero and negative become 1", "Width=0\r\nHeight=-5\r\nVW=-1\r\nVH=0\r\n", true, {1, 1, 1, 1}},
        {"blanks around numbers are fine", "Width= 20 \r\nHeight=+12\r\nVW=8\r\nVH=6\r\n", true, {20, 12, 8, 6}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::string asked;
        MapConfig got = ReadMapConfig(Ini(r.ini), [&](const std::string& p) {
            asked = p;
            return r.sheetLoads;
        });
        EXPECT_EQ(got, r.want);
        // The loader must be handed the Bitmap text exactly as the settings give it.
        EXPECT_EQ(asked, Ini(r.ini).value("Bitmap"));
    }
}

TEST(MapConfigTest, ParseSettingInt) {
    EXPECT_EQ(ParseSettingInt("42"), 42);
    EXPECT_EQ(ParseSettingInt("-7"), -7);
    EXPECT_EQ(ParseSettingInt(""), std::nullopt);
    EXPECT_EQ(ParseSettingInt("-"), std::nullopt);
    EXPECT_EQ(ParseSettingInt("4x"), std::nullopt);
    EXPECT_EQ(ParseSettingInt("3.5"), std::nullopt);
    // Too many digits saturate instead of failing, so a huge Width is bounded to the maximum
    // rather than stopping the reading.
    EXPECT_EQ(ParseSettingInt("123456789012345678901234567890"), INT_MAX);
}

TEST(MapConfigTest, LoadEditIniPutsDefaultsUnlessTheFileExists) {
    // The process id in the name keeps test runs at the same time apart.
    auto dir = std::filesystem::temp_directory_path() / ("tessary_ini_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    platform::SettingsList s;
    EXPECT_FALSE(LoadEditIni(s, dir / "edit.ini"));
    EXPECT_EQ(s.text(), "Width=32\r\nHeight=24\r\nVW=16\r\nVH=15\r\n");

    // A file with Bitmap alone must come back unchanged: the default sizes are not merged into it.
    s.setText("Bitmap=/a.bmp\r\n");
    s.save(dir / "edit.ini");
    EXPECT_TRUE(LoadEditIni(s, dir / "edit.ini"));
    EXPECT_EQ(s.text(), "Bitmap=/a.bmp\r\n");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tessary
