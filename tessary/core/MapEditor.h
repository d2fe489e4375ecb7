// MapEditor: what the mouse and the keys do to a screen map, without a window.
//
// The window shows one picture: the strip (one row of the character sheet, 37 pixels
// high) on top, the view (viewWidth x viewHeight cells of the map) below it. The
// editor takes positions in that picture's pixels and tells the window, through
// Effects, what to redraw and what to ask the user.
//
// The view's bounds are exclusive on all four sides: x = 0 and y = 37 (the first
// pixel row of the view) hit nothing, as the original window did; strip clicks count
// for 0 < x < 592.
//
// The current code is palRow * 16 + palCol. A left click stamps it, Shift+click or a
// click after Spoit picks the cell's code (and puts "x,y" on the clipboard), a click
// in Text mode asks for text to stamp, right and middle clicks erase. A drag stamps
// (left button) or erases (right) every cell on the straight line between two mouse
// positions, so a fast drag leaves no gaps. Every change of a cell marks the map
// modified (ScreenMap does it), drags included.
//
//   tessary::ScreenMap map(32, 24);
//   tessary::MapEditor ed(map, 16, 15);
//   auto fx = ed.mouseDown(40, 80, tessary::MouseButton::Left, false);
//   // map.cell(1, 1) == 1, fx.cells == {{1, 1}}
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ScreenMap.h"

namespace tessary {

enum class MouseButton { Left, Right, Middle };
enum class EditorKey { Esc, Left, Up, Right, Down, Insert, Delete, M, N };

struct CellPos {
    int x = 0;
    int y = 0;
    friend bool operator==(CellPos, CellPos) = default;
};
inline std::ostream& operator<<(std::ostream& os, CellPos p) { return os << "(" << p.x << "," << p.y << ")"; }

// Where a pixel of the window's picture lies.
struct Hit {
    enum Kind { None, Strip, View } kind = None;
    int column = 0;  // strip cell, or view column
    int row = 0;     // view row
    friend bool operator==(const Hit&, const Hit&) = default;
};

struct Effects {
    bool redrawMap = false;    // the whole view (and the strip)
    bool redrawStrip = false;  // the strip and the status
    std::vector<CellPos> cells;  // map cells to redraw alone: glyph, or background for 0
    std::optional<std::string> clipboard;
    bool askText = false;  // show the text dialog, then call stampText
    bool close = false;    // Esc
};

class MapEditor {
public:
    static constexpr int StripCells = 16;

    MapEditor(ScreenMap& map, int viewWidth, int viewHeight);

    ScreenMap& map() { return m_map; }
    const ScreenMap& map() const { return m_map; }
    int viewWidth() const { return m_viewWidth; }
    int viewHeight() const { return m_viewHeight; }
    int viewX() const { return m_viewX; }
    int viewY() const { return m_viewY; }
    int palRow() const { return m_palRow; }
    int palCol() const { return m_palCol; }
    uint8_t currentCode() const { return uint8_t(m_palRow * 16 + m_palCol); }
    int cursorX() const { return m_cursorX; }
    int cursorY() const { return m_cursorY; }
    bool spoitMode() const { return m_spoitMode; }
    bool textMode() const { return m_textMode; }

    void armSpoit() { m_spoitMode = true; }
    void armText() { m_textMode = true; }
    void setPalette(int row, int col);
    // Back to the top-left of the map, as after opening a file.
    void resetView() { m_viewX = m_viewY = 0; }

    Hit hitTest(int x, int y) const;
    Effects mouseDown(int x, int y, MouseButton button, bool shift);
    Effects mouseMove(int x, int y, bool leftHeld, bool rightHeld);
    Effects key(EditorKey k);
    // The text dialog's answer, as bytes (Shift_JIS), written from the cursor cell.
    Effects stampText(const std::string& bytes);
    Effects clear();
    Effects fill();

    // "12:7(0:0) c:33": cursor, view origin, current code.
    std::string status() const;

private:
    CellPos mapCellOf(const Hit& h) const { return {m_viewX + h.column, m_viewY + h.row}; }

    ScreenMap& m_map;
    int m_viewWidth;
    int m_viewHeight;
    int m_viewX = 0;
    int m_viewY = 0;
    int m_palRow = 0;
    int m_palCol = 1;
    int m_cursorX = 0;
    int m_cursorY = 0;
    bool m_spoitMode = false;
    bool m_textMode = false;
    // The last position of a drag and the buttons held there.
    struct Drag {
        CellPos from;
        bool left, right;
    };
    std::optional<Drag> m_drag;
};

}  // namespace tessary
