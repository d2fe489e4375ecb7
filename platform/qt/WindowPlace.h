// Puts a top-level window back where the settings file says it was. A place that
// leaves too little of the window on any screen to be seen and grabbed (a screen
// since unplugged, a hand-edited or damaged settings file) would start the program
// with nothing on view, so such a window comes onto the primary screen instead,
// centred and cut to its size. A window that is only partly off a screen stays put,
// cut to the size of that screen (a size stored once never outgrows it again); a side
// so cut starts at the screen's edge, and the height leaves room for a title bar.
#pragma once

#include <QList>
#include <QRect>

class QWidget;

namespace platform {

// The frame for a window of the given size at the given place, over the screens'
// available areas (the primary one first). Works in 64 bits: stored places can sit at
// the ends of the int range.
QRect PlaceOnScreens(int left, int top, QSize size, const QList<QRect>& screens);

// resize() and move() with the stored values, as the stored pair means frame position
// and inside size, kept on a screen by PlaceOnScreens.
void RestoreWindowPlace(QWidget& window, int left, int top, int width, int height);

}  // namespace platform
