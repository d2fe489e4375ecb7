// Between the editor's images and Qt's, for drawing and for the PNG copy.
#pragma once

#include <QImage>

#include "Image.h"

namespace quelpix {

QImage ToQImage(const pixel::Image& image);
// Paletted images stay paletted (8 bits per pixel with their colour table).
QImage ToQImageKeepingPalette(const pixel::Image& image);

}  // namespace quelpix
