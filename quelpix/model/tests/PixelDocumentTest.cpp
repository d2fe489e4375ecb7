#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PixelDocument.h"

using pixel::Color;
using pixel::Image;
using quelpix::PixelDocument;

namespace {

// Every pixel a different colour, so any misplaced pixel shows.
Image Numbered(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, Color{uint8_t(x), uint8_t(y), 7});
    return img;
}

}  // namespace

TEST(PixelDocumentTest, ShiftsAreUndoneByTheirOpposites) {
    struct Row {
        const char* name;
        void (PixelDocument::*op)();
        void (PixelDocument::*inverse)();
    };
    const Row rows[] = {
        {"up, down", &PixelDocument::shiftUp, &PixelDocument::shiftDown},
        {"down, up", &PixelDocument::shiftDown, &PixelDocument::shiftUp},
        {"left, right", &PixelDocument::shiftLeft, &PixelDocument::shiftRight},
        {"right, left", &PixelDocument::shiftRight, &PixelDocument::shiftLeft},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        PixelDocument doc(Numbered(5, 3));
        (doc.*r.op)();
        EXPECT_NE(doc.image(), Numbered(5, 3));
        (doc.*r.inverse)();
        EXPECT_EQ(doc.image(), Numbered(5, 3));
    }
}

TEST(PixelDocumentTest, ShiftWrapsTheEdgeAround) {
    PixelDocument doc(Numbered(4, 3));
    doc.shiftUp();
    EXPECT_EQ(doc.pixel(1, 0), (Color{1, 1, 7}));
    EXPECT_EQ(doc.pixel(1, 2), (Color{1, 0, 7}));  // old top row at the bottom
    doc.shiftRight();
    EXPECT_EQ(doc.pixel(0, 0), (Color{3, 1, 7}));  // old last column first
}

TEST(PixelDocumentTest, FourRotationsOfASquareAreTheIdentity) {
    PixelDocument doc(Numbered(6, 6));
    doc.rotate();
    EXPECT_EQ(doc.pixel(0, 0), (Color{5, 0, 7}));  // top-right corner moved to the top left
    for (int i = 0; i < 3; ++i) doc.rotate();
    EXPECT_EQ(doc.image(), Numbered(6, 6));
}

TEST(PixelDocumentTest, RotateOfANonSquareImageStaysInside) {
    for (auto [w, h] : {std::pair{8, 3}, std::pair{3, 8}, std::pair{1, 5}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        PixelDocument doc(Numbered(w, h));
        doc.rotate();
        EXPECT_EQ(doc.width(), w);
        EXPECT_EQ(doc.height(), h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sx = h - 1 - y, sy = x;
                Color want = sx < w && sy < h ? Color{uint8_t(sx), uint8_t(sy), 7} : pixel::Black;
                EXPECT_EQ(doc.pixel(x, y), want) << x << "," << y;
            }
    }
}

TEST(PixelDocumentTest, MirrorTopBottomOf16x8SwapsRowPairs) {
    PixelDocument doc(Numbered(16, 8));
    doc.mirrorTopBottom();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(doc.pixel(x, y), (Color{uint8_t(x), uint8_t(7 - y), 7}));
    doc.mirrorLeftRight();
    EXPECT_EQ(doc.pixel(0, 0), (Color{15, 7, 7}));
}

TEST(PixelDocumentTest, FloodFillIsFourConnected) {
    // A diagonal wall of white: the fill from the top left stays on its side.
    Image img(4, 4);
    for (int i = 0; i < 4; ++i) img.setPixel(3 - i, i, pixel::White);
    PixelDocument doc(img);
    EXPECT_EQ(doc.floodFill(0, 0, Color{9, 9, 9}), 6u);
    EXPECT_EQ(doc.pixel(3, 3), pixel::Black);
    EXPECT_EQ(doc.pixel(2, 2), pixel::Black);
    EXPECT_EQ(doc.pixel(2, 0), (Color{9, 9, 9}));
}

TEST(PixelDocumentTest, FloodFillWithTheSameColourDoesNothing) {
    PixelDocument doc(Image(3, 3));
    doc.beginUndoGroup();
    EXPECT_EQ(doc.floodFill(1, 1, pixel::Black), 0u);
    EXPECT_EQ(doc.floodFill(-1, 7, pixel::White), 0u);
    // On a palette image two entries of one colour must not refill each other for ever.
    PixelDocument pal(Image(3, 3, 8, {pixel::Black, pixel::White, pixel::White}));
    pal.setPixel(0, 0, pixel::White);
    EXPECT_EQ(pal.floodFill(0, 0, pixel::White), 0u);
}

TEST(PixelDocumentTest, EveryDrawingEditMakesItsPixelsOpaqueAndUndoBringsTheirAlphaBack) {
    // A picture of transparent black with one opaque black pixel at (0, 0): every edit
    // below paints black, the colour the transparent pixels already show, so only
    // their alpha tells whether the edit reached them. A bit under no mask stays as
    // it was.
    struct Form {
        const char* name;
        int bits;
        pixel::ChannelMasks masks;
        uint32_t spare;  // a bit under no mask, set in every pixel
    } forms[] = {
        {"A8R8G8B8", 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 0},
        {"A1R5G5B5", 16, {0x7C00, 0x03E0, 0x001F, 0x8000}, 0},
        {"A3R4G4B4 with a spare bit", 16, {0x0F00, 0x00F0, 0x000F, 0x7000}, 0x8000},
    };
    struct Edit {
        const char* name;
        size_t opaque;  // pixels opaque afterwards, of 9
        void (*run)(PixelDocument&);
    } edits[] = {
        {"pen", 2, [](PixelDocument& d) { d.setPixel(2, 2, pixel::Black); }},
        {"fill of the same colour", 9, [](PixelDocument& d) { d.floodFill(1, 1, pixel::Black); }},
        {"replace", 9, [](PixelDocument& d) { d.replaceColor(pixel::Black, pixel::Black); }},
        {"clear", 9, [](PixelDocument& d) { d.fill(pixel::Black); }},
    };
    for (const Form& f : forms) {
        Image img(3, 3, f.bits, f.masks);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) img.setRaw(x, y, f.spare);
        img.setRaw(0, 0, f.spare | f.masks.alpha);
        ASSERT_TRUE(img.hasAlpha());
        for (const Edit& e : edits) {
            SCOPED_TRACE(std::string(f.name) + ", " + e.name);
            PixelDocument doc(img);
            doc.beginUndoGroup();
            e.run(doc);
            size_t opaque = 0;
            for (Image::Raw v : doc.image().rawPixels()) {
                opaque += doc.image().alphaOf(v) == 255;
                EXPECT_EQ(v & f.spare, f.spare);
                EXPECT_EQ(doc.image().colorOf(v), pixel::Black);
            }
            EXPECT_EQ(opaque, e.opaque);
            doc.undo();
            EXPECT_EQ(doc.image(), img);
        }
    }
    // An opaque picture filled with its own colour changes nothing and records nothing.
    Image opaque(3, 3, 32, pixel::ChannelMasks{0xFF0000, 0xFF00, 0xFF, 0xFF000000});
    opaque.fill(pixel::Black);
    PixelDocument doc(opaque);
    doc.beginUndoGroup();
    EXPECT_EQ(doc.floodFill(1, 1, pixel::Black), 0u);
    EXPECT_FALSE(doc.canUndo());
}

TEST(PixelDocumentTest, FloodFillOfALargeImageFinishes) {
    PixelDocument doc(Image(1024, 1024));
    EXPECT_EQ(doc.floodFill(512, 512, pixel::White), 1024u * 1024u);
    doc.undo();
    EXPECT_EQ(doc.image(), Image(1024, 1024));
}

TEST(PixelDocumentTest, FloodFillMatchesAPixelByPixelFillAndUndoRestoresEveryStoredValue) {
    // A maze of two colours, where runs of rows join and part in every way, filled
    // from a corner; the region is what a plain four-neighbour search reaches.
    auto maze = [](Image img, Color wall, Color floor) {
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, ((x * 7 + y * 13) % 5 == 1 || (x % 6 == 3 && y % 4)) ? wall : floor);
        return img;
    };
    auto reference = [](Image img, int sx, int sy, Color c) {
        const Color target = img.pixel(sx, sy);
        std::vector<std::pair<int, int>> todo{{sx, sy}};
        while (!todo.empty()) {
            auto [x, y] = todo.back();
            todo.pop_back();
            if (!img.contains(x, y) || img.pixel(x, y) != target) continue;
            img.setPixel(x, y, c);
            todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
        }
        return img;
    };
    const Color wall{200, 0, 0}, floor{0, 0, 0}, paint{0, 90, 200};
    Image fourth = maze(Image(37, 29, 32), wall, floor);
    for (int y = 0; y < fourth.height(); ++y)
        for (int x = 0; x < fourth.width(); ++x) fourth.setRaw(x, y, fourth.raw(x, y) | uint32_t(x * y % 251) << 24);
    // Entries 0 and 2 are both black: both belong to the region and come back as they were.
    Image paletted = maze(Image(41, 23, 8, {floor, wall, floor, paint}), wall, floor);
    for (int x = 0; x < paletted.width(); x += 2)
        if (paletted.index(x, 5) == 0) paletted.setIndex(x, 5, 2);
    struct Row {
        const char* name;
        Image image;
        int x, y;
    } rows[] = {
        {"24-bit maze from the top left", maze(Image(53, 31), wall, floor), 0, 0},
        {"24-bit maze from the middle", maze(Image(53, 31), wall, floor), 27, 16},
        {"32-bit pixels keep their fourth bytes", fourth, 1, 0},
        {"palette entries of one colour", paletted, 1, 0},
        {"a single row", maze(Image(64, 1), wall, floor), 1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_EQ(r.image.pixel(r.x, r.y), floor);
        PixelDocument doc(r.image);
        doc.beginUndoGroup();
        const Image want = reference(r.image, r.x, r.y, paint);
        size_t changed = 0;
        for (size_t i = 0; i < want.rawPixels().size(); ++i) changed += want.rawPixels()[i] != r.image.rawPixels()[i];
        EXPECT_EQ(doc.floodFill(r.x, r.y, paint), changed);
        EXPECT_EQ(doc.image(), want);
        doc.undo();
        EXPECT_EQ(doc.image(), r.image);
    }
}

TEST(PixelDocumentTest, FillRecordOfAUniformAreaTakesABitAPixel) {
    // A uniform area, and teeth whose every pixel differs from the one before: one
    // run of values a pixel, the worst case.
    struct Row {
        const char* name;
        Image image;
        size_t maxBytes;
    } rows[] = {
        {"uniform 1024 x 1024", Image(1024, 1024), 1024 * 1024 / 8 + 1024},
        {"teeth of alternating values", Image(1024, 64, 32), 2 * 2 * 1024 * 64 * 8 + 1024 * 64 / 8 + 1024},
    };
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 1024; ++x) rows[1].image.setRaw(x, y, uint32_t(x % 2) << 24);
    for (Row& r : rows) {
        SCOPED_TRACE(r.name);
        Image img = r.image;
        const size_t words = quelpix::FillRegionCommand::wordsPerRow(img.width());
        quelpix::FillRegionCommand record(0, std::vector<uint64_t>(words * size_t(img.height()), ~uint64_t(0)));
        record.fill(img, pixel::White.colorRef());
        EXPECT_EQ(img.pixel(img.width() - 1, img.height() - 1), pixel::White);
        EXPECT_LE(record.bytes(), r.maxBytes);
        record.undo(img);
        EXPECT_EQ(img, r.image);
        record.redo(img);
        EXPECT_EQ(img.pixel(0, 0), pixel::White);
    }
}

TEST(PixelDocumentTest, UndoReturnsToTheLastGroupStartOnce) {
    PixelDocument doc(Image(3, 1));
    doc.beginUndoGroup();
    doc.setPixel(0, 0, pixel::White);
    doc.beginUndoGroup();
    doc.setPixel(1, 0, pixel::White);
    doc.setPixel(2, 0, pixel::White);  // the same stroke
    doc.undo();
    EXPECT_EQ(doc.pixel(0, 0), pixel::White);
    EXPECT_EQ(doc.pixel(1, 0), pixel::Black);
    EXPECT_EQ(doc.pixel(2, 0), pixel::Black);
    doc.undo();
    EXPECT_EQ(doc.pixel(0, 0), pixel::White);
    doc.setPixel(1, 0, pixel::White);  // still no new group: undo goes back to the same point
    doc.undo();
    EXPECT_EQ(doc.pixel(1, 0), pixel::Black);
}

TEST(PixelDocumentTest, ReplaceColorIsExact) {
    Image img(3, 1);
    img.setPixel(0, 0, Color{1, 2, 3});
    img.setPixel(1, 0, Color{1, 2, 4});
    PixelDocument doc(img);
    EXPECT_EQ(doc.replaceColor(Color{1, 2, 3}, pixel::White), 1u);
    EXPECT_EQ(doc.pixel(1, 0), (Color{1, 2, 4}));
    EXPECT_EQ(doc.replaceColor(pixel::White, pixel::White), 0u);
}
