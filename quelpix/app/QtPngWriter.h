// The PNG copy of a saved BMP: the BMP file just written is read back and written as
// PNG with Qt's writer, saved as a user's document (links and ownership stay). A BMP
// with an alpha mask gives a PNG with alpha; any other one an opaque PNG.
#pragma once

#include "FileCommands.h"

namespace quelpix {

class QtPngWriter : public PngWriter {
public:
    void writePng(const std::string& bmpPath, const std::string& pngPath) override;
};

}  // namespace quelpix
