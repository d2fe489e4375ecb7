// The top-left part of PNG files of every colour type ImageMagick writes, against Qt's
// own PNG reader decoding the whole file, laid onto black: the same pixels, with only
// the part's rows inflated.
#include "PngTopLeft.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "TestDir.h"

namespace tessary {
namespace {

// Every pixel laid onto black: each channel times alpha / 255, rounded to nearest.
QImage OnBlack(const QImage& picture) {
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const QRgb c = out.pixel(x, y);
            auto on = [&](int v) { return int(std::lround(v * qAlpha(c) / 255.0)); };
            out.setPixel(x, y, qRgb(on(qRed(c)), on(qGreen(c)), on(qBlue(c))));
        }
    return out.convertToFormat(QImage::Format_RGB32);
}

// "" when both hold the same pixels; otherwise the first place they differ. (QImage's
// == also compares colour spaces, which Qt's reader takes from the file.)
std::string PixelDifference(const QImage& got, const QImage& want) {
    if (got.size() != want.size())
        return "size " + std::to_string(got.width()) + "x" + std::to_string(got.height()) + ", want " +
               std::to_string(want.width()) + "x" + std::to_string(want.height());
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            if (got.pixel(x, y) != want.pixel(x, y))
                return "at " + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(got.pixel(x, y)) +
                       ", want " + std::to_string(want.pixel(x, y));
    return "";
}

TEST(PngTopLeftTest, EveryColourTypeGivesQtsPixelsOfTheCorner) {
    TestDir dir;
    // Colour and alpha change along both sides, so a misplaced row or column shows.
    const std::string source = (dir / "source.png").string();
    ASSERT_EQ(std::system(("convert -size 37x23 xc: -alpha set -channel R -fx 'i/w' -channel G -fx 'j/h' "
                           "-channel B -fx '(i*j % 7)/7' -channel A -fx '1 - i/w' +channel '" + source + "'").c_str()),
              0);
    struct Row {
        const char* name;
        const char* magick;  // convert's options and format prefix
    } rows[] = {
        {"RGB", "-alpha off PNG24:"},
        {"RGB, interlaced", "-alpha off -interlace PNG PNG24:"},
        {"RGB, 16-bit", "-alpha off -depth 16 PNG48:"},
        {"RGBA", "PNG32:"},
        {"RGBA 16-bit, interlaced", "-depth 16 -interlace PNG PNG64:"},
        {"palette", "-alpha off -colors 20 PNG8:"},
        {"palette with transparent entries", "-colors 20 PNG8:"},
        {"grey", "-alpha off -colorspace Gray -depth 8 PNG:"},
        {"grey, 2-bit", "-alpha off -colorspace Gray -depth 2 PNG:"},
        {"grey with alpha", "-colorspace Gray PNG:"},
    };
    const struct Keep {
        QSize size;
        int rows;  // rows inflated without interlacing
    } keeps[] = {{QSize(20, 9), 9}, {QSize(100, 100), 23}, {QSize(1, 1), 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string file = (dir / "x.png").string();
        ASSERT_EQ(std::system(("convert '" + source + "' " + r.magick + "'" + file + "'").c_str()), 0);
        const QImage whole = OnBlack(QImage(QString::fromStdString(file)));
        ASSERT_EQ(whole.size(), QSize(37, 23));
        const bool interlaced = std::string(r.name).find("interlaced") != std::string::npos;
        for (const Keep& k : keeps) {
            SCOPED_TRACE(k.size.width());
            platform::JobControl control;
            const QImage corner = ReadPngTopLeft(file, k.size, &control);
            EXPECT_EQ(PixelDifference(corner, whole.copy(QRect(QPoint(0, 0), k.size.boundedTo(whole.size())))), "");
            // Seven passes: six of every row, the last down to the part's bottom.
            EXPECT_EQ(control.done, interlaced ? 6u * 23u + k.rows : uint64_t(k.rows));
        }
    }
}

TEST(PngTopLeftTest, DamageBelowThePartIsNeverReadAndDamageAboveIsNamed) {
    TestDir dir;
    const std::string file = (dir / "tall.png").string(), cut = (dir / "cut.png").string();
    // Noise does not compress: the file's bytes follow its rows.
    ASSERT_EQ(std::system(("convert -size 64x400 xc: -seed 7 +noise Random -alpha off PNG24:'" + file + "'").c_str()),
              0);
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    const QImage whole(QString::fromStdString(file));
    EXPECT_EQ(PixelDifference(ReadPngTopLeft(cut, QSize(64, 10)), whole.copy(0, 0, 64, 10)), "");
    try {
        ReadPngTopLeft(cut, QSize(64, 400));
        ADD_FAILURE() << "read";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind(cut + ": not a picture (", 0), 0u) << e.what();
    }
    platform::JobControl cancelled;
    cancelled.cancel = true;
    EXPECT_THROW(ReadPngTopLeft(file, QSize(64, 10), &cancelled), platform::JobCancelled);
}

}  // namespace
}  // namespace tessary
