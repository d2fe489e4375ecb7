// The key a press means to the editor's key rows, as the key codes of those rows
// mean it: a letter is the letter the keyboard layout gives ('A'..'Z'); a digit,
// "," and "." are the keys at those places on the keyboard, whatever they type, so
// Shift+Alt+1 is the key "1" on QWERTZ and AZERTY too (where Shift+1 types "!" or
// where the digits are shifted). The place is the X key code that xcb and Wayland
// both report as the native scan code; a press without one (a synthetic event)
// falls back to the key Qt names. 0 for every other key, and for the keypad.
//
//   if (KeyCharacter(*event) == '1' && (event->modifiers() & Qt::AltModifier)) ...
#pragma once

class QKeyEvent;

namespace qelmora {

char KeyCharacter(const QKeyEvent& event);

}  // namespace qelmora
