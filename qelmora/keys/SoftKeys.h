// What the on-screen keyboard's keys do, by the caption a key shows when clicked:
// the movement keys and Enter, Bs and Del reach the text control as key presses
// (through its key handling, so the Shift latch applies), "Koho" opens the
// suggestions, "Layout" steps to the next layout and relabels, and any other caption
// is typed in place of the selection (UTF-8 captions through the lossless Shift_JIS
// mapping; "&&" is one ampersand). An empty caption does nothing.
//
// The Shift latch is the editor's own: while it is on, keys that reach the text
// control act shifted (see EditorKeyFilter). It is let go by a second click on
// btnShift, by the clipboard commands and Replace, and when the window closes.
//
//   SoftKeys keys(host);
//   connect(panel, &KeyPanel::keyClicked, &keys, &SoftKeys::SoftKeyClick);
//   connect(panel, &KeyPanel::shiftClicked, &keys, &SoftKeys::btnShiftClick);
#pragma once

#include "Prompts.h"
#include "SettingsList.h"

#include <QObject>

#include <functional>

class QPushButton;

namespace qelmora {

class KeyPanel;
class SjisTextEdit;

struct SoftKeysHost {
    SjisTextEdit* memo = nullptr;
    KeyPanel* panel = nullptr;
    platform::SettingsList* settings = nullptr;
    platform::Prompts* prompts = nullptr;
    std::function<void()> suggest;  // the suggestion list
    std::function<void()> relabel;  // every key from the current layout
};

class SoftKeys : public QObject {
    Q_OBJECT
public:
    explicit SoftKeys(SoftKeysHost host, QObject* parent = nullptr);

    void SoftKeyClick(QPushButton* key);
    void btnShiftClick();
    void ReleaseShiftLatch();
    bool ShiftLatched() const { return m_shiftLatched; }

private:
    void pressKey(int key);
    void setShiftFont(bool bold);

    SoftKeysHost m_host;
    bool m_shiftLatched = false;
};

}  // namespace qelmora
