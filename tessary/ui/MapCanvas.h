// MapCanvas: the window's picture, the strip (one row of the character sheet with a
// red frame around the current code) above the view of the map. It only draws what
// the editor holds and forwards the mouse; it changes nothing itself.
//
// Drawing follows the original's rules: a full redraw puts the background under the
// view and combines each glyph with it by bitwise OR, so black glyph pixels let the
// background show; a single stamped cell shows its glyph alone until the next full
// redraw, an erased cell shows the background. The background stays fixed to the
// window while the view scrolls.
#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

#include "MapEditor.h"

namespace tessary {

class MapCanvas : public QWidget {
    Q_OBJECT
public:
    MapCanvas(const MapEditor& editor, const QImage& sheet, const QImage& background, QWidget* parent = nullptr);

    void redrawMap();
    void redrawStrip();
    // One map cell inside the view: its glyph alone, or the background for code 0.
    void drawCell(CellPos cell);

    const QImage& picture() const { return m_picture; }

    std::function<void(int x, int y, MouseButton button, bool shift)> onMouseDown;
    std::function<void(int x, int y, bool left, bool right)> onMouseMove;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // Copies a CellSize-wide block from src at (sx, sy) to the picture at (dx, dy),
    // src pixels outside src reading as black; with orOnto the pixels are OR-ed on.
    void blit(const QImage& src, int sx, int sy, int dx, int dy, int w, int h, bool orOnto);

    const MapEditor& m_editor;
    const QImage& m_sheet;
    const QImage& m_background;
    QImage m_picture;
};

}  // namespace tessary
