#include "KeyPanel.h"

#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace qelmora {

QColor ColorFromSetting(int value, const QColor& fallback) {
    if (value < 0) return fallback;
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

namespace {

void Label(QPushButton* key, const KeyCap& cap, int fontSize) {
    key->setText(QString::fromStdString(cap.caption));
    QFont font = key->font();
    font.setPointSize(std::max(fontSize, 1));
    key->setFont(font);
    QPalette palette = key->palette();
    palette.setColor(QPalette::ButtonText, ColorFromSetting(cap.fontColor, Qt::black));
    key->setPalette(palette);
}

}  // namespace

KeyPanel::KeyPanel(const platform::SettingsList& settings, QWidget* parent)
    : QWidget(parent), m_statusBar(new QStatusBar(this)), m_pitch(ReadKeyPitch(settings)) {
    const int fontSize = ReadKeyFontSize(settings);
    auto* grid = new QWidget(this);
    grid->setFixedHeight(KeyPanelHeight(m_pitch));
    grid->setMinimumWidth(kKeyColumns * m_pitch.x);
    for (int row = 0; row < kKeyRows; ++row) {
        for (int column = 0; column < kKeyColumns; ++column) {
            const KeyCap cap = KeyLabel(settings, row, column);
            const KeyPlace place = PlaceKey(row, column, cap.caption, m_pitch, fontSize);
            auto* key = new QPushButton(grid);
            key->setGeometry(place.left, place.top, place.width, place.height);
            key->setFocusPolicy(Qt::NoFocus);
            Label(key, cap, place.fontSize);
            key->setVisible(!place.hidden);
            m_keys[size_t(row * kKeyColumns + column)] = key;
            if (cap.caption == "Shift" && !m_shift) {
                m_shift = key;
                connect(key, &QPushButton::clicked, this, &KeyPanel::shiftClicked);
            } else {
                connect(key, &QPushButton::clicked, this, [this, key] { emit keyClicked(key); });
            }
        }
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(grid);
    layout->addWidget(m_statusBar);
    m_statusBar->setSizeGripEnabled(false);
    setFixedHeight(KeyPanelHeight(m_pitch) + m_statusBar->sizeHint().height());
}

void KeyPanel::relabel(const platform::SettingsList& settings) {
    const int fontSize = ReadKeyFontSize(settings);
    for (int row = 0; row < kKeyRows; ++row) {
        for (int column = 0; column < kKeyColumns; ++column) {
            const KeyCap cap = KeyLabel(settings, row, column);
            Label(key(row, column), cap, PlaceKey(row, column, cap.caption, m_pitch, fontSize).fontSize);
        }
    }
}

}  // namespace qelmora
