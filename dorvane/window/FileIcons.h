// The 16 file icons of the list (32 x 32), drawn here: 0 folder, 1 any file, 2 notepad,
// 3 window, 4 internet, 5 musical note, 6 shortcut, 7 picture, 8 globe, 9 media
// player, 10 tree, 11 question mark, 12 computer, 13 apple, 14 magatama, 15 staff.
// Their background is transparent, so they sit on any list colour.
#pragma once

#include <QIcon>

namespace dorvane {

inline constexpr int kIconCount = 16;
QIcon FileIcon(int number);  // numbers outside 0..15 give icon 1

}  // namespace dorvane
