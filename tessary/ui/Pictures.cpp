#include "Pictures.h"

#include <QImageReader>

#include <stdexcept>

#include "AtomicFile.h"
#include "Bmp.h"
#include "ImageQt.h"

namespace tessary {

pixel::Image ReadPicture(const std::filesystem::path& path) {
    // The signature alone first: a huge file of another kind (a film dropped by
    // mistake) is not taken into memory whole only to be refused.
    auto start = platform::ReadFileStart(path, 2);
    if (!start) throw std::runtime_error(path.string() + ": cannot be read");
    if (start->bytes == "BM") return pixel::ReadBmp(path);
    QImageReader reader(QString::fromStdString(path.string()));
    QImage img = reader.read();
    if (img.isNull())
        throw std::runtime_error(path.string() + ": not a picture (" + reader.errorString().toStdString() + ")");
    if (!pixel::Image::validSize(img.width(), img.height()))
        throw std::runtime_error(path.string() + ": the picture is too large");
    return pixel::FromQImage(img);
}

}  // namespace tessary
