// Pictures for the map window: reading a character sheet or a background picture
// from a file.
//
// BMP files go through the suite's own BMP reader (the same as the pixel editor's,
// so every form a Windows loader took, RLE and OS/2 headers included, reads the
// same here); any other picture format Qt can read is taken too, as a Linux user
// dropping a PNG onto the window would expect.
#pragma once

#include <QImage>

#include <filesystem>

#include "Image.h"
#include "ImageQt.h"
#include "JobControl.h"

namespace tessary {

// Throws std::runtime_error naming the file when it cannot be read as a picture.
pixel::Image ReadPicture(const std::filesystem::path& path);
// Only the picture's top-left part of at most `keep` pixels, for drawing: a BMP or PNG
// file's other rows and columns are never decoded (a PNG is inflated down to the
// part's bottom row only), a JPEG is cut by Qt's reader as it decodes, and a decoded
// picture of another format is dropped once that part is copied out (Qt decodes it
// whole). control (may be null): a step per row of BMP and PNG files; a cancel throws
// platform::JobCancelled.
QImage ReadPictureTopLeft(const std::filesystem::path& path, QSize keep, platform::JobControl* control = nullptr);

}  // namespace tessary
