// PixelDocument: the image being edited and its one-level undo. Every change goes
// through one of the primitives below, each recording an undo command; views read
// image() and never write it.
//
// Whole-image operations (W x H image, old = before):
//   shift up/down/left/right: by one pixel, the row or column pushed out comes back
//     in on the other side;
//   mirrorLeftRight: new(x, y) = old(W-1-x, y); mirrorTopBottom: new(x, y) = old(x, H-1-y);
//   rotate: new(x, y) = old(H-1-y, x), a quarter turn counter-clockwise on a square
//     image; the size stays, and on a non-square image the pixels whose source lies
//     outside become black.
//
//   PixelDocument doc(pixel::Image(32, 32));
//   doc.beginUndoGroup();
//   doc.floodFill(0, 0, pixel::White);
//   doc.undo();
#pragma once

#include "Image.h"
#include "UndoStack.h"

namespace quelpix {

class PixelDocument {
public:
    explicit PixelDocument(pixel::Image image = pixel::Image(32, 32)) : m_image(std::move(image)) {}

    const pixel::Image& image() const { return m_image; }
    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    pixel::Color pixel(int x, int y) const { return m_image.pixel(x, y); }

    // Open and New size: a new picture, nothing to undo.
    void reset(pixel::Image image);

    void beginUndoGroup() { m_undo.beginGroup(); }
    void undo();
    bool canUndo() const { return m_undo.canUndo(); }

    // Outside the image nothing happens.
    void setPixel(int x, int y, pixel::Color c);
    // 4-connected fill of the region of (x, y)'s colour; nothing when that colour is
    // already what c becomes. Returns the number of pixels changed; the undo record
    // holds the changed runs of rows, not each pixel.
    size_t floodFill(int x, int y, pixel::Color c);
    // Every pixel of colour from becomes to.
    size_t replaceColor(pixel::Color from, pixel::Color to);

    void shiftUp();
    void shiftDown();
    void shiftLeft();
    void shiftRight();
    void mirrorLeftRight();
    void mirrorTopBottom();
    void rotate();
    void fill(pixel::Color c);

    // The rows the last edit or undo changed (none when it changed nothing).
    RowSpan changedRows() const { return m_changedRows; }

private:
    void changed(RowSpan rows);

    template <class SourceOf>
    void remap(SourceOf sourceOf);

    pixel::Image m_image;
    UndoStack m_undo;
    RowSpan m_changedRows;
};

}  // namespace quelpix
