#include "Pictures.h"

#include <QImageReader>

#include <stdexcept>

#include "AtomicFile.h"
#include "Bmp.h"
#include "ImageQt.h"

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
    return pixel::FromQImage(img);
}

}  // namespace tessary
