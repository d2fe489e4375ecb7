// Between the suite's bitmaps and Qt's images, for drawing, the PNG copy and
// pictures in formats only Qt reads.
#pragma once

#include <QImage>

#include "Image.h"

namespace pixel {

// Format_RGB32 (opaque), the form the windows draw with.
QImage ToQImage(const Image& image);
// The pixels of `area` into out, an RGB32 picture of the image's size: how a view
// shows a change without converting the whole picture again.
void CopyToQImage(const Image& image, QImage& out, const QRect& area);
// For a file of the picture: paletted images stay paletted (8 bits per pixel with
// their colour table), and an alpha channel is kept (ARGB32, not premultiplied).
QImage ToQImageAsStored(const Image& image);
Image FromQImage(const QImage& image);

}  // namespace pixel
