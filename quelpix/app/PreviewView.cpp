#include "PreviewView.h"

#include <QMouseEvent>
#include <QPainter>

#include "ImageQt.h"

namespace quelpix {

PreviewView::PreviewView(PixelEditor& editor, QWidget* parent) : QWidget(parent), m_editor(editor) { refresh(); }

void PreviewView::refresh() {
    m_picture = pixel::ToQImage(m_editor.image());
    setFixedSize(2 * m_picture.width(), 2 * m_picture.height());
    update();
}

void PreviewView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(rect(), m_picture);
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
