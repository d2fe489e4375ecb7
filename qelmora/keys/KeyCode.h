// The key a press means to the editor's key rows: a letter is the letter the keyboard
// layout gives ('A'..'Z'); "," and "." are the keys that type them in the layout,
// with or without Shift (on AZERTY the "," key and Shift+";"); a digit is the key at
// that place on the keyboard, whatever it types, so Shift+Alt+1 is the key "1" on
// QWERTZ and AZERTY too (where Shift+1 types "!" or where the digits are shifted).
// The place is the X key code that xcb and Wayland both report as the native scan
// code; a press without one (a synthetic event) falls back to the key Qt names. 0 for
// every other key, and for the keypad.
//
//   if (KeyCharacter(*event) == '1' && (event->modifiers() & Qt::AltModifier)) ...
#pragma once

class QKeyEvent;

namespace qelmora {

char KeyCharacter(const QKeyEvent& event);

}  // namespace qelmora
