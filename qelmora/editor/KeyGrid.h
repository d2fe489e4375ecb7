// The on-screen keyboard's grid: what each of the 8 x 10 keys shows and where it
// sits. Each key row is a settings value (`BtnKey` + layout + row number 1..8), one
// character per key; sixteen capital letters stand for special keys (see KeyLabel).
// A key whose caption is a single blank is twice as wide, "Enter" twice as high;
// such a key reaches into its neighbour's place, which is not moved. A key with an
// empty caption (past the row's end, or "O") is hidden.
//
// Rows are read a character at a time, not a byte at a time: the settings file is
// UTF-8 on Linux, and a Japanese key would otherwise become three broken keys.
//
//   KeyPitch pitch = ReadKeyPitch(settings);           // 72 x 72 when unreadable
//   KeyPlace p = PlaceKey(2, 3, KeyLabel(settings, 2, 3).caption, pitch, fontSize);
#pragma once

#include "SettingsList.h"

#include <string>
#include <vector>

namespace qelmora {

inline constexpr int kKeyRows = 8;
inline constexpr int kKeyColumns = 10;
inline constexpr int kDefaultKeyPitch = 72;
// Font size of one-character captions when `BtnKeyFSize` is missing or no number.
inline constexpr int kDefaultKeyFontSize = 16;
// The smallest: the smaller size of longer captions (8 points less) stays at least 1.
inline constexpr int kSmallestKeyFontSize = 9;

struct KeyCap {
    std::string caption;  // UTF-8; "&&" shows a single ampersand
    int fontColor = 0;    // the settings' colour number (teal for special keys)
};

// The key in row (0..7) and column (0..9) of the layout named by `BtnKeyLayout`.
KeyCap KeyLabel(const platform::SettingsList& settings, int row, int column);

// The captions of the special keys ("<-" .. "Layout"): any key may show one after a
// layout change, so the panel makes room for each of them.
std::vector<std::string> SpecialKeyCaptions();

struct KeyPitch {
    int x = kDefaultKeyPitch;
    int y = kDefaultKeyPitch;
};
// `BtnKeySizeX` and `BtnKeySizeY`; when either is unreadable both are 72.
KeyPitch ReadKeyPitch(const platform::SettingsList& settings);

// `BtnKeyFSize`, or the default when it is missing or not a number; at least the
// smallest.
int ReadKeyFontSize(const platform::SettingsList& settings);

struct KeyPlace {
    int left = 0, top = 0, width = 0, height = 0;
    int fontSize = 0;
    bool hidden = false;
};
KeyPlace PlaceKey(int row, int column, const std::string& caption, KeyPitch pitch, int fontSize);

// Height of the panel holding the grid, above its status bar.
inline int KeyPanelHeight(KeyPitch pitch) { return kKeyRows * pitch.y; }

// What the editor window needs above and below the grid: title bar, menu, the top
// buttons, the tabs, a few lines of text and two status bars.
inline constexpr int kRoomBesideKeys = 250;
// The smallest pitch any setting may ask for (ReadKeyPitch refuses less).
inline constexpr int kSmallestKeyPitch = 9;
// The largest pitch whose grid leaves the editor window whole on a screen of that
// size: ten keys across its width, eight rows with the rest of the window in its
// height; never below the smallest pitch.
KeyPitch LargestKeyPitch(int screenWidth, int screenHeight);

}  // namespace qelmora
