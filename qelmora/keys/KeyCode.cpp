#include "KeyCode.h"

#include <QKeyEvent>

namespace qelmora {

namespace {

// Evdev key codes plus 8: the digit row "1".."9", "0", then the comma and period keys.
constexpr int kDigitRowFirst = 10;
constexpr int kComma = 59;
constexpr int kPeriod = 60;

char CharacterOfPlace(quint32 code) {
    if (code >= kDigitRowFirst && code < kDigitRowFirst + 10) return "1234567890"[code - kDigitRowFirst];
    if (code == kComma) return ',';
    if (code == kPeriod) return '.';
    return 0;
}

}  // namespace

char KeyCharacter(const QKeyEvent& event) {
    if (event.modifiers() & Qt::KeypadModifier) return 0;
    const int key = event.key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return char('A' + (key - Qt::Key_A));
    if (event.nativeScanCode() != 0) return CharacterOfPlace(event.nativeScanCode());
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return char('0' + (key - Qt::Key_0));
    if (key == Qt::Key_Comma) return ',';
    if (key == Qt::Key_Period) return '.';
    return 0;
}

}  // namespace qelmora
