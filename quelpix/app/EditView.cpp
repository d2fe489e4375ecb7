#include "EditView.h"

#include <QMouseEvent>
#include <QPainter>

namespace quelpix {

namespace {

MouseButtons ButtonsOf(const QMouseEvent* e) {
    return MouseButtons{(e->buttons() & Qt::LeftButton) != 0, (e->buttons() & Qt::RightButton) != 0,
                        (e->modifiers() & Qt::AltModifier) != 0};
}

}  // namespace

EditView::EditView(PixelEditor& editor, QWidget* parent) : QWidget(parent), m_editor(editor) {
    const ViewSettings& v = editor.view();
    setFixedSize(v.dotSize * v.width2, v.dotSize * v.height2);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void EditView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const ViewSettings& v = m_editor.view();
    for (int r = 0; r < v.height2; ++r)
        for (int c = 0; c < v.width2; ++c) {
            pixel::Color col = m_editor.cellColor(c, r);
            p.fillRect(c * v.dotSize, r * v.dotSize, v.dotSize, v.dotSize, QColor(col.r, col.g, col.b));
        }
}

void EditView::mousePressEvent(QMouseEvent* e) {
    QPoint pos = e->position().toPoint();
    m_editor.mouseDown(pos.x(), pos.y(), ButtonsOf(e));
}

void EditView::mouseMoveEvent(QMouseEvent* e) {
    QPoint pos = e->position().toPoint();
    m_editor.mouseMove(pos.x(), pos.y(), ButtonsOf(e));
}

}  // namespace quelpix
