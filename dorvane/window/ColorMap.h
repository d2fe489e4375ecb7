// Colours as "dorvan.ini" stores them: Windows colour numbers, 0x00BBGGRR for a plain
// colour and 0xFF000000 | index (negative) for a system colour, which here means the
// desktop's own palette colour of the same role.
#pragma once

#include <QColor>

namespace dorvane {

QColor ColorFromWindows(int value);
int ColorToWindows(const QColor& color);

}  // namespace dorvane
