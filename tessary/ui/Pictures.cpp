#include "Pictures.h"

#include <QImageReader>

#include <stdexcept>

#include "AtomicFile.h"
#include "Bmp.h"

namespace tessary {

pixel::Image ReadPicture(const std::filesystem::path& path) {
    auto bytes = platform::ReadFileBytes(path);
    if (!bytes) throw std::runtime_error(path.string() + ": cannot be read");
    if (bytes->size() >= 2 && bytes->compare(0, 2, "BM") == 0) return pixel::DecodeBmp(*bytes, path.string());
    QImageReader reader(QString::fromStdString(path.string()));
    QImage img = reader.read();
    if (img.isNull())
        throw std::runtime_error(path.string() + ": not a picture (" + reader.errorString().toStdString() + ")");
    if (!pixel::Image::validSize(img.width(), img.height()))
        throw std::runtime_error(path.string() + ": the picture is too large");
    return FromQImage(img);
}

QImage ToQImage(const pixel::Image& image) {
    QImage out(image.width(), image.height(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            pixel::Color c = image.pixel(x, y);
            line[x] = qRgb(c.r, c.g, c.b);
        }
    }
    return out;
}

pixel::Image FromQImage(const QImage& image) {
    QImage src = image.convertToFormat(QImage::Format_RGB32);
    pixel::Image out(src.width(), src.height());
    for (int y = 0; y < src.height(); ++y) {
        auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < src.width(); ++x)
            out.setPixel(x, y, {uint8_t(qRed(line[x])), uint8_t(qGreen(line[x])), uint8_t(qBlue(line[x]))});
    }
    return out;
}

}  // namespace tessary
