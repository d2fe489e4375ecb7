/*
 * Shows a grid of on-screen keys above a status bar, labelled and sized from the settings. The
 * constructor makes the buttons, lets widenPitch enlarge m_pitch for the longest captions and only
 * then places them, so the geometry follows the final pitch. Clicks leave as signals: the first
 * key captioned Shift sends shiftClicked, the others send keyClicked with their button. A later
 * relabel changes captions, fonts and colors but keeps sizes, places and visibility as they were
 * built.
 */
#include "KeyPanel.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

namespace qelmora {

// The low byte is red, the next green and the third blue: 0xFF8040 gives red 64, green 128 and
// blue 255. A negative value stands for no color and yields the fallback.
QColor ColorFromSetting(int value, const QColor& fallback) {
    if (value < 0) return fallback;
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

namespace {

void Label(QPushButton* key, const KeyCap& cap, int fontSize) {
    key->setText(QString::fromStdString(cap.caption));
    QFont font = key->font();
    // QFont refuses a point size of 0 or less, so a small setting ends at 1.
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
    std::array<std::string, kKeyRows * kKeyColumns> captions;
    for (int row = 0; row < kKeyRows; ++row) {
        for (int column = 0; column < kKeyColumns; ++column) {
            const KeyCap cap = KeyLabel(settings, row, column);
            auto* key = new QPushButton(grid);
            key->setFocusPolicy(Qt::NoFocus);
            Label(key, cap, PlaceKey(row, column, cap.caption, m_pitch, fontSize).fontSize);
            const size_t index = size_t(row * kKeyColumns + column);
            m_keys[index] = key;
            captions[index] = cap.caption;
            // Only the first key with this caption becomes m_shift; a second one would report
            // through keyClicked like the rest.
            if (cap.caption == "Shift" && !m_shift) {
                m_shift = key;
                connect(key, &QPushButton::clicked, this, &KeyPanel::shiftClicked);
            } else {
                connect(key, &QPushButton::clicked, this, [this, key] { emit keyClicked(key); });
            }
        }
    }
    // Has to run between the two loops: it measures with the buttons made above, and the places
    // below depend on the pitch it may raise.
    widenPitch(captions, fontSize);
    for (int row = 0; row < kKeyRows; ++row) {
        for (int column = 0; column < kKeyColumns; ++column) {
            const KeyPlace place = PlaceKey(row, column, captions[size_t(row * kKeyColumns + column)], m_pitch, fontSize);
            key(row, column)->setGeometry(place.left, place.top, place.width, place.height);
            key(row, column)->setVisible(!place.hidden);
        }
    }
    grid->setFixedHeight(KeyPanelHeight(m_pitch));
    grid->setMinimumWidth(kKeyColumns * m_pitch.x);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(grid);
    layout->addWidget(m_statusBar);
    m_statusBar->setSizeGripEnabled(false);
    setFixedHeight(KeyPanelHeight(m_pitch) + m_statusBar->sizeHint().height());
}

void KeyPanel::widenPitch(const std::array<std::string, kKeyRows * kKeyColumns>& captions, int fontSize) {
    // A pitch from the settings (the first-start one included) can be too narrow for
    // the longer captions, which the button would clip ("Layou"). Sizes are fixed when
    // the panel is built, so room is made for every caption a key may show later.
    QPushButton* probe = m_keys[0];
    const QStyle* style = probe->style();
    const int frame = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, probe) +
                      2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, probe);
    QSize room;
    auto fit = [&](const std::string& caption, int size) {
        QFont font = probe->font();
        font.setPointSize(std::max(size, 1));
        const QFontMetrics metrics(font);
        // A doubled ampersand is how a button caption spells a single one, so it is measured as
        // one character.
        const QString shown = QString::fromStdString(caption).replace(QLatin1String("&&"), QLatin1String("&"));
        room = room.expandedTo(QSize(metrics.horizontalAdvance(shown), metrics.height()) + QSize(frame, frame));
    };
    // A font size of 6 gives -2 here, which fit raises to 1.
    for (const std::string& caption : SpecialKeyCaptions()) fit(caption, fontSize - 8);
    for (int index = 0; index < kKeyRows * kKeyColumns; ++index) {
        const std::string& caption = captions[size_t(index)];
        if (!caption.empty())
            fit(caption, PlaceKey(index / kKeyColumns, index % kKeyColumns, caption, m_pitch, fontSize).fontSize);
    }
    // PlaceKey leaves 8 pixels between neighbours.
    m_pitch.x = std::max(m_pitch.x, room.width() + 8);
    // The pitch only grows: a height of 30 needs 38, so a pitch of 32 becomes 38 and one of 45
    // stays.
    m_pitch.y = std::max(m_pitch.y, room.height() + 8);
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
