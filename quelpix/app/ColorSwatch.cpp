/*
 * Fills a fixed square with one colour; setColor() stores it and requests a repaint, and
 * paintEvent() draws from the stored value.
 */
#include "ColorSwatch.h"

#include <QPainter>

namespace quelpix {

ColorSwatch::ColorSwatch(int side, std::function<void()> clicked, QWidget* parent)
    : QWidget(parent), m_clicked(std::move(clicked)) {
    setFixedSize(side, side);
}

void ColorSwatch::setColor(pixel::Color c) {
    m_color = c;
    update();
}

void ColorSwatch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(m_color.r, m_color.g, m_color.b));
}

}  // namespace quelpix
