/*
 * Copies pixels row by row between Image and QImage. CopyToQImage makes the opaque form, and
 * ToQImage is that copy over the whole picture. ToQImageAsStored picks one of three results:
 * WithAlpha when there is an alpha channel, ToQImage for other true-colour images, and an indexed
 * picture for the rest. FromQImage goes the other way into a 24-bit image, so a palette or alpha
 * does not survive the round trip.
 */
#include "ImageQt.h"

namespace pixel {

void CopyToQImage(const Image& image, QImage& out, const QRect& area) {
    // Clipping to both pictures is what lets the loops below use bare pointers without bounds
    // checks. An empty result must return before the first pixel is read.
    const QRect r = area.intersected(QRect(0, 0, image.width(), image.height())).intersected(out.rect());
    if (r.isEmpty()) return;
    const Image::Raw* raw = image.rawPixels().data();
    // Neighbouring pixels mostly hold the same value: its colour is worked out once.
    Image::Raw last = raw[size_t(r.top()) * size_t(image.width()) + size_t(r.left())];
    Color c = image.colorOf(last);
    QRgb rgb = qRgb(c.r, c.g, c.b);
    // QRect's bottom() and right() are the last row and column inside it, hence <= in both loops.
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const Image::Raw* in = raw + size_t(y) * size_t(image.width());
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            if (in[x] != last) {
                last = in[x];
                c = image.colorOf(last);
                rgb = qRgb(c.r, c.g, c.b);
            }
            line[x] = rgb;
        }
    }
}

QImage ToQImage(const Image& image) {
    QImage out(image.width(), image.height(), QImage::Format_RGB32);
    CopyToQImage(image, out, out.rect());
    return out;
}

namespace {

QImage WithAlpha(const Image& image) {
    QImage out(image.width(), image.height(), QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const Image::Raw v = image.raw(x, y);
            const Color c = image.colorOf(v);
            line[x] = qRgba(c.r, c.g, c.b, image.alphaOf(v));
        }
    }
    return out;
}

}  // namespace

QImage ToQImageAsStored(const Image& image) {
    if (image.hasAlpha()) return WithAlpha(image);
    if (!image.isPaletted()) return ToQImage(image);
    QImage out(image.width(), image.height(), QImage::Format_Indexed8);
    QList<QRgb> table;
    for (Color c : image.palette()) table.push_back(qRgb(c.r, c.g, c.b));
    // Indices past the palette show black: give them a black entry.
    while (table.size() < 256) table.push_back(qRgb(0, 0, 0));
    out.setColorTable(table);
    for (int y = 0; y < image.height(); ++y) {
        uchar* line = out.scanLine(y);
        for (int x = 0; x < image.width(); ++x) line[x] = image.index(x, y);
    }
    return out;
}

Image FromQImage(const QImage& image) {
    // Brings any source format to 32 bits per pixel, which the QRgb cast below depends on.
    QImage src = image.convertToFormat(QImage::Format_RGB32);
    // A null QImage is 0 x 0, so this throws std::invalid_argument, as it does for a picture
    // beyond MaxSide or MaxPixels.
    Image out(src.width(), src.height());
    for (int y = 0; y < src.height(); ++y) {
        auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < src.width(); ++x)
            out.setPixel(x, y, {uint8_t(qRed(line[x])), uint8_t(qGreen(line[x])), uint8_t(qBlue(line[x]))});
    }
    return out;
}

}  // namespace pixel
