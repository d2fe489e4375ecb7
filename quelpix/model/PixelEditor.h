// PixelEditor: the pixel editor's state behind its window: the document, the edit
// window's scroll offsets, the current colour and tool, the modified mark, the caption
// with its one-second transient texts, and what the mouse does on the edit view and
// the preview. The window only shows this state and forwards input; it repaints when
// the listener reports a change.
//
// Edit-view coordinates are screen pixels of the zoomed view; cell (c, r) shows image
// pixel (scrollX + c, scrollY + r). The scroll offsets may be negative when the image
// is smaller than the edit window; cells that show no image pixel are black and take
// no clicks.
//
// A stroke paints every cell on the straight line between two mouse positions, so a
// fast drag leaves no gaps, and reports only the pixels it changed.
//
// Tools act as the mouse-down steps run in order: Pen paints with the current colour;
// Erase, or the right button with any tool, paints black; Paint fills, Spoit picks,
// Replace swaps one colour everywhere, each once, then the tool returns to Pen. Alt
// with any tool picks the colour. Every accepted click starts a new undo group; the
// moves of a stroke (button held, no mouse-up needed) join it.
#pragma once

#include <functional>
#include <string>

#include "EditorSettings.h"
#include "PixelDocument.h"

namespace quelpix {

enum class Tool { Pen = 0, Paint = 1, Spoit = 2, Erase = 3, Replace = 4 };

struct MouseButtons {
    bool left = false;
    bool right = false;
    bool alt = false;
};

class PixelEditor {
public:
    // Pixels: only changedArea() of the image changed (a stroke, or the rows a fill,
    // a whole-image command or Undo changed); Image: a new picture, of any size.
    enum class Change { Image, Pixels, Scroll, Caption, Modified, Tool, Color, StartTimer };
    struct Area {
        int x = 0, y = 0, width = 0, height = 0;
    };
    using Listener = std::function<void(Change)>;

    explicit PixelEditor(const ViewSettings& view = {});
    void setListener(Listener listener) { m_listener = std::move(listener); }

    const ViewSettings& view() const { return m_view; }
    const PixelDocument& document() const { return m_doc; }
    const pixel::Image& image() const { return m_doc.image(); }

    // The colour cell (column, row) of the edit view shows.
    pixel::Color cellColor(int column, int row) const;
    int scrollX() const { return m_scrollX; }
    int scrollY() const { return m_scrollY; }

    Tool tool() const { return m_tool; }
    pixel::Color curColor() const { return m_curColor; }
    bool modified() const { return m_modified; }
    bool mouseLocked() const { return m_mouseLocked; }
    const std::string& caption() const { return m_caption; }
    const std::string& curFile() const { return m_curFile; }
    const Area& changedArea() const { return m_changed; }

    // Scroll buttons: 4 image pixels within the limits; nothing when no move is possible.
    // Left and Up take a negative offset back towards 0.
    void scrollLeft();
    void scrollRight();
    void scrollUp();
    void scrollDown();
    // Dragging on the preview: its screen pixels count as image pixels.
    void previewPress(int x, int y);
    void previewMove(int x, int y, bool leftHeld);

    void setCurColor(pixel::Color c);
    void selectTool(Tool tool);

    void mouseDown(int x, int y, MouseButtons buttons);
    void mouseMove(int x, int y, MouseButtons buttons);

    void undo();
    void shiftUp();
    void shiftDown();
    void shiftLeft();
    void shiftRight();
    void mirrorLeftRight();
    void mirrorTopBottom();
    void rotate();
    void clear();

    // What the file commands need.
    void setModified(bool modified);
    // A new picture (Open): undo emptied; each way, an image smaller than the view
    // gets the offset that shows it against the bottom-right edges, a larger one keeps
    // the offset within 0 and its upper limit.
    void loadPicture(pixel::Image image, const std::string& path);
    // New: the image black at its size, offsets 0, no file; undo keeps its group and
    // the fill joins it (Undo after New brings back the picture of the last snapshot).
    void newPicture();
    // New size: a black picture of that size, undo emptied.
    void newPictureOfSize(int width, int height);
    // After a save: the file and the depth it was written in (Save256 writes 8 bits
    // whatever the image holds).
    void setCurFile(const std::string& path, int fileBits) {
        m_curFile = path;
        m_fileBits = fileBits;
    }
    // A caption shown for one second ("Saved as x.bmp"); lockMouse also ignores the edit
    // view until the timer fires (after Open).
    void showTransient(const std::string& text, bool lockMouse = false);
    void timerFired();
    // "pixmoor - " + the file-name part of the current file + the file's depth, as in
    // "pixmoor - chr01.bmp (4-bit)"; just "pixmoor - " for an unnamed image.
    std::string fileCaption() const;

private:
    struct Cell {
        int column, row;
    };
    Cell cellAt(int x, int y) const;
    bool showsImage(Cell cell) const;
    // The stroke's cells from `from` to `to` on a straight line; `from` itself only
    // when it is also `to` (the mouse-down's cell).
    void paintStroke(Cell from, Cell to);
    void wholeImage(void (PixelDocument::*op)(), bool marksModified);
    // Change::Pixels for the rows the document's last edit or undo changed.
    void reportRows();
    void markModified();
    void notify(Change c) const {
        if (m_listener) m_listener(c);
    }

    ViewSettings m_view;
    PixelDocument m_doc;
    Listener m_listener;
    int m_scrollX = 0;
    int m_scrollY = 0;
    pixel::Color m_curColor = pixel::White;
    pixel::Color m_strokeColor = pixel::White;
    Tool m_tool = Tool::Pen;
    bool m_modified = false;
    bool m_drawing = false;
    bool m_mouseLocked = false;
    Cell m_lastCell{-1, -1};
    Area m_changed;
    int m_dragX = 0;
    int m_dragY = 0;
    std::string m_caption = "pixmoor";
    std::string m_curFile;
    int m_fileBits = 24;
};

}  // namespace quelpix
