// The palette picture; a click picks the colour under the pointer. The control takes
// the size of each picture loaded into it.
#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

#include "Image.h"

namespace quelpix {

class PaletteView : public QWidget {
    Q_OBJECT
public:
    PaletteView(std::function<void(pixel::Color)> pick, QWidget* parent);
    void setPicture(pixel::Image picture);
    const pixel::Image& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    std::function<void(pixel::Color)> m_pick;
    pixel::Image m_picture;
    QImage m_shown;
};

}  // namespace quelpix
