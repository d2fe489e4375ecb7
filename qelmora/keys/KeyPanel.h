// The bottom panel of the main window (`PnlBottom`): the on-screen keyboard's 8 x 10
// keys placed as the key grid computes them, and the status bar below them. The keys
// that a row leaves empty are hidden; the key that shows "Shift" is `btnShift`.
// A layout change only relabels: places, sizes, the keys shown and btnShift stay as
// the panel was built. While there are layouts to step to, a Layout key is always
// shown: a start layout without one gets one at its first free place, and a later
// layout without one on a shown key shows it where the start layout does.
//
// The key pitch is the settings' one, widened where a caption (of this layout or a
// special key of any) would not show whole, and never more than the screen holds
// (LargestKeyPitch): there the caption font shrinks until the captions fit.
//
// Leaves out: what a key does when clicked (the window connects keyClicked).
#pragma once

#include "KeyGrid.h"
#include "SettingsList.h"

#include <QWidget>

#include <array>

class QPushButton;
class QStatusBar;

namespace qelmora {

class KeyPanel : public QWidget {
    Q_OBJECT
public:
    KeyPanel(const platform::SettingsList& settings, QWidget* parent = nullptr);

    QPushButton* key(int row, int column) const { return m_keys[size_t(row * kKeyColumns + column)]; }
    QPushButton* btnShift() const { return m_shift; }
    QStatusBar* statusBar() const { return m_statusBar; }
    KeyPitch pitch() const { return m_pitch; }
    // Caption, font colour and font size of every key from the current layout.
    void relabel(const platform::SettingsList& settings);

signals:
    void keyClicked(QPushButton* key);
    void shiftClicked();

private:
    std::array<QPushButton*, kKeyRows * kKeyColumns> m_keys{};
    QPushButton* m_shift = nullptr;
    QStatusBar* m_statusBar;
    KeyPitch m_pitch;
    // The caption font size the panel was built with: the setting's, or smaller where
    // the screen has no room for it.
    int m_fontSize;
    int m_startLayoutKey = -1;  // the start layout's Layout key (its own or the one added), or -1
};

// A colour as the settings store it (0x00BBGGRR) on screen; a negative (system)
// colour gives the fallback.
QColor ColorFromSetting(int value, const QColor& fallback);

}  // namespace qelmora
