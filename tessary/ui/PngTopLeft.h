// The top-left part of a PNG picture, decoded a row at a time with libpng: only the
// rows down to the part's bottom are inflated, and of each only the part's columns are
// kept, so a dropped 8000 x 4000 PNG costs the corner the view shows, not 123 MB and
// 2.5 s for the whole (Qt's PNG reader decodes every row even with a clip rectangle).
//
// Every colour type and depth comes out as opaque RGB: palettes and grey are
// expanded, 16-bit samples rounded to 8 bits, and transparency (an alpha channel or a
// transparent colour) is laid onto black, the colour of the view under the background;
// no gamma is applied. An interlaced picture needs its earlier passes whole, so it is
// inflated up to the part's bottom row of the last pass; memory stays the part and
// one row.
//
//   QImage corner = ReadPngTopLeft("wide.png", QSize(592, 555), &control);
#pragma once

#include <QImage>
#include <QSize>

#include <filesystem>
#include <string_view>

#include "JobControl.h"

namespace tessary {

// Whether a file's first bytes are a PNG signature.
bool IsPngSignature(std::string_view start);

// Format_RGB32, at most `keep` (at least 1 x 1). control (may be null): a step per row
// inflated; a cancel throws platform::JobCancelled. Throws std::runtime_error naming
// the file when it cannot be read as a PNG picture.
QImage ReadPngTopLeft(const std::filesystem::path& path, QSize keep, platform::JobControl* control = nullptr);

}  // namespace tessary
