/*
 * Checks the pixel image and the line walker used to draw on a grid. The image tests cover access
 * outside the bounds, shapes the constructor refuses, and how a colour becomes a palette index
 * when it is set or converted. The line tests check the list of cells alone, without an image.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "GridLine.h"
#include "HalftonePalette.h"
#include "Image.h"

using pixel::Color;
using pixel::Image;

TEST(ImageTest, AccessOutsideIsHarmless) {
    Image img(3, 2);
    img.setPixel(-1, 0, pixel::White);
    img.setPixel(3, 0, pixel::White);
    img.setPixel(0, 2, pixel::White);
    EXPECT_EQ(img, Image(3, 2));
    EXPECT_EQ(img.pixel(-1, -1), pixel::Black);
    EXPECT_EQ(img.pixel(1000, 1000), pixel::Black);
}

TEST(ImageTest, RefusesBadShapes) {
    EXPECT_THROW(Image(0, 5), std::invalid_argument);
    EXPECT_THROW(Image(5, -1), std::invalid_argument);
    EXPECT_THROW(Image(Image::MaxSide + 1, 1), std::invalid_argument);
    EXPECT_THROW(Image(20000, 20000), std::invalid_argument);
    EXPECT_THROW(Image(2, 2, 8), std::invalid_argument);
    // One bit per pixel can index two colours, so a palette of three is refused.
    EXPECT_THROW(Image(2, 2, 1, std::vector<Color>(3)), std::invalid_argument);
    EXPECT_THROW(Image(2, 2, 15), std::invalid_argument);
}

TEST(ImageTest, DrawingOnAPaletteImageTakesTheNearestEntry) {
    Image img(2, 1, 4, {{0, 0, 0}, {200, 0, 0}, {0, 0, 200}, {200, 0, 0}});
    // The squared distance to {200, 0, 0} is 55² + 10² + 10² = 3225, far below that to black, and
    // entries 1 and 3 tie.
    img.setPixel(0, 0, Color{255, 10, 10});
    EXPECT_EQ(img.index(0, 0), 1);  // first of two equal entries
    EXPECT_EQ(img.pixel(0, 0), (Color{200, 0, 0}));
    img.setIndex(1, 0, 9);  // past the palette: kept, shown black
    EXPECT_EQ(img.index(1, 0), 9);
    EXPECT_EQ(img.pixel(1, 0), pixel::Black);
}

TEST(ImageTest, HalftoneConversion) {
    Image img(4, 1);
    img.setPixel(0, 0, Color{255, 0, 0});
    img.setPixel(1, 0, Color{250, 5, 3});
    img.setPixel(2, 0, Color{100, 100, 100});
    img.setPixel(3, 0, pixel::White);
    Image out = img.converted(8, pixel::HalftonePalette());
    EXPECT_EQ(out.palette().size(), 256u);
    // The expected indexes fit a cube of six levels per channel, red weighing 36, green 6 and blue
    // 1: full red is 5 * 36 = 180, white 180 + 30 + 5 = 215.
    EXPECT_EQ(out.index(0, 0), 180);
    EXPECT_EQ(out.index(1, 0), 180);
    EXPECT_EQ(out.pixel(2, 0), (Color{100, 100, 100}));  // a grey step, not the cube's 102
    EXPECT_EQ(out.index(3, 0), 215);
}

TEST(GridLineTest, EveryCellBetweenTwoCellsOnceAndConnected) {
    struct Row {
        const char* name;
        int x0, y0, x1, y1;
        size_t cells;
    } rows[] = {
        {"one cell", 3, 3, 3, 3, 1},      {"across 15 cells", 0, 0, 14, 0, 15}, {"backwards", 14, 2, 0, 2, 15},
        {"down", 5, 0, 5, 9, 10},         {"diagonal", 0, 0, 6, 6, 7},          {"shallow slope", 0, 0, 14, 3, 15},
        {"steep, negative", 2, 10, -1, -5, 16},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto cells = pixel::GridLine(r.x0, r.y0, r.x1, r.y1);
        // The count is the longer of the two distances plus one: 3 across and 15 down give 16. A
        // wrong size ends the test here, so front() and back() never meet an empty list.
        ASSERT_EQ(cells.size(), r.cells);
        EXPECT_EQ(cells.front(), std::pair(r.x0, r.y0));
        EXPECT_EQ(cells.back(), std::pair(r.x1, r.y1));
        // With that count, steps of at most one cell reach the far end only by advancing along the
        // longer axis each time, so no cell can come twice.
        for (size_t i = 1; i < cells.size(); ++i) {
            EXPECT_LE(std::abs(cells[i].first - cells[i - 1].first), 1);
            EXPECT_LE(std::abs(cells[i].second - cells[i - 1].second), 1);
            EXPECT_NE(cells[i], cells[i - 1]);
        }
    }
}
