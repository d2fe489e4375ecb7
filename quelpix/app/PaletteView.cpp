/*
 * Shows a picture pixel for pixel and hands the colour of a pressed pixel to the callback given at
 * construction.
 */
#include "PaletteView.h"

#include <QMouseEvent>
#include <QPainter>

#include "ImageQt.h"

namespace quelpix {

PaletteView::PaletteView(std::function<void(pixel::Color)> pick, QWidget* parent)
    : QWidget(parent), m_pick(std::move(pick)) {
    setPicture(pixel::Image());
}

void PaletteView::setPicture(pixel::Image picture) {
    m_picture = std::move(picture);
    m_shown = pixel::ToQImage(m_picture);
    setFixedSize(m_shown.size());
    update();
}

void PaletteView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, m_shown);
}

void PaletteView::mousePressEvent(QMouseEvent* e) {
    QPoint pos = e->position().toPoint();
    // Any mouse button picks; a press outside the picture is ignored, so pixel() gets coordinates
    // within range.
    if (m_picture.contains(pos.x(), pos.y())) m_pick(m_picture.pixel(pos.x(), pos.y()));
}

}  // namespace quelpix
