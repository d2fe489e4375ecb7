#include "QtPngWriter.h"

#include <QImage>
#include <QSaveFile>

#include <stdexcept>

#include "Bmp.h"
#include "ImageQt.h"

namespace quelpix {

void QtPngWriter::writePng(const std::string& bmpPath, const std::string& pngPath) {
    // Our own reader, so the PNG shows exactly the pixels the BMP holds in every depth.
    QImage image = pixel::ToQImageKeepingPalette(pixel::ReadBmp(bmpPath));
    QSaveFile file(QString::fromStdString(pngPath));
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + pngPath + ": " + file.errorString().toStdString());
    if (!image.save(&file, "PNG")) {
        file.cancelWriting();
        throw std::runtime_error("cannot write " + pngPath + ": the PNG writer failed");
    }
    if (!file.commit()) throw std::runtime_error("cannot write " + pngPath + ": " + file.errorString().toStdString());
}

}  // namespace quelpix
