/*
 * Turns mouse positions and keys into changes of the map, the palette choice and the view origin.
 * Mouse input goes through hitTest, then mapCellOf adds the view origin to get a map cell, and the
 * returned Effects tell what to redraw. The cursor set by the mouse is where stampText later
 * writes, and m_drag carries one position to the next so that mouseMove can join them.
 */
#include "MapEditor.h"

#include <algorithm>

#include "GridLine.h"

namespace tessary {

// The view never exceeds the map, so the scroll limits in key stay at 0 or above.
MapEditor::MapEditor(ScreenMap& map, int viewWidth, int viewHeight)
    : m_map(map),
      m_viewWidth(std::clamp(viewWidth, 1, map.width())),
      m_viewHeight(std::clamp(viewHeight, 1, map.height())) {}

void MapEditor::setPalette(int row, int col) {
    m_palRow = std::clamp(row, 0, 15);
    m_palCol = std::clamp(col, 0, 15);
}

Hit MapEditor::hitTest(int x, int y) const {
    if (y >= 0 && y < CellSize) {
        if (x > 0 && x < StripCells * CellSize) return {Hit::Strip, x / CellSize, 0};
        return {};
    }
    // The strip takes the first 37 pixel rows, hence the minus 1: (100, 120) gives column 2 and
    // row 3 - 1 = 2.
    if (x > 0 && x < m_viewWidth * CellSize && y > CellSize && y < (m_viewHeight + 1) * CellSize)
        return {Hit::View, x / CellSize, y / CellSize - 1};
    return {};
}

Effects MapEditor::mouseDown(int x, int y, MouseButton button, bool shift) {
    Effects fx;
    Hit h = hitTest(x, y);
    m_drag.reset();
    if (h.kind == Hit::Strip) {
        m_palCol = h.column;
        fx.redrawStrip = true;
        return fx;
    }
    if (h.kind != Hit::View) return fx;
    CellPos c = mapCellOf(h);
    // Middle is stored with both flags false, so no move with left or right held continues its
    // drag.
    m_drag = Drag{c, button == MouseButton::Left, button == MouseButton::Right};
    if (button != MouseButton::Left) {
        if (m_map.setCell(c.x, c.y, 0)) fx.cells.push_back(c);
        return fx;
    }
    m_cursorX = c.x;
    m_cursorY = c.y;
    // Text wins over Shift and Spoit; an armed Spoit stays armed for a later left click.
    if (m_textMode) {
        m_textMode = false;
        fx.askText = true;
    } else if (!shift && !m_spoitMode) {
        if (m_map.setCell(c.x, c.y, currentCode())) fx.cells.push_back(c);
    } else {
        m_spoitMode = false;
        uint8_t v = m_map.cell(c.x, c.y);
        // Code 0x41 gives column 1 and row 4, the reverse of currentCode.
        m_palCol = v & 15;
        m_palRow = v >> 4;
        fx.redrawStrip = true;
        fx.clipboard = std::to_string(c.x) + "," + std::to_string(c.y);
    }
    return fx;
}

Effects MapEditor::mouseMove(int x, int y, bool leftHeld, bool rightHeld) {
    Effects fx;
    Hit h = hitTest(x, y);
    // Leaving the view ends the drag, so coming back starts at the cell entered instead of drawing
    // a line from the exit.
    if (h.kind != Hit::View || !(leftHeld || rightHeld)) m_drag.reset();
    if (h.kind != Hit::View) return fx;
    CellPos c = mapCellOf(h);
    // The cursor follows moves without a button as well, and with it the place where stampText
    // writes.
    m_cursorX = c.x;
    m_cursorY = c.y;
    if (!(leftHeld || rightHeld)) return fx;
    // Every cell on the way from the last position: a fast drag reports positions
    // several cells apart. Other buttons than before mean a new drag.
    const bool sameDrag = m_drag && m_drag->left == leftHeld && m_drag->right == rightHeld;
    const CellPos from = sameDrag ? m_drag->from : c;
    for (auto [cx, cy] : pixel::GridLine(from.x, from.y, c.x, c.y)) {
        if (leftHeld && m_map.cell(cx, cy) != currentCode()) {
            m_map.setCell(cx, cy, currentCode());
            fx.cells.push_back({cx, cy});
        } else if (!leftHeld && rightHeld && m_map.cell(cx, cy) != 0) {
            m_map.setCell(cx, cy, 0);
            fx.cells.push_back({cx, cy});
        }
    }
    m_drag = Drag{c, leftHeld, rightHeld};
    return fx;
}

Effects MapEditor::key(EditorKey k) {
    Effects fx;
    switch (k) {
    case EditorKey::Esc: fx.close = true; return fx;
    case EditorKey::Left: if (m_viewX > 0) --m_viewX; break;
    case EditorKey::Up: if (m_viewY > 0) --m_viewY; break;
    case EditorKey::Right: if (m_viewX < m_map.width() - m_viewWidth) ++m_viewX; break;
    case EditorKey::Down: if (m_viewY < m_map.height() - m_viewHeight) ++m_viewY; break;
    case EditorKey::Insert: if (m_palRow > 0) --m_palRow; fx.redrawStrip = true; return fx;
    case EditorKey::Delete: if (m_palRow < 15) ++m_palRow; fx.redrawStrip = true; return fx;
    case EditorKey::M: if (m_palCol < 15) ++m_palCol; fx.redrawStrip = true; return fx;
    case EditorKey::N: if (m_palCol > 0) --m_palCol; fx.redrawStrip = true; return fx;
    }
    // Only the scroll keys get here, and they redraw even when the view is already at the edge.
    fx.redrawMap = true;
    return fx;
}

Effects MapEditor::stampText(const std::string& bytes) {
    m_map.stamp(m_cursorX, m_cursorY, bytes);
    Effects fx;
    fx.redrawMap = true;
    return fx;
}

Effects MapEditor::clear() {
    m_map.fill(0);
    Effects fx;
    fx.redrawMap = true;
    return fx;
}

Effects MapEditor::fill() {
    m_map.fill(currentCode());
    Effects fx;
    fx.redrawMap = true;
    return fx;
}

std::string MapEditor::status() const {
    return std::to_string(m_cursorX) + ":" + std::to_string(m_cursorY) + "(" + std::to_string(m_viewX) +
           ":" + std::to_string(m_viewY) + ") c:" + std::to_string(int(currentCode()));
}

}  // namespace tessary
