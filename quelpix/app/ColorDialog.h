// The RGB dialog ("color"): three sliders 0..255 and a swatch of the colour they make.
#pragma once

#include <QDialog>

#include "Color.h"

class QLabel;
class QSlider;

namespace quelpix {

class ColorDialog : public QDialog {
    Q_OBJECT
public:
    explicit ColorDialog(QWidget* parent = nullptr);
    void setColor(pixel::Color c);
    pixel::Color color() const;

    QSlider* slider(int channel) const { return m_sliders[channel]; }
    QLabel* label(int channel) const { return m_labels[channel]; }
    QLabel* swatch() const { return m_swatch; }

private:
    void updateColour();

    QSlider* m_sliders[3];
    QLabel* m_labels[3];
    QLabel* m_swatch;
};

}  // namespace quelpix
