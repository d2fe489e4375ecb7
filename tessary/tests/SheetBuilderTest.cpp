/*
 * Checks how a run of bitmaps becomes cells on a sheet. PlacementCells turns a start cell and a
 * count into positions, ScaleToCell stretches a picture to one cell, and SheetBuilder::place reads
 * the files through the reader it is given and paints them. Passing the reader in lets two tests
 * count reads without touching the disk. Placing marks the builder unsaved, and markSaved clears
 * that.
 */
#include "SheetBuilder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "Bmp.h"
#include "FileSeries.h"

namespace tessary {
namespace {

pixel::Image Solid(int w, int h, pixel::Color c) {
    pixel::Image img(w, h);
    img.fill(c);
    return img;
}

// Red rises and green falls with i, from 40 and 200 at 0 to 200 and 80 at 4, so each file has its
// own colour. Keep i at 5 or below: 6 would give red 280, which wraps to 24.
pixel::Color Shade(size_t i) { return {uint8_t(40 * (i + 1)), uint8_t(200 - 30 * i), 7}; }

TEST(SheetBuilderTest, PlacementWrapsAfterColumn15AndDropsCellsPastTheSheet) {
    struct Row {
        const char* name;
        CellPos start;
        size_t count;
        int sheetW, sheetH;
        std::vector<Placement> want;
    };
    const Row rows[] = {
        {"wraps after column 15", {14, 2}, 5, 592, 592,
         {{0, {14, 2}}, {1, {15, 2}}, {2, {0, 3}}, {3, {1, 3}}, {4, {2, 3}}}},
        {"past the last row is dropped", {15, 15}, 3, 592, 592, {{0, {15, 15}}}},
        {"a short sheet ends sooner", {14, 1}, 40, 592, 74, {{0, {14, 1}}, {1, {15, 1}}}},
        {"a narrow sheet drops its missing columns", {0, 0}, 4, 74, 592, {{0, {0, 0}}, {1, {1, 0}}}},
        {"a cell cut by the edge still counts", {1, 0}, 1, 40, 40, {{0, {1, 0}}}},
        {"nothing to place", {3, 3}, 0, 592, 592, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The 74-pixel height holds two rows of 37, so 40 pictures from 14, 1 leave just two
        // placed. In the 40 x 40 sheet, column 1 starts at 37 and so still counts. Missing columns
        // use up their pictures instead of passing them to the next row.
        EXPECT_EQ(PlacementCells(r.start, r.count, r.sheetW, r.sheetH), r.want);
    }
}

TEST(SheetBuilderTest, SmallBitmapFillsTheWholeCell) {
    pixel::Image src = Solid(8, 8, pixel::Black);
    src.setPixel(7, 7, pixel::White);
    src.setPixel(0, 0, pixel::Color{255, 0, 0});
    pixel::Image cell = ScaleToCell(src);
    EXPECT_EQ(cell.width(), CellSize);
    EXPECT_EQ(cell.height(), CellSize);
    EXPECT_EQ(cell.pixel(0, 0), (pixel::Color{255, 0, 0}));
    // Each source pixel covers 37 / 8, about 4.6, cell pixels: 0 to 4 show source pixel 0, and 33
    // to 36 show source pixel 7.
    EXPECT_EQ(cell.pixel(4, 4), (pixel::Color{255, 0, 0}));
    EXPECT_EQ(cell.pixel(36, 36), pixel::White);
    EXPECT_EQ(cell.pixel(33, 33), pixel::White);
    EXPECT_EQ(cell.pixel(20, 20), pixel::Black);
}

TEST(SheetBuilderTest, SeriesFromDiskIsPlacedCellAfterCell) {
    auto dir = std::filesystem::temp_directory_path() / ("tessary_series_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (size_t i = 0; i < 5; ++i)
        pixel::WriteBmp(dir / ("chr0" + std::to_string(i + 1) + ".bmp"), Solid(8, 8, Shade(i)));
    pixel::WriteBmp(dir / "a.bmp", Solid(8, 8, pixel::White));

    // Any member picks out the whole series: chr03 brings back all five names in number order,
    // which the shades below rely on, and a.bmp stays out.
    auto names = pixel::ListSeries(dir, "chr03.bmp");
    ASSERT_EQ(names.size(), 5u);
    std::vector<std::filesystem::path> files;
    for (auto& n : names) files.push_back(dir / n);

    SheetBuilder b;
    EXPECT_FALSE(b.unsaved());
    EXPECT_EQ(b.place({14, 2}, files, pixel::ReadBmp), 5u);
    EXPECT_TRUE(b.unsaved());
    const CellPos cells[] = {{14, 2}, {15, 2}, {0, 3}, {1, 3}, {2, 3}};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        int x = cells[i].x * CellSize, y = cells[i].y * CellSize;
        EXPECT_EQ(b.sheet().pixel(x, y), Shade(i));
        // 36 is the last pixel of a cell, so both corners together show the picture was stretched
        // across it.
        EXPECT_EQ(b.sheet().pixel(x + 36, y + 36), Shade(i));
    }
    // The cells just before the first placement and just after the last must stay untouched.
    EXPECT_EQ(b.sheet().pixel(13 * CellSize + 36, 2 * CellSize), pixel::Black);
    EXPECT_EQ(b.sheet().pixel(3 * CellSize, 3 * CellSize), pixel::Black);
    EXPECT_EQ(b.preview().pixel(0, 0), Shade(4));

    pixel::WriteBmp(dir / "sheet.bmp", b.sheet());
    b.markSaved();
    EXPECT_FALSE(b.unsaved());
    EXPECT_EQ(pixel::ReadBmp(dir / "sheet.bmp"), b.sheet());
    std::filesystem::remove_all(dir);
}

TEST(SheetBuilderTest, AnUnreadableFileStopsPlacingAndKeepsEarlierCells) {
    SheetBuilder b;
    int reads = 0;
    auto reader = [&](const std::filesystem::path& p) {
        ++reads;
        if (p == "bad.bmp") throw std::runtime_error("bad.bmp: not a bitmap");
        return Solid(4, 4, pixel::White);
    };
    EXPECT_THROW(b.place({0, 0}, {"good.bmp", "bad.bmp", "late.bmp"}, reader), std::runtime_error);
    // The throw ends the run before late.bmp is read, while good.bmp is already painted, so the
    // sheet still counts as unsaved.
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(b.sheet().pixel(0, 0), pixel::White);
    EXPECT_EQ(b.sheet().pixel(CellSize, 0), pixel::Black);
    EXPECT_TRUE(b.unsaved());
}

TEST(SheetBuilderTest, CellsPastTheSheetAreNotRead) {
    SheetBuilder b;
    int reads = 0;
    auto reader = [&](const std::filesystem::path&) {
        ++reads;
        return Solid(4, 4, pixel::White);
    };
    // 15, 15 is the last cell of the sheet, so one picture fits and the other two must not cost a
    // read.
    EXPECT_EQ(b.place({15, 15}, {"1.bmp", "2.bmp", "3.bmp"}, reader), 1u);
    EXPECT_EQ(reads, 1);
}

TEST(SheetBuilderTest, CanvasIsTheTopLeftOfTheSheetOnBlack) {
    pixel::Image small = Solid(100, 50, pixel::White);
    pixel::Image c = SheetCanvasFrom(small);
    EXPECT_EQ(c.width(), SheetSide);
    EXPECT_EQ(c.pixel(99, 49), pixel::White);
    EXPECT_EQ(c.pixel(100, 0), pixel::Black);
    EXPECT_EQ(c.pixel(0, 50), pixel::Black);
}

}  // namespace
}  // namespace tessary
