/*
 * Draws the editor's image at double size from a cached QImage that is filled tile by tile during
 * painting. refresh drops the whole cache and resizes the widget, refreshArea drops the tiles an
 * edit touched, and both schedule a repaint that copies the stale tiles it exposes. An image that
 * changes without one of these calls can keep its old pixels here. Mouse presses and moves go to
 * the editor in widget coordinates, frame included.
 */
#include "PreviewView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

#include "EditView.h"
#include "ImageQt.h"

namespace quelpix {

PreviewView::PreviewView(PixelEditor& editor, QWidget* parent) : QWidget(parent), m_editor(editor) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    refresh();
}

void PreviewView::refresh() {
    const QSize size(m_editor.image().width(), m_editor.image().height());
    // Its pixels are written before they are drawn, so a new one needs no clearing.
    if (m_picture.size() != size) m_picture = QImage(size, QImage::Format_RGB32);
    // Rounded up so that a partial tile counts: 300 pixels give (300 + 127) / 128 = 3 tiles.
    m_tilesAcross = (size.width() + Tile - 1) / Tile;
    m_fresh.assign(size_t(m_tilesAcross) * size_t((size.height() + Tile - 1) / Tile), false);
    setFixedSize(2 * size.width() + 2, 2 * size.height() + 2);
    update();
}

void PreviewView::markStale(const QRect& area) {
    // Clipping keeps the tile indices inside m_fresh when an area reaches past the picture.
    const QRect r = area.intersected(m_picture.rect());
    if (r.isEmpty()) return;
    for (int ty = r.top() / Tile; ty <= r.bottom() / Tile; ++ty)
        for (int tx = r.left() / Tile; tx <= r.right() / Tile; ++tx) m_fresh[size_t(ty) * m_tilesAcross + tx] = false;
}

void PreviewView::refreshArea(const PixelEditor::Area& a) {
    markStale(QRect(a.x, a.y, a.width, a.height));
    update(1 + 2 * a.x, 1 + 2 * a.y, 2 * a.width, 2 * a.height);
}

void PreviewView::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.setPen(ImageEdgeColor);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // Only the exposed image pixels: scaling the whole picture for every painted cell
    // of a large image took a tenth of a second.
    const QRect wanted = e->rect().translated(-1, -1);
    // Halving takes in image pixels that are exposed by half: widget columns 6 to 7 become 5 to 6,
    // then image columns 2 to 3, drawn at 5 to 8.
    const QRect source = QRect(QPoint(wanted.left() / 2, wanted.top() / 2),
                               QPoint(wanted.right() / 2, wanted.bottom() / 2)).intersected(m_picture.rect());
    if (source.isEmpty()) return;
    for (int ty = source.top() / Tile; ty <= source.bottom() / Tile; ++ty)
        for (int tx = source.left() / Tile; tx <= source.right() / Tile; ++tx) {
            // vector<bool> has no bool& to give; this proxy writes through to the stored flag.
            std::vector<bool>::reference fresh = m_fresh[size_t(ty) * m_tilesAcross + tx];
            if (fresh) continue;
            pixel::CopyToQImage(m_editor.image(), m_picture, QRect(tx * Tile, ty * Tile, Tile, Tile));
            fresh = true;
        }
    p.drawImage(QRect(1 + 2 * source.x(), 1 + 2 * source.y(), 2 * source.width(), 2 * source.height()), m_picture,
                source);
}

void PreviewView::mousePressEvent(QMouseEvent* e) {
    QPoint pos = e->position().toPoint();
    m_editor.previewPress(pos.x(), pos.y());
}

void PreviewView::mouseMoveEvent(QMouseEvent* e) {
    QPoint pos = e->position().toPoint();
    m_editor.previewMove(pos.x(), pos.y(), (e->buttons() & Qt::LeftButton) != 0);
}

}  // namespace quelpix
