/*
 * Lets the user mix a colour with three sliders. Moving one emits valueChanged, which runs
 * updateColour(); that rewrites the three labels and refills the swatch from what color() reads
 * off the sliders. The sliders are the only store of the colour, so the caller sets it before
 * exec() and reads it back afterwards.
 */
#include "ColorDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QSlider>

namespace quelpix {

ColorDialog::ColorDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("color");
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < 3; ++i) {
        m_sliders[i] = new QSlider(Qt::Horizontal, this);
        m_sliders[i]->setRange(0, 255);
        m_sliders[i]->setSingleStep(1);
        m_sliders[i]->setTickInterval(16);
        m_sliders[i]->setTickPosition(QSlider::TicksBelow);
        m_sliders[i]->setMinimumWidth(256);
        m_labels[i] = new QLabel(this);
        m_labels[i]->setMinimumWidth(48);
        grid->addWidget(m_sliders[i], i, 0);
        grid->addWidget(m_labels[i], i, 1);
        connect(m_sliders[i], &QSlider::valueChanged, this, [this] { updateColour(); });
    }
    m_swatch = new QLabel(this);
    m_swatch->setFixedSize(57, 57);
    grid->addWidget(m_swatch, 0, 2, 3, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, 3, 0, 1, 3);
    // updateColour() reads all three sliders, so the first call has to wait until the loop has
    // made them.
    updateColour();
}

// Each slider that moves refreshes the swatch with a half-set colour; the last call shows the
// finished one.
void ColorDialog::setColor(pixel::Color c) {
    m_sliders[0]->setValue(c.r);
    m_sliders[1]->setValue(c.g);
    m_sliders[2]->setValue(c.b);
    updateColour();
}

// The casts lose nothing, as the sliders are limited to 0..255.
pixel::Color ColorDialog::color() const {
    return pixel::Color{uint8_t(m_sliders[0]->value()), uint8_t(m_sliders[1]->value()),
                        uint8_t(m_sliders[2]->value())};
}

void ColorDialog::updateColour() {
    static const char* names[3] = {"R:", "G:", "B:"};
    for (int i = 0; i < 3; ++i) m_labels[i]->setText(names[i] + QString::number(m_sliders[i]->value()));
    QPixmap p(m_swatch->size());
    pixel::Color c = color();
    p.fill(QColor(c.r, c.g, c.b));
    m_swatch->setPixmap(p);
}

}  // namespace quelpix
