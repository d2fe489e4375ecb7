/*
 * Checks that PNG files written from BMP files show the same picture, judged by tools other than
 * the writer. Each test builds a table of pictures, writes each one to a scratch folder as a BMP,
 * has the writer turn it into a PNG and compares the two pixel by pixel. The first test reads
 * colours back through QImage; the second goes through ImageMagick's text dump, because it is
 * about alpha. The command line programs convert, identify and pngcheck must be installed, and a
 * table row overwrites the files of the row before it.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <bit>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <vector>

#include "Bmp.h"
#include "CommandOutput.h"
#include "HalftonePalette.h"
#include "QtPngWriter.h"
#include "TestDir.h"

namespace fs = std::filesystem;
using pixel::Color;
using pixel::Image;

namespace {

// Returns the raw status of std::system, so callers test only for 0, which means the command ran
// and succeeded. The command's output is thrown away.
int Shell(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()); }

struct Rgba {
    int r, g, b, a;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

// Every pixel as ImageMagick reads the file, row by row; alpha 255 where it reads none.
std::vector<Rgba> MagickPixels(const fs::path& file) {
    // Error text is merged into the stream, but its lines do not match the pattern below. A failed
    // convert therefore shows up as too few pixels, which is why callers check the count before
    // indexing.
    std::istringstream text(CommandOutput("convert '" + file.string() + "' -depth 8 txt:- 2>&1"));
    static const std::regex pixel(R"(^\d+,\d+: \((\d+),(\d+),(\d+)(?:,(\d+))?\))");
    std::vector<Rgba> out;
    std::smatch m;
    for (std::string line; std::getline(text, line);)
        if (std::regex_search(line, m, pixel))
            out.push_back({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), m[4].matched ? std::stoi(m[4]) : 255});
    return out;
}

}  // namespace

TEST(QtPngWriterTest, PngHasTheBmpsPixelsInEveryDepth) {
    // mkdtemp replaces the X's in place, so the template has to be a modifiable string.
    std::string tmpl = (fs::temp_directory_path() / "quelpixpng.XXXXXX").string();
    fs::path dir = mkdtemp(tmpl.data());
    Image rgb(5, 3);
    rgb.setPixel(0, 0, Color{255, 0, 0});
    rgb.setPixel(4, 2, Color{1, 2, 3});
    struct Row {
        const char* name;
        Image image;
    };
    const Row rows[] = {
        {"24-bit", rgb},
        {"8-bit halftone", rgb.converted(8, pixel::HalftonePalette())},
        {"4-bit", rgb.converted(4, {Color{0, 0, 0}, Color{255, 0, 0}, Color{0, 0, 255}})},
        {"1-bit", rgb.converted(1, {Color{0, 0, 0}, Color{255, 255, 255}})},
        {"32-bit", rgb.converted(32)},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        fs::path bmp = dir / "x.bmp", png = dir / "x.png";
        pixel::WriteBmp(bmp, r.image);
        quelpix::QtPngWriter().writePng(bmp.string(), png.string());
        // pngcheck looks at the file's structure on its own, apart from whether Qt can read back
        // what Qt wrote.
        EXPECT_EQ(Shell("pngcheck '" + png.string() + "'"), 0);
        QImage back(QString::fromStdString(png.string()));
        // A file that cannot be loaded gives a null image of size 0 x 0, so this must stop the
        // test before pixels are read.
        ASSERT_EQ(back.size(), QSize(5, 3));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                // The expected colour comes from the converted image, not from rgb: a small
                // palette may have no entry for 1,2,3, and the PNG has to match what the BMP
                // holds.
                Color c = r.image.pixel(x, y);
                EXPECT_EQ(back.pixelColor(x, y), QColor(c.r, c.g, c.b)) << x << "," << y;
            }
    }
    EXPECT_THROW(quelpix::QtPngWriter().writePng((dir / "none.bmp").string(), (dir / "n.png").string()),
                 std::runtime_error);
    // x.bmp is still there from the last row of the loop, so the missing folder "no" is the cause
    // of this failure.
    EXPECT_THROW(quelpix::QtPngWriter().writePng((dir / "x.bmp").string(), (dir / "no/n.png").string()),
                 std::runtime_error);
    fs::remove_all(dir);
}

TEST(QtPngWriterTest, PngKeepsTheAlphaOfEveryBmpFormWithAnAlphaMask) {
    // Alpha rising 0, 1/4, 1/2, 3/4, 1 across the picture. ImageMagick writes its own
    // alpha forms; the others are ours. ImageMagick judges both files: the PNG's alpha
    // is what it reads from the BMP, brought from the mask's bits to the full 0..255
    // (it widens 4- and 1-bit values by a shift: 7 reads 112, which is 119 in full).
    TestDir dir;
    const fs::path source = dir / "source.png";
    ASSERT_EQ(Shell("convert -size 5x2 gradient:red-blue -alpha set -channel A -fx 'i/(w-1)' +channel '" +
                    source.string() + "'"),
              0);
    // Builds a 32-bit picture whose channels lie where the masks say. The shift by the mask's
    // trailing zeros puts the 8-bit alpha in place: 24 for 0xFF000000, 0 for 0xFF. It suits only
    // alpha masks eight bits wide.
    auto ours = [&](pixel::ChannelMasks masks) {
        Image img(5, 2, 32, masks);
        for (int x = 0; x < 5; ++x) {
            img.setPixel(x, 0, Color{uint8_t(50 * x), 20, 200});
            img.setPixel(x, 1, Color{9, uint8_t(60 * x), 1});
            // Alpha 0, 63, 127, 191, 255.
            const uint32_t alpha = (uint32_t(x) * 255 / 4) << std::countr_zero(masks.alpha);
            // Alpha is merged into the raw pixel after the colours are set, clearing the old alpha
            // bits first and leaving the colour bits alone.
            for (int y = 0; y < 2; ++y) img.setRaw(x, y, (img.raw(x, y) & ~masks.alpha) | alpha);
        }
        return img;
    };
    struct Row {
        const char* name;
        // The text must end in a format prefix such as "BMP:", since the quoted file name is
        // appended directly to it.
        const char* magick;  // convert's output options, or nullptr: `image` is written by us
        Image image;
        bool alpha;  // the PNG has an alpha channel
    } rows[] = {
        {"A8R8G8B8 of ImageMagick", "-define bmp:subtype=ARGB8888 BMP:", {}, true},
        {"A4R4G4B4 of ImageMagick", "-define bmp:subtype=ARGB4444 BMP:", {}, true},
        {"A1R5G5B5 of ImageMagick", "-define bmp:subtype=ARGB1555 BMP:", {}, true},
        {"A8B8G8R8", nullptr, ours({0xFF, 0xFF00, 0xFF0000, 0xFF000000}), true},
        {"R8G8B8A8", nullptr, ours({0xFF000000, 0xFF0000, 0xFF00, 0xFF}), true},
        {"24-bit", "-alpha off -type TrueColor BMP3:", {}, false},
        {"X1R5G5B5", "-alpha off -define bmp:subtype=RGB555 BMP:", {}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const fs::path bmp = dir / "x.bmp", png = dir / "x.png";
        if (r.magick)
            ASSERT_EQ(Shell("convert '" + source.string() + "' " + r.magick + "'" + bmp.string() + "'"), 0);
        else
            pixel::WriteBmp(bmp, r.image);
        const Image read = pixel::ReadBmp(bmp);
        // Makes sure the BMP really has the form the row is meant to cover; the alpha mask is used
        // below only on that condition.
        ASSERT_EQ(read.hasAlpha(), r.alpha);
        quelpix::QtPngWriter().writePng(bmp.string(), png.string());
        EXPECT_EQ(CommandOutput("identify -format '%[channels]' '" + png.string() + "'"), r.alpha ? "srgba" : "srgb");
        const std::vector<Rgba> fromBmp = MagickPixels(bmp), fromPng = MagickPixels(png);
        ASSERT_EQ(fromBmp.size(), 10u);
        ASSERT_EQ(fromPng.size(), 10u);
        const uint32_t alphaMax = r.alpha ? pixel::ChannelMax(read.masks().alpha) : 255;
        // Undoes ImageMagick's widening. For a 4-bit mask alphaMax is 15 and the shift 4, so 112
        // becomes 7 again, and (7 * 255 + 7) / 15 gives the expected 119. For eight bits the shift
        // is 0 and the value stays as it is.
        const int shift = 8 - std::bit_width(alphaMax);
        for (size_t i = 0; i < fromPng.size(); ++i) {
            const int x = int(i % 5), y = int(i / 5);
            const Color c = read.pixel(x, y);
            const int alpha = r.alpha ? int((uint32_t(fromBmp[i].a >> shift) * 255 + alphaMax / 2) / alphaMax) : 255;
            // Colours are compared with what ReadBmp gives, alpha with what ImageMagick found in
            // the BMP.
            EXPECT_EQ(fromPng[i], (Rgba{c.r, c.g, c.b, alpha})) << x << "," << y;
        }
        if (r.alpha) {
            // Entries 0 and 4 are the ends of the first row. Fixed values here catch the case
            // where both files agree but the alpha was lost in both.
            EXPECT_EQ(fromPng[0].a, 0);
            EXPECT_EQ(fromPng[4].a, 255);
        }
    }
}
