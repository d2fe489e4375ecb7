/*
 * Turns mouse, scroll and menu input into edits of a PixelDocument and reports the results through
 * notify. Mouse positions become view cells in cellAt, and adding the scroll offset to a cell
 * gives the image pixel. Edits open an undo group before they touch the document, then publish the
 * changed area in m_changed and send Change::Pixels. The offset may be negative, which places an
 * image smaller than the view against its bottom-right edges. A tool used once, such as Paint,
 * hands over to Pen after its click.
 */
#include "PixelEditor.h"

#include <algorithm>
#include <climits>
#include <filesystem>

#include "GridLine.h"

namespace quelpix {

using pixel::Color;

PixelEditor::PixelEditor(const ViewSettings& view)
    : m_view(view), m_doc(pixel::Image(view.width, view.height)) {}

// With a scroll offset of -18, column 18 shows image column 0.
Color PixelEditor::cellColor(int column, int row) const { return m_doc.pixel(column + m_scrollX, row + m_scrollY); }

PixelEditor::Cell PixelEditor::cellAt(int x, int y) const {
    // Floor division, so a position left of or above the view is never cell 0.
    auto div = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    return {div(x, m_view.dotSize), div(y, m_view.dotSize)};
}

bool PixelEditor::showsImage(Cell cell) const {
    // The cell is tested before the offset is added: scrolled by 10, cell -1 would land on image
    // column 9, inside the image but outside the view.
    return cell.column >= 0 && cell.row >= 0 && m_doc.image().contains(cell.column + m_scrollX, cell.row + m_scrollY);
}

// --- scrolling

// A negative offset (a small image kept at the bottom right) steps back towards 0, so
// Left and Up always bring the image's left and top edges into view.
void PixelEditor::scrollLeft() {
    if (m_scrollX == 0) return;
    // Steps of 4 stop at 0 from either side: 3 goes to 0, and -6 goes to -2, then 0.
    m_scrollX = m_scrollX < 0 ? std::min(m_scrollX + 4, 0) : std::max(m_scrollX - 4, 0);
    notify(Change::Scroll);
}

void PixelEditor::scrollRight() {
    // An image 64 wide in a view of 50 stops at 14, so 12 moves to 14, not 16. For an image
    // smaller than the view the limit is negative, and an offset of 0 is already past it.
    const int limit = m_doc.width() - m_view.width2;
    if (m_scrollX >= limit) return;
    m_scrollX = std::min(m_scrollX + 4, limit);
    notify(Change::Scroll);
}

void PixelEditor::scrollUp() {
    if (m_scrollY == 0) return;
    m_scrollY = m_scrollY < 0 ? std::min(m_scrollY + 4, 0) : std::max(m_scrollY - 4, 0);
    notify(Change::Scroll);
}

void PixelEditor::scrollDown() {
    const int limit = m_doc.height() - m_view.height2;
    if (m_scrollY >= limit) return;
    m_scrollY = std::min(m_scrollY + 4, limit);
    notify(Change::Scroll);
}

void PixelEditor::previewPress(int x, int y) {
    m_dragX = x;
    m_dragY = y;
}

void PixelEditor::previewMove(int x, int y, bool leftHeld) {
    if (!leftHeld) return;
    // Below 0 first, then the upper limit, so a negative upper limit wins.
    auto clamp = [](int v, int upper) { return std::min(std::max(v, 0), upper); };
    m_scrollX = clamp(m_scrollX + x - m_dragX, m_doc.width() - m_view.width2);
    m_scrollY = clamp(m_scrollY + y - m_dragY, m_doc.height() - m_view.height2);
    // The start point follows the mouse even when the offset was clamped, so turning back after
    // dragging past an edge scrolls at once.
    m_dragX = x;
    m_dragY = y;
    notify(Change::Scroll);
}

// --- colour, tools, caption

void PixelEditor::setCurColor(Color c) {
    m_curColor = c;
    notify(Change::Color);
}

void PixelEditor::selectTool(Tool tool) {
    m_tool = tool;
    switch (tool) {
    // Clearing m_drawing matters after the click: the tool is Pen by then, and the rest of the
    // same left-button drag must not draw.
    case Tool::Paint: m_drawing = false; showTransient("Paint"); break;
    case Tool::Spoit: m_drawing = false; showTransient("Spoit"); break;
    case Tool::Replace: m_drawing = false; showTransient("Replace color"); break;
    case Tool::Pen: case Tool::Erase: break;
    }
    notify(Change::Tool);
}

// The text stays until timerFired restores the file caption. With lockMouse, mouseDown and
// mouseMove do nothing until then; a later call without it does not lift the lock.
void PixelEditor::showTransient(const std::string& text, bool lockMouse) {
    m_caption = text;
    if (lockMouse) m_mouseLocked = true;
    notify(Change::Caption);
    notify(Change::StartTimer);
}

void PixelEditor::timerFired() {
    m_caption = fileCaption();
    m_mouseLocked = false;
    notify(Change::Caption);
}

std::string PixelEditor::fileCaption() const {
    const std::string name = std::filesystem::path(m_curFile).filename().string();
    if (name.empty()) return "pixmoor - ";
    // The depth tells why a paletted image paints a colour other than the one chosen.
    return "pixmoor - " + name + " (" + std::to_string(m_fileBits) + "-bit)";
}

void PixelEditor::setModified(bool modified) {
    // Listeners hear only of real changes, so repeated edits of a modified picture send nothing.
    if (m_modified == modified) return;
    m_modified = modified;
    notify(Change::Modified);
}

void PixelEditor::markModified() { setModified(true); }

// --- the mouse on the edit view

void PixelEditor::paintStroke(Cell from, Cell to) {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    const auto line = pixel::GridLine(from.column, from.row, to.column, to.row);
    // The first cell of a longer line was handled by the stroke before, so it is skipped; a press
    // passes the same cell twice and starts at 0.
    for (size_t i = line.size() > 1 ? 1 : 0; i < line.size(); ++i) {
        const int x = line[i].first + m_scrollX, y = line[i].second + m_scrollY;
        if (!m_doc.image().contains(x, y)) continue;
        m_doc.setPixel(x, y, m_strokeColor);
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
    // Kept even when the stroke lies wholly outside the image, so a drag that comes back in
    // continues from where the mouse was.
    m_lastCell = to;
    // The bounds still hold their starting values, so no pixel was inside the image.
    if (left > right) return;
    m_changed = {left, top, right - left + 1, bottom - top + 1};
    notify(Change::Pixels);
}

void PixelEditor::mouseDown(int x, int y, MouseButtons buttons) {
    const Cell cell = cellAt(x, y);
    // Cells around a small image show no pixel: clicks there would reach outside it.
    if (m_mouseLocked || !showsImage(cell)) return;
    m_doc.beginUndoGroup();
    const int px = cell.column + m_scrollX, py = cell.row + m_scrollY;
    if (!buttons.alt) {
        markModified();
        if (m_tool == Tool::Pen) {
            m_drawing = true;
            m_strokeColor = m_curColor;
            paintStroke(cell, cell);
        }
        // Placed after the Pen branch so that the right button has the last word: m_strokeColor
        // ends up black, and the drag goes on in black.
        if (m_tool == Tool::Erase || buttons.right) {
            m_drawing = true;
            m_strokeColor = pixel::Black;
            paintStroke(cell, cell);
        }
        if (m_tool == Tool::Paint) {
            m_doc.floodFill(px, py, m_curColor);
            reportRows();
            selectTool(Tool::Pen);
        }
    }
    if (m_tool == Tool::Spoit || buttons.alt) {
        setCurColor(m_doc.pixel(px, py));
        selectTool(Tool::Pen);
    }
    // An Alt click has already switched the tool to Pen above, so with Replace selected it picks
    // the colour and replaces nothing.
    if (m_tool == Tool::Replace) {
        m_doc.replaceColor(m_doc.pixel(px, py), m_curColor);
        reportRows();
        selectTool(Tool::Pen);
    }
}

void PixelEditor::mouseMove(int x, int y, MouseButtons buttons) {
    if (m_mouseLocked || (m_tool != Tool::Pen && m_tool != Tool::Erase)) return;
    if (!m_drawing || !(buttons.left || buttons.right)) return;
    const Cell cell = cellAt(x, y);
    // Movement within one cell would only paint the same pixel again.
    if (cell.column == m_lastCell.column && cell.row == m_lastCell.row) return;
    paintStroke(m_lastCell, cell);
}

// --- whole-image commands

void PixelEditor::wholeImage(void (PixelDocument::*op)(), bool marksModified) {
    m_doc.beginUndoGroup();
    if (marksModified) markModified();
    (m_doc.*op)();
    reportRows();
}

void PixelEditor::undo() {
    m_doc.undo();
    reportRows();
}

// The document knows only which rows changed, so the area spans the full width: rows 3 and 4 of an
// image 32 wide give {0, 3, 32, 2}. An edit that changed nothing sends nothing.
void PixelEditor::reportRows() {
    const RowSpan rows = m_doc.changedRows();
    if (rows.empty()) return;
    m_changed = {0, rows.top, m_doc.width(), rows.count};
    notify(Change::Pixels);
}

void PixelEditor::shiftUp() { wholeImage(&PixelDocument::shiftUp, true); }
void PixelEditor::shiftDown() { wholeImage(&PixelDocument::shiftDown, true); }
void PixelEditor::shiftLeft() { wholeImage(&PixelDocument::shiftLeft, true); }
void PixelEditor::shiftRight() { wholeImage(&PixelDocument::shiftRight, true); }
void PixelEditor::mirrorLeftRight() { wholeImage(&PixelDocument::mirrorLeftRight, true); }
void PixelEditor::mirrorTopBottom() { wholeImage(&PixelDocument::mirrorTopBottom, true); }
void PixelEditor::rotate() { wholeImage(&PixelDocument::rotate, true); }

void PixelEditor::clear() {
    m_doc.beginUndoGroup();
    m_doc.fill(pixel::Black);
    reportRows();
}

// --- new pictures

void PixelEditor::loadPicture(pixel::Image image, const std::string& path) {
    setModified(false);
    m_doc.reset(std::move(image));
    // Each way, a picture is placed by its own size: one smaller than the view shows
    // against the view's bottom-right edges, whatever offset an even smaller one left
    // (which would show only its top-left corner); a larger one keeps the offset within
    // its limits, never a negative one.
    auto fit = [](int offset, int imageSide, int viewSide) {
        // Image 32 in view 50 gives -18. Image 100 in view 50 turns an offset of 70 into 50 and
        // -18 into 0. The first case also keeps clamp's upper bound from falling below its lower
        // one.
        return imageSide < viewSide ? imageSide - viewSide : std::clamp(offset, 0, imageSide - viewSide);
    };
    m_scrollX = fit(m_scrollX, m_doc.width(), m_view.width2);
    m_scrollY = fit(m_scrollY, m_doc.height(), m_view.height2);
    m_curFile = path;
    // Set before fileCaption runs, which puts this depth in the caption.
    m_fileBits = m_doc.image().bitsPerPixel();
    m_caption = fileCaption();
    notify(Change::Caption);
    notify(Change::Image);
}

// Blackens the image at its present size; newPictureOfSize gets another size by resetting the
// document first. Change::Image goes out last, when offset, caption and modified flag already
// belong to the new picture.
void PixelEditor::newPicture() {
    m_doc.fill(pixel::Black);
    m_curFile.clear();
    m_caption = "pixmoor";
    m_scrollX = m_scrollY = 0;
    setModified(false);
    notify(Change::Caption);
    notify(Change::Image);
}

void PixelEditor::newPictureOfSize(int width, int height) {
    m_doc.reset(pixel::Image(width, height));
    newPicture();
}

}  // namespace quelpix
