// The settings' colour numbers are Windows colour values, 0x00BBGGRR.
#pragma once

#include <QColor>

namespace qelmora {

inline QColor FromColorRef(int value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }
inline int ToColorRef(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

}  // namespace qelmora
