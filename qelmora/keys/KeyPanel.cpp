#include "KeyPanel.h"

#include "EditorSettings.h"
#include "KeyLayout.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

#include <functional>

namespace qelmora {

QColor ColorFromSetting(int value, const QColor& fallback) {
    if (value < 0) return fallback;
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

namespace {

constexpr int kKeyCount = kKeyRows * kKeyColumns;
constexpr const char* kLayoutCaption = "Layout";
using KeyCaps = std::array<KeyCap, kKeyCount>;

void Label(QPushButton* key, const KeyCap& cap, int fontSize) {
    key->setText(QString::fromStdString(cap.caption));
    QFont font = key->font();
    font.setPointSize(std::max(fontSize, 1));
    key->setFont(font);
    QPalette palette = key->palette();
    palette.setColor(QPalette::ButtonText, ColorFromSetting(cap.fontColor, Qt::black));
    key->setPalette(palette);
}

KeyCaps ReadKeyCaps(const platform::SettingsList& settings) {
    KeyCaps caps;
    for (int index = 0; index < kKeyCount; ++index)
        caps[size_t(index)] = KeyLabel(settings, index / kKeyColumns, index % kKeyColumns);
    return caps;
}

int FindLayoutKey(const KeyCaps& caps, const std::function<bool(int)>& shown) {
    for (int index = 0; index < kKeyCount; ++index)
        if (caps[size_t(index)].caption == kLayoutCaption && shown(index)) return index;
    return -1;
}

// The first place without a key, and not covered by a wide blank to its left or an
// Enter above; the last place when there is none.
int FreePlace(const KeyCaps& caps) {
    for (int index = 0; index < kKeyCount; ++index) {
        const bool covered = (index % kKeyColumns > 0 && caps[size_t(index - 1)].caption == " ") ||
                             (index >= kKeyColumns && caps[size_t(index - kKeyColumns)].caption == "Enter");
        if (caps[size_t(index)].caption.empty() && !covered) return index;
    }
    return kKeyCount - 1;
}

// The pitch widened where a caption would not show whole on a key styled like `probe`.
KeyPitch WidenedPitch(const KeyCaps& caps, KeyPitch pitch, int fontSize, const QPushButton* probe) {
    // A pitch from the settings (the first-start one included) can be too narrow for
    // the longer captions, which the button would clip ("Layou"). Sizes are fixed when
    // the panel is built, so room is made for every caption a key may show later.
    const QStyle* style = probe->style();
    const int frame = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, probe) +
                      2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, probe);
    QSize room;
    auto fit = [&](const std::string& caption, int size) {
        QFont font = probe->font();
        font.setPointSize(std::max(size, 1));
        const QFontMetrics metrics(font);
        const QString shown = QString::fromStdString(caption).replace(QLatin1String("&&"), QLatin1String("&"));
        room = room.expandedTo(QSize(metrics.horizontalAdvance(shown), metrics.height()) + QSize(frame, frame));
    };
    for (const std::string& caption : SpecialKeyCaptions()) fit(caption, fontSize - 8);
    for (int index = 0; index < kKeyCount; ++index) {
        const std::string& caption = caps[size_t(index)].caption;
        if (!caption.empty())
            fit(caption, PlaceKey(index / kKeyColumns, index % kKeyColumns, caption, pitch, fontSize).fontSize);
    }
    // PlaceKey leaves 8 pixels between neighbours.
    pitch.x = std::max(pitch.x, room.width() + 8);
    pitch.y = std::max(pitch.y, room.height() + 8);
    return pitch;
}

bool Within(KeyPitch pitch, KeyPitch largest) { return pitch.x <= largest.x && pitch.y <= largest.y; }

// The pitch widened for the captions, within the largest the screen takes. Where the
// captions at the set font size would need more, the font shrinks to the largest
// size whose captions fit (the pitch grows with the font, so halving finds it).
KeyPitch FittedPitch(const KeyCaps& caps, KeyPitch pitch, int& fontSize, const QPushButton* probe,
                     KeyPitch largest) {
    pitch = {std::min(pitch.x, largest.x), std::min(pitch.y, largest.y)};
    KeyPitch widened = WidenedPitch(caps, pitch, fontSize, probe);
    if (!Within(widened, largest) && fontSize > kSmallestKeyFontSize) {
        int fits = kSmallestKeyFontSize, tooLarge = fontSize;
        while (tooLarge - fits > 1) {
            const int middle = fits + (tooLarge - fits) / 2;
            (Within(WidenedPitch(caps, pitch, middle, probe), largest) ? fits : tooLarge) = middle;
        }
        fontSize = fits;
        widened = WidenedPitch(caps, pitch, fontSize, probe);
    }
    return {std::min(widened.x, largest.x), std::min(widened.y, largest.y)};
}

}  // namespace

KeyPanel::KeyPanel(const platform::SettingsList& settings, QWidget* parent)
    : QWidget(parent),
      m_statusBar(new QStatusBar(this)),
      m_pitch(ReadKeyPitch(settings)),
      m_fontSize(ReadKeyFontSize(settings)) {
    auto* grid = new QWidget(this);
    KeyCaps caps = ReadKeyCaps(settings);
    // A start layout without a Layout key gets one where it has no key (the last key
    // when it has a key everywhere), so that the other layouts stay within reach.
    int layoutKey = FindLayoutKey(caps, [](int) { return true; });
    if (layoutKey < 0 && LayoutKeyNeeded(settings)) {
        layoutKey = FreePlace(caps);
        caps[size_t(layoutKey)] = {kLayoutCaption, kColorTeal};
    }
    m_startLayoutKey = layoutKey;
    for (int row = 0; row < kKeyRows; ++row) {
        for (int column = 0; column < kKeyColumns; ++column) {
            const size_t index = size_t(row * kKeyColumns + column);
            const KeyCap& cap = caps[index];
            auto* key = new QPushButton(grid);
            key->setFocusPolicy(Qt::NoFocus);
            m_keys[index] = key;
            if (cap.caption == "Shift" && !m_shift) {
                m_shift = key;
                connect(key, &QPushButton::clicked, this, &KeyPanel::shiftClicked);
            } else {
                connect(key, &QPushButton::clicked, this, [this, key] { emit keyClicked(key); });
            }
        }
    }
    // A pitch or font too large for the screen would push the window's bottom, and with
    // it the keys that lead back to the settings, off the screen.
    const QRect screenArea = screen()->availableGeometry();
    m_pitch = FittedPitch(caps, m_pitch, m_fontSize, m_keys[0],
                          LargestKeyPitch(screenArea.width(), screenArea.height()));
    for (int row = 0; row < kKeyRows; ++row) {
        for (int column = 0; column < kKeyColumns; ++column) {
            const KeyCap& cap = caps[size_t(row * kKeyColumns + column)];
            const KeyPlace place = PlaceKey(row, column, cap.caption, m_pitch, m_fontSize);
            Label(key(row, column), cap, place.fontSize);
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

void KeyPanel::relabel(const platform::SettingsList& settings) {
    KeyCaps caps = ReadKeyCaps(settings);
    // A layout without a Layout key on a shown key (none stored, or only where the
    // start layout had no key) would be a dead end: it gets the start layout's place,
    // or the last shown key when the start layout needed none. Each layout so keeps
    // its own place; the place of the layout shown before never carries over.
    const auto shown = [this](int index) { return !m_keys[size_t(index)]->isHidden(); };
    if (FindLayoutKey(caps, shown) < 0 && LayoutKeyNeeded(settings)) {
        int layoutKey = m_startLayoutKey;
        for (int index = kKeyCount - 1; layoutKey < 0 && index >= 0; --index)
            if (shown(index)) layoutKey = index;
        if (layoutKey >= 0) caps[size_t(layoutKey)] = {kLayoutCaption, kColorTeal};
    }
    for (int index = 0; index < kKeyCount; ++index) {
        const KeyCap& cap = caps[size_t(index)];
        const int row = index / kKeyColumns, column = index % kKeyColumns;
        Label(key(row, column), cap, PlaceKey(row, column, cap.caption, m_pitch, m_fontSize).fontSize);
    }
}

}  // namespace qelmora
