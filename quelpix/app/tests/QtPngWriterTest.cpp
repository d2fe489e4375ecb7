#include <gtest/gtest.h>

#include <QImage>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "Bmp.h"
#include "HalftonePalette.h"
#include "QtPngWriter.h"

namespace fs = std::filesystem;
using pixel::Color;
using pixel::Image;

namespace {

int Shell(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()); }

}  // namespace

TEST(QtPngWriterTest, PngHasTheBmpsPixelsInEveryDepth) {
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
        EXPECT_EQ(Shell("pngcheck '" + png.string() + "'"), 0);
        QImage back(QString::fromStdString(png.string()));
        ASSERT_EQ(back.size(), QSize(5, 3));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                Color c = r.image.pixel(x, y);
                EXPECT_EQ(back.pixelColor(x, y), QColor(c.r, c.g, c.b)) << x << "," << y;
            }
    }
    EXPECT_THROW(quelpix::QtPngWriter().writePng((dir / "none.bmp").string(), (dir / "n.png").string()),
                 std::runtime_error);
    EXPECT_THROW(quelpix::QtPngWriter().writePng((dir / "x.bmp").string(), (dir / "no/n.png").string()),
                 std::runtime_error);
    fs::remove_all(dir);
}
