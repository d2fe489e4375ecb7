#include "QtPngWriter.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <stdexcept>
#include <string_view>

#include "Bmp.h"
#include "DocumentSave.h"
#include "ImageQt.h"

namespace quelpix {

void QtPngWriter::writePng(const std::string& bmpPath, const std::string& pngPath) {
    // Our own reader, so the PNG shows exactly the pixels the BMP holds in every depth,
    // transparent ones included.
    QImage image = pixel::ToQImageAsStored(pixel::ReadBmp(bmpPath));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) throw std::runtime_error("cannot write " + pngPath + ": the PNG writer failed");
    platform::SaveDocumentFile(pngPath, std::string_view(png.constData(), size_t(png.size())));
}

}  // namespace quelpix
