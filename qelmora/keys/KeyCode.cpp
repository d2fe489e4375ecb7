#include "KeyCode.h"

#include <QKeyEvent>

namespace qelmora {

namespace {

// Evdev key codes plus 8: the digit row "1".."9", "0".
constexpr int kDigitRowFirst = 10;

char DigitOfPlace(quint32 code) {
    if (code >= kDigitRowFirst && code < kDigitRowFirst + 10) return "1234567890"[code - kDigitRowFirst];
    return 0;
}

}  // namespace

char KeyCharacter(const QKeyEvent& event) {
    if (event.modifiers() & Qt::KeypadModifier) return 0;
    const int key = event.key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return char('A' + (key - Qt::Key_A));
    // Comma and period are what the key types in the layout: on AZERTY the comma has
    // a key of its own where the US period is, and the period is Shift with ";".
    if (key == Qt::Key_Comma) return ',';
    if (key == Qt::Key_Period) return '.';
    if (event.nativeScanCode() != 0) return DigitOfPlace(event.nativeScanCode());
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return char('0' + (key - Qt::Key_0));
    return 0;
}

}  // namespace qelmora
