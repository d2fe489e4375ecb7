/*
 * Everything is painted into one off-screen picture, which the paint event then copies to the
 * widget whole. The top cell row of that picture is the strip and the view starts one cell lower,
 * so view row i is drawn at CellSize * (i + 1). The editor, sheet and background are held by
 * reference and read afresh at each draw: their owner must keep them alive and ask for a redraw
 * after changing them.
 */
#include "MapCanvas.h"

#include <QMouseEvent>
#include <QPainter>

namespace tessary {

namespace {

constexpr QRgb Black = 0xFF000000;
constexpr QRgb Red = 0xFFFF0000;

}  // namespace

MapCanvas::MapCanvas(const MapEditor& editor, const QImage& sheet, const QImage& background, QWidget* parent)
    : QWidget(parent),
      m_editor(editor),
      m_sheet(sheet),
      m_background(background),
      m_picture(editor.viewWidth() * CellSize, (editor.viewHeight() + 1) * CellSize, QImage::Format_RGB32) {
    m_picture.fill(Black);
    setFixedSize(m_picture.size());
    // Without tracking, Qt reports moves only while a button is held, and onMouseMove would miss
    // plain hovering.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

// Target pixels outside the picture are skipped one by one, so callers may pass blocks that hang
// over an edge. Rows are walked as QRgb, so src must hold 32 bits per pixel.
void MapCanvas::blit(const QImage& src, int sx, int sy, int dx, int dy, int w, int h, bool orOnto) {
    for (int y = 0; y < h; ++y) {
        int ty = dy + y;
        if (ty < 0 || ty >= m_picture.height()) continue;
        auto* out = reinterpret_cast<QRgb*>(m_picture.scanLine(ty));
        int fy = sy + y;
        const QRgb* in = (fy >= 0 && fy < src.height()) ? reinterpret_cast<const QRgb*>(src.constScanLine(fy)) : nullptr;
        for (int x = 0; x < w; ++x) {
            int tx = dx + x;
            if (tx < 0 || tx >= m_picture.width()) continue;
            int fx = sx + x;
            QRgb v = (in && fx >= 0 && fx < src.width()) ? in[fx] : Black;
            out[tx] = orOnto ? (out[tx] | v) : v;
        }
    }
}

void MapCanvas::redrawMap() {
    const int vw = m_editor.viewWidth(), vh = m_editor.viewHeight();
    blit(m_background, 0, 0, 0, CellSize, vw * CellSize, vh * CellSize, false);
    for (int i = 0; i < vh; ++i) {
        for (int j = 0; j < vw; ++j) {
            uint8_t c = m_editor.map().cell(m_editor.viewX() + j, m_editor.viewY() + i);
            if (c == 0) continue;
            // The low four bits of a code give the sheet column and the high four the row: code
            // 0x23 is read from column 3, row 2.
            blit(m_sheet, CellSize * (c & 15), CellSize * (c >> 4), CellSize * j, CellSize * (i + 1), CellSize,
                 CellSize, true);
        }
    }
    redrawStrip();
}

void MapCanvas::redrawStrip() {
    blit(m_sheet, 0, CellSize * m_editor.palRow(), 0, 0, 16 * CellSize, CellSize, false);
    // Two nested squares make the 2-pixel frame around the current strip cell.
    int left = CellSize * m_editor.palCol();
    for (int inset = 0; inset < 2; ++inset) {
        int x0 = left + inset, y0 = inset, x1 = left + CellSize - 1 - inset, y1 = CellSize - 1 - inset;
        // The x test is needed because a view narrower than 16 cells makes the picture narrower
        // than the strip.
        for (int x = x0; x <= x1; ++x)
            for (int y : {y0, y1})
                if (x < m_picture.width()) m_picture.setPixel(x, y, Red);
        for (int y = y0; y <= y1; ++y)
            for (int x : {x0, x1})
                if (x < m_picture.width()) m_picture.setPixel(x, y, Red);
    }
    update();
}

void MapCanvas::drawCell(CellPos cell) {
    int j = cell.x - m_editor.viewX(), i = cell.y - m_editor.viewY();
    if (j < 0 || i < 0 || j >= m_editor.viewWidth() || i >= m_editor.viewHeight()) return;
    int dx = CellSize * j, dy = CellSize * (i + 1);
    uint8_t c = m_editor.map().cell(cell.x, cell.y);
    // The background image has no strip row, so its block is read one cell higher than it is
    // drawn.
    if (c == 0)
        blit(m_background, dx, dy - CellSize, dx, dy, CellSize, CellSize, false);
    else
        blit(m_sheet, CellSize * (c & 15), CellSize * (c >> 4), dx, dy, CellSize, CellSize, false);
    update();
}

void MapCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, m_picture);
}

void MapCanvas::mousePressEvent(QMouseEvent* event) {
    MouseButton b = event->button() == Qt::LeftButton    ? MouseButton::Left
                    : event->button() == Qt::RightButton ? MouseButton::Right
                                                         : MouseButton::Middle;
    if (onMouseDown)
        onMouseDown(int(event->position().x()), int(event->position().y()), b,
                    event->modifiers().testFlag(Qt::ShiftModifier));
}

void MapCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (onMouseMove)
        onMouseMove(int(event->position().x()), int(event->position().y()),
                    event->buttons().testFlag(Qt::LeftButton), event->buttons().testFlag(Qt::RightButton));
}

}  // namespace tessary
