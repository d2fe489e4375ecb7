// The shipped sheet "fonts37.bmp": the shape the map editor relies on, and that it is
// what its generator makes from the C-BIOS font, so the committed file cannot drift.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Bmp.h"
#include "ScreenMap.h"

namespace tessary {
namespace {

const std::filesystem::path DataDir = TESSARY_SOURCE_DIR "/data";

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST(DefaultSheetTest, SixteenBySixteenGlyphsWhiteOnBlack) {
    pixel::Image sheet = pixel::ReadBmp(DataDir / "fonts37.bmp");
    ASSERT_EQ(sheet.width(), 16 * CellSize);
    ASSERT_EQ(sheet.height(), 16 * CellSize);
    // "A" (0x41) has its cell at (37, 148); its 2-pixel margin is black, so glyphs
    // never touch and the background shows around them.
    int white = 0;
    for (int y = 0; y < CellSize; ++y)
        for (int x = 0; x < CellSize; ++x) {
            pixel::Color c = sheet.pixel(37 + x, 148 + y);
            if (x < 2 || y < 2) {
                EXPECT_EQ(c, pixel::Black) << x << "," << y;
            }
            if (c == pixel::White) {
                ++white;
            } else {
                EXPECT_EQ(c, pixel::Black);
            }
        }
    EXPECT_GT(white, 100);
    EXPECT_EQ(sheet.pixel(20, 20), pixel::Black);  // code 0 is blank
}

TEST(DefaultSheetTest, IdentifyAgreesOnTheSize) {
    if (std::system("command -v identify >/dev/null 2>&1") != 0) GTEST_SKIP() << "ImageMagick not installed";
    auto out = std::filesystem::temp_directory_path() / ("tessary_identify_" + std::to_string(::getpid()));
    std::string cmd = "identify -format '%w %h' " + (DataDir / "fonts37.bmp").string() + " >" + out.string();
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(ReadAll(out), "592 592");
    std::filesystem::remove(out);
}

TEST(DefaultSheetTest, GeneratorMakesTheCommittedFile) {
    const char* rom = "/usr/share/cbios/cbios_main_msx1_jp.rom";
    if (!std::filesystem::exists(rom) || std::system("command -v python3 >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "C-BIOS ROM or python3 missing";
    auto out = std::filesystem::temp_directory_path() / ("tessary_fonts37_" + std::to_string(::getpid()) + ".bmp");
    std::string cmd = "python3 " + std::string(TESSARY_SOURCE_DIR) + "/tools/make_fonts37.py " + rom + " " + out.string();
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_TRUE(ReadAll(out) == ReadAll(DataDir / "fonts37.bmp"));
    std::filesystem::remove(out);
}

}  // namespace
}  // namespace tessary
