#include <gtest/gtest.h>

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

TEST(PixelDocumentTest, FloodFillOfALargeImageFinishes) {
    PixelDocument doc(Image(1024, 1024));
    EXPECT_EQ(doc.floodFill(512, 512, pixel::White), 1024u * 1024u);
    doc.undo();
    EXPECT_EQ(doc.image(), Image(1024, 1024));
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
