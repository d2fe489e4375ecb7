/*
 * Draws the visible part of the image as large cells and passes mouse input on in widget
 * coordinates. The editor owns the image, the scroll offset and the cell size; the view reads them
 * afresh at each paint and keeps no copy.
 */
#include "EditView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

#include <algorithm>

namespace quelpix {

namespace {

// Uses the buttons held down, not the one that caused the event, because a move event names none.
MouseButtons ButtonsOf(const QMouseEvent* e) {
    return MouseButtons{(e->buttons() & Qt::LeftButton) != 0, (e->buttons() & Qt::RightButton) != 0,
                        (e->modifiers() & Qt::AltModifier) != 0};
}

}  // namespace

EditView::EditView(PixelEditor& editor, QWidget* parent) : QWidget(parent), m_editor(editor) {
    const ViewSettings& v = editor.view();
    setFixedSize(v.dotSize * v.width2, v.dotSize * v.height2);
    // The cells cover the whole widget, so Qt need not clear it before a paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// With scrollX 2 and cells of 16, image pixel 5 covers x = 48..63, and 47..64 is repainted.
void EditView::updateArea(const PixelEditor::Area& a) {
    const int d = m_editor.view().dotSize;
    // One pixel more on each side: the frame may run along these cells.
    update(QRect((a.x - m_editor.scrollX()) * d, (a.y - m_editor.scrollY()) * d, a.width * d, a.height * d)
               .adjusted(-1, -1, 1, 1));
}

void EditView::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const ViewSettings& v = m_editor.view();
    const int d = v.dotSize;
    const QRect r = e->rect();
    // Only cells touched by the exposed area are drawn.
    const int c0 = std::max(0, r.left() / d), c1 = std::min(v.width2 - 1, r.right() / d);
    const int r0 = std::max(0, r.top() / d), r1 = std::min(v.height2 - 1, r.bottom() / d);
    for (int row = r0; row <= r1; ++row)
        for (int c = c0; c <= c1; ++c) {
            pixel::Color col = m_editor.cellColor(c, row);
            p.fillRect(c * d, row * d, d, d, QColor(col.r, col.g, col.b));
        }
    // Just outside the image, over the cells that show none; off the view when the
    // image reaches past its edge.
    const int left = -m_editor.scrollX() * d - 1, top = -m_editor.scrollY() * d - 1;
    const int right = (m_editor.image().width() - m_editor.scrollX()) * d;
    const int bottom = (m_editor.image().height() - m_editor.scrollY()) * d;
    p.setPen(ImageEdgeColor);
    // drawRect() draws one pixel beyond the rectangle's size, hence the -1.
    p.drawRect(QRect(QPoint(left, top), QPoint(right, bottom)).adjusted(0, 0, -1, -1));
}

void EditView::mousePressEvent(QMouseEvent* e) {
    QPoint pos = e->position().toPoint();
    m_editor.mouseDown(pos.x(), pos.y(), ButtonsOf(e));
}

// Without mouse tracking, moves arrive only while a button is held, and a drag may bring positions
// outside the view.
void EditView::mouseMoveEvent(QMouseEvent* e) {
    QPoint pos = e->position().toPoint();
    m_editor.mouseMove(pos.x(), pos.y(), ButtonsOf(e));
}

}  // namespace quelpix
