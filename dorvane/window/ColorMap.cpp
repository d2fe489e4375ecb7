/*
 * Translates between the colour numbers of the settings and QColor: negative numbers are looked up
 * in the current palette by their low byte, others are split into red, green and blue from the
 * lowest byte up.
 */
#include "ColorMap.h"

#include <QApplication>
#include <QPalette>

namespace dorvane {

QColor ColorFromWindows(int value) {
    if (value < 0) {
        const QPalette pal = QApplication::palette();
        // Indices of the Windows system colours that a list can carry.
        switch (value & 0xFF) {
        case 5: return pal.color(QPalette::Base);             // window
        case 8: return pal.color(QPalette::Text);             // window text
        case 13: return pal.color(QPalette::Highlight);
        case 14: return pal.color(QPalette::HighlightedText);
        case 15: return pal.color(QPalette::Button);          // button face
        case 18: return pal.color(QPalette::ButtonText);
        case 24: return pal.color(QPalette::ToolTipBase);
        case 23: return pal.color(QPalette::ToolTipText);
        case 17: return pal.color(QPalette::Disabled, QPalette::Text);
        default: return pal.color((value & 0xFF) % 2 ? QPalette::Text : QPalette::Base);
        }
    }
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// Alpha is dropped and the result is never negative, so a system colour comes back as a plain one.
// Red 255 with green 128 gives 255 + 32768 = 33023.
int ColorToWindows(const QColor& color) { return color.red() | color.green() << 8 | color.blue() << 16; }

}  // namespace dorvane
