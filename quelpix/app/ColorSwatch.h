// The swatch of the current colour; a click opens the colour dialog.
#pragma once

#include <QWidget>

#include <functional>

#include "Color.h"

namespace quelpix {

class ColorSwatch : public QWidget {
    Q_OBJECT
public:
    ColorSwatch(int side, std::function<void()> clicked, QWidget* parent);
    void setColor(pixel::Color c);
    pixel::Color color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override { m_clicked(); }

private:
    std::function<void()> m_clicked;
    pixel::Color m_color = pixel::White;
};

}  // namespace quelpix
