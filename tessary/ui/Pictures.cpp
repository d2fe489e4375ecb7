#include "Pictures.h"

#include <QImageReader>

#include <stdexcept>

#include "AtomicFile.h"
#include "Bmp.h"
#include "ImageQt.h"
#include "PngTopLeft.h"

namespace tessary {

namespace {

enum class Kind { Bmp, Png, Other };

// The signature alone first: a huge file of another kind (a film dropped by mistake)
// is not taken into memory whole only to be refused.
Kind KindOf(const std::filesystem::path& path) {
    auto start = platform::ReadFileStart(path, 8);
    if (!start) throw std::runtime_error(path.string() + ": cannot be read");
    if (start->bytes.starts_with("BM")) return Kind::Bmp;
    return IsPngSignature(start->bytes) ? Kind::Png : Kind::Other;
}

// Any other format Qt reads, at most `keep` of its top-left part (everything when
// empty). Its size is checked against the BMP reader's limit from the header.
QImage ReadQtPicture(const std::filesystem::path& path, QSize keep) {
    QImageReader reader(QString::fromStdString(path.string()));
    const QSize size = reader.size();
    if (size.isValid() && !pixel::Image::validSize(size.width(), size.height()))
        throw std::runtime_error(path.string() + ": the picture is too large");
    if (keep.isValid() && size.isValid()) reader.setClipRect(QRect(QPoint(0, 0), size.boundedTo(keep)));
    QImage img = reader.read();
    if (img.isNull())
        throw std::runtime_error(path.string() + ": not a picture (" + reader.errorString().toStdString() + ")");
    if (!pixel::Image::validSize(img.width(), img.height()))
        throw std::runtime_error(path.string() + ": the picture is too large");
    return img;
}

}  // namespace

pixel::Image ReadPicture(const std::filesystem::path& path) {
    if (KindOf(path) == Kind::Bmp) return pixel::ReadBmp(path);
    return pixel::FromQImage(ReadQtPicture(path, {}));
}

QImage ReadPictureTopLeft(const std::filesystem::path& path, QSize keep, platform::JobControl* control) {
    switch (KindOf(path)) {
    case Kind::Bmp: return pixel::ToQImage(pixel::ReadBmpTopLeft(path, keep.width(), keep.height(), control));
    case Kind::Png: return ReadPngTopLeft(path, keep, control);
    case Kind::Other: break;
    }
    return ReadQtPicture(path, keep).convertToFormat(QImage::Format_RGB32);
}

}  // namespace tessary
