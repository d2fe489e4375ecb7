#include "Bmp.h"

#include <algorithm>
#include <bit>
#include <new>
#include <cstring>

#include "AtomicFile.h"
#include "BmpFormat.h"
#include "DocumentSave.h"

namespace pixel {

namespace {

using namespace bmp;

constexpr size_t FileHeaderSize = sizeof(FileHeader);
// The largest headers: the file header, a V5 header, the alpha mask after a plain
// one, and a full 256-entry colour table.
constexpr size_t MaxHeadersBytes = FileHeaderSize + 124 + 16 + 256 * 4;
// How far past the headers pixel data may begin (room for a colour profile); an offset
// beyond would make the reader take that much of an arbitrary file before any pixel.
constexpr uint64_t MaxPixelGap = 1 << 20;

class Reader {
public:
    Reader(std::string_view bytes, const std::string& name) : m_bytes(bytes), m_name(name) {}

    [[noreturn]] void fail(const std::string& problem) const { throw BmpError(m_name + ": " + problem); }

    template <class T>
    T at(size_t offset, const char* what) const {
        if (offset > m_bytes.size() || m_bytes.size() - offset < sizeof(T)) fail(std::string(what) + " is truncated");
        T t;
        std::memcpy(&t, m_bytes.data() + offset, sizeof(T));
        return t;
    }

    uint8_t byte(size_t offset) const { return uint8_t(m_bytes[offset]); }
    size_t size() const { return m_bytes.size(); }

private:
    std::string_view m_bytes;
    const std::string& m_name;
};

struct Parsed {
    BmpHeaderInfo info;
    std::vector<Color> palette;
    uint32_t masks[3] = {0, 0, 0};
    size_t pixelOffset = 0;
};

// fileSize: the whole file's, of which `in` may hold only the start (the headers).
Parsed Parse(const Reader& in, uint64_t fileSize) {
    Parsed p;
    if (in.size() < FileHeaderSize + 4) in.fail("not a BMP file (too short)");
    auto fh = in.at<FileHeader>(0, "file header");
    if (fh.magic[0] != 'B' || fh.magic[1] != 'M') in.fail("not a BMP file (no \"BM\" signature)");
    uint32_t headerSize = in.at<Le32>(FileHeaderSize, "bitmap header").get();
    BmpHeaderInfo& info = p.info;
    size_t entrySize = 4;
    uint32_t clrUsed = 0;
    if (headerSize == sizeof(CoreHeader)) {
        auto ch = in.at<CoreHeader>(FileHeaderSize, "bitmap header");
        info.width = ch.width.get();
        info.height = ch.height.get();
        info.bitsPerPixel = ch.bitCount.get();
        entrySize = 3;
    } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108 ||
               headerSize == 124) {
        auto ih = in.at<InfoHeader>(FileHeaderSize, "bitmap header");
        if (headerSize > sizeof(InfoHeader) && in.size() < FileHeaderSize + headerSize)
            in.fail("bitmap header is truncated");
        int32_t w = ih.width.getSigned();
        int32_t h = ih.height.getSigned();
        if (w <= 0) in.fail("width " + std::to_string(w) + " is not positive");
        if (h == 0 || h == INT32_MIN) in.fail("height " + std::to_string(h) + " is invalid");
        info.width = w;
        info.topDown = h < 0;
        info.height = h < 0 ? -h : h;
        info.bitsPerPixel = ih.bitCount.get();
        info.compression = int(ih.compression.get());
        clrUsed = ih.clrUsed.get();
    } else {
        in.fail("unsupported bitmap header of " + std::to_string(headerSize) + " bytes");
    }

    const int bits = info.bitsPerPixel;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        in.fail("unsupported depth of " + std::to_string(bits) + " bits per pixel");
    switch (info.compression) {
    case Rgb: break;
    case Rle8: if (bits != 8) in.fail("RLE8 needs 8 bits per pixel"); break;
    case Rle4: if (bits != 4) in.fail("RLE4 needs 4 bits per pixel"); break;
    case Bitfields: case AlphaBitfields:
        if (bits != 16 && bits != 32) in.fail("bit fields need 16 or 32 bits per pixel");
        break;
    default: in.fail("unsupported compression " + std::to_string(info.compression));
    }
    const bool rle = info.compression == Rle8 || info.compression == Rle4;
    if (rle && info.topDown) in.fail("top-down rows cannot be RLE compressed");
    if (info.width < 1 || info.height < 1) in.fail("image has no pixels");
    if (!Image::validSize(info.width, info.height))
        in.fail("image size " + std::to_string(info.width) + " x " + std::to_string(info.height) +
                " is too large");

    size_t paletteStart = FileHeaderSize + headerSize;
    if (info.compression == Bitfields || info.compression == AlphaBitfields) {
        // Masks sit right after the 40-byte part in every header form.
        auto m = in.at<Masks>(FileHeaderSize + sizeof(InfoHeader), "colour masks");
        p.masks[0] = m.red.get();
        p.masks[1] = m.green.get();
        p.masks[2] = m.blue.get();
        if (headerSize == sizeof(InfoHeader)) paletteStart += info.compression == AlphaBitfields ? 16 : 12;
        if (!p.masks[0] || !p.masks[1] || !p.masks[2]) in.fail("a colour mask is empty");
        if (bits == 16 && (p.masks[0] | p.masks[1] | p.masks[2]) > 0xFFFF)
            in.fail("a colour mask reaches past the 16 bits of a pixel");
    } else if (bits == 16) {
        p.masks[0] = 0x7C00, p.masks[1] = 0x03E0, p.masks[2] = 0x001F;
    } else if (bits == 32) {
        p.masks[0] = 0xFF0000, p.masks[1] = 0xFF00, p.masks[2] = 0xFF;
    }

    if (bits <= 8) {
        size_t full = size_t(1) << bits;
        size_t count = clrUsed == 0 || clrUsed > full ? full : clrUsed;
        if (paletteStart > in.size() || (in.size() - paletteStart) / entrySize < count)
            in.fail("palette is truncated");
        for (size_t i = 0; i < count; ++i) {
            size_t o = paletteStart + i * entrySize;
            p.palette.push_back(Color{in.byte(o + 2), in.byte(o + 1), in.byte(o)});
        }
        info.paletteSize = int(count);
    }

    // An offset into the headers would decode them as pixels. 0 is what some old
    // writers left there: the pixels then follow the colour table.
    const size_t headersEnd = paletteStart + info.paletteSize * entrySize;
    p.pixelOffset = fh.pixelOffset.get();
    if (p.pixelOffset == 0) p.pixelOffset = headersEnd;
    if (p.pixelOffset < headersEnd)
        in.fail("pixel data offset " + std::to_string(p.pixelOffset) + " points into the headers (they end at " +
                std::to_string(headersEnd) + ")");
    if (p.pixelOffset >= fileSize) in.fail("pixel data is missing");
    return p;
}

uint64_t RowStride(const BmpHeaderInfo& info) { return (uint64_t(info.width) * info.bitsPerPixel + 31) / 32 * 4; }

// Where the pixel data a reader may need ends. Uncompressed rows have a known size; an
// RLE stream has none, but no encoder spends more than two bytes on a pixel (a run of
// one) and two on a row's end, so bytes past that are never pixels of this picture.
uint64_t PixelDataEnd(const Parsed& p) {
    const BmpHeaderInfo& info = p.info;
    if (info.compression == Rle8 || info.compression == Rle4)
        return p.pixelOffset + 2 * (uint64_t(info.width) + 1) * uint64_t(info.height) + 2;
    return p.pixelOffset + RowStride(info) * uint64_t(info.height);
}

// A channel of a masked pixel, scaled to 0..255.
uint8_t Channel(uint32_t v, uint32_t mask) {
    const uint64_t max = ChannelMax(mask);
    const uint64_t value = (uint64_t(v) & mask) >> std::countr_zero(mask);
    return uint8_t(std::min<uint64_t>((value * 255 + max / 2) / max, 255));
}

Image DecodeUncompressed(const Reader& in, const Parsed& p) {
    const BmpHeaderInfo& info = p.info;
    const int bits = info.bitsPerPixel;
    const uint64_t stride = RowStride(info);
    if (stride * info.height > in.size() - p.pixelOffset) in.fail("pixel data is truncated");

    // 16-bit files stay 16-bit with their masks, so that saving gives back their values.
    Image img = bits == 16 ? Image(info.width, info.height, HighColorMasks{p.masks[0], p.masks[1], p.masks[2]})
                           : Image(info.width, info.height, bits, p.palette);
    // The fourth byte of a 32-bit pixel is kept where the channels are the usual B, G, R.
    const bool keepFourth = bits == 32 && p.masks[0] == 0xFF0000 && p.masks[1] == 0xFF00 && p.masks[2] == 0xFF;
    for (int row = 0; row < info.height; ++row) {
        const size_t base = p.pixelOffset + size_t(row * stride);
        const int y = info.topDown ? row : info.height - 1 - row;
        for (int x = 0; x < info.width; ++x) {
            switch (bits) {
            case 1: img.setIndex(x, y, (in.byte(base + x / 8) >> (7 - x % 8)) & 1); break;
            case 4: img.setIndex(x, y, (in.byte(base + x / 2) >> (x % 2 ? 0 : 4)) & 0xF); break;
            case 8: img.setIndex(x, y, in.byte(base + x)); break;
            case 16: {
                uint32_t v = in.byte(base + 2 * x) | in.byte(base + 2 * x + 1) << 8;
                img.setPixel(x, y, Color{Channel(v, p.masks[0]), Channel(v, p.masks[1]), Channel(v, p.masks[2])});
                break;
            }
            case 24: {
                size_t o = base + 3 * size_t(x);
                img.setPixel(x, y, Color{in.byte(o + 2), in.byte(o + 1), in.byte(o)});
                break;
            }
            case 32: {
                size_t o = base + 4 * size_t(x);
                uint32_t v = uint32_t(in.byte(o)) | uint32_t(in.byte(o + 1)) << 8 |
                             uint32_t(in.byte(o + 2)) << 16 | uint32_t(in.byte(o + 3)) << 24;
                img.setPixel(x, y, Color{Channel(v, p.masks[0]), Channel(v, p.masks[1]), Channel(v, p.masks[2])});
                if (keepFourth) img.setRaw(x, y, img.raw(x, y) | (v & 0xFF000000u));
                break;
            }
            }
        }
    }
    return img;
}

// RLE8/RLE4: pairs (count, value) are runs; (0, 0) ends a row, (0, 1) the picture,
// (0, 2, dx, dy) moves, (0, n >= 3) is followed by n literal pixels padded to a
// 16-bit boundary. Pixels never written stay index 0; positions outside are skipped.
Image DecodeRle(const Reader& in, const Parsed& p) {
    const BmpHeaderInfo& info = p.info;
    const bool four = info.compression == Rle4;
    Image img(info.width, info.height, info.bitsPerPixel, p.palette);
    int64_t x = 0;
    int64_t row = 0;
    auto put = [&](uint8_t index) {
        if (x < info.width && row < info.height) img.setIndex(int(x), int(info.height - 1 - row), index);
        ++x;
    };
    size_t pos = p.pixelOffset;
    const size_t end = in.size();
    while (pos < end && row < info.height) {
        if (end - pos < 2) in.fail("RLE data is truncated");
        uint8_t n = in.byte(pos), v = in.byte(pos + 1);
        pos += 2;
        if (n > 0) {
            for (int i = 0; i < n; ++i) put(four ? (i % 2 ? v & 0xF : v >> 4) : v);
            continue;
        }
        if (v == 0) {
            x = 0;
            ++row;
        } else if (v == 1) {
            break;
        } else if (v == 2) {
            if (end - pos < 2) in.fail("RLE data is truncated");
            x += in.byte(pos);
            row += in.byte(pos + 1);
            pos += 2;
        } else {
            size_t bytes = four ? (v + 1) / 2 : v;
            size_t padded = (bytes + 1) & ~size_t(1);
            if (end - pos < bytes) in.fail("RLE data is truncated");
            for (int i = 0; i < v; ++i) {
                uint8_t b = in.byte(pos + (four ? size_t(i / 2) : size_t(i)));
                put(four ? (i % 2 ? b & 0xF : b >> 4) : b);
            }
            pos += std::min(padded, end - pos);
        }
    }
    return img;
}

}  // namespace

BmpHeaderInfo ReadBmpHeader(std::string_view bytes, const std::string& name) {
    return Parse(Reader(bytes, name), bytes.size()).info;
}

Image DecodeBmp(std::string_view bytes, const std::string& name) {
    Reader in(bytes, name);
    Parsed p = Parse(in, bytes.size());
    if (p.info.compression == Rle8 || p.info.compression == Rle4) return DecodeRle(in, p);
    return DecodeUncompressed(in, p);
}

Image ReadBmp(const std::filesystem::path& path) {
    const std::string name = path.string();
    auto cannotRead = [&] {
        std::error_code ec;
        bool exists = std::filesystem::exists(path, ec);
        return BmpError(name + (exists ? ": cannot be read" : ": file not found"));
    };
    // The headers first, then only as far as the pixels they declare: a huge file, or
    // one that is no picture, is judged by its first bytes and never taken whole.
    auto head = platform::ReadFileStart(path, MaxHeadersBytes);
    if (!head) throw cannotRead();
    const Parsed p = Parse(Reader(head->bytes, name), head->fileSize);
    if (p.pixelOffset > MaxHeadersBytes + MaxPixelGap)
        throw BmpError(name + ": pixel data offset " + std::to_string(p.pixelOffset) +
                       " lies too far past the headers");
    const uint64_t end = PixelDataEnd(p);
    const bool rle = p.info.compression == Rle8 || p.info.compression == Rle4;
    if (!rle && end > head->fileSize) throw BmpError(name + ": pixel data is truncated");
    try {
        auto whole = platform::ReadFileStart(path, size_t(std::min(end, head->fileSize)));
        if (!whole) throw cannotRead();
        return DecodeBmp(whole->bytes, name);
    } catch (const std::bad_alloc&) {
        throw BmpError(name + ": not enough memory for a picture of " + std::to_string(p.info.width) + " x " +
                       std::to_string(p.info.height) + " pixels");
    }
}

std::string EncodeBmp(const Image& image) {
    const int bits = image.bitsPerPixel();
    const int w = image.width(), h = image.height();
    const size_t paletteSize = image.isPaletted() ? image.palette().size() : 0;
    // 5-5-5 is what BI_RGB means for 16 bits; any other form needs its masks.
    const bool masked = bits == 16 && image.highColorMasks() != Rgb555Masks;
    const size_t stride = (size_t(w) * bits + 31) / 32 * 4;
    const size_t offset = sizeof(FileHeader) + sizeof(InfoHeader) + (masked ? sizeof(Masks) : 0) + 4 * paletteSize;
    std::string out(offset + stride * h, '\0');

    FileHeader fh{};
    fh.magic[0] = 'B';
    fh.magic[1] = 'M';
    fh.fileSize.set(uint32_t(out.size()));
    fh.pixelOffset.set(uint32_t(offset));
    InfoHeader ih{};
    ih.size.set(sizeof(InfoHeader));
    ih.width.set(uint32_t(w));
    ih.height.set(uint32_t(h));
    ih.planes.set(1);
    ih.bitCount.set(uint16_t(bits));
    ih.compression.set(masked ? Bitfields : Rgb);
    ih.sizeImage.set(uint32_t(stride * h));
    ih.clrUsed.set(uint32_t(paletteSize));
    std::memcpy(out.data(), &fh, sizeof fh);
    std::memcpy(out.data() + sizeof fh, &ih, sizeof ih);
    if (masked) {
        Masks m{};
        m.red.set(image.highColorMasks().red);
        m.green.set(image.highColorMasks().green);
        m.blue.set(image.highColorMasks().blue);
        std::memcpy(out.data() + sizeof fh + sizeof ih, &m, sizeof m);
    }

    char* pal = out.data() + sizeof fh + sizeof ih;
    for (size_t i = 0; i < paletteSize; ++i) {
        Color c = image.palette()[i];
        pal[4 * i] = char(c.b);
        pal[4 * i + 1] = char(c.g);
        pal[4 * i + 2] = char(c.r);
    }

    for (int y = 0; y < h; ++y) {
        char* row = out.data() + offset + size_t(h - 1 - y) * stride;
        for (int x = 0; x < w; ++x) {
            switch (bits) {
            case 1: row[x / 8] = char(row[x / 8] | (image.index(x, y) & 1) << (7 - x % 8)); break;
            case 4: row[x / 2] = char(row[x / 2] | (image.index(x, y) & 0xF) << (x % 2 ? 0 : 4)); break;
            case 8: row[x] = char(image.index(x, y)); break;
            case 16: {
                uint16_t v = image.highColorValue(x, y);
                row[2 * x] = char(v & 0xFF);
                row[2 * x + 1] = char(v >> 8);
                break;
            }
            default: {
                Color c = image.pixel(x, y);
                char* o = row + size_t(x) * (bits / 8);
                o[0] = char(c.b);
                o[1] = char(c.g);
                o[2] = char(c.r);
                if (bits == 32) o[3] = char(image.fourthByte(x, y));
                break;
            }
            }
        }
    }
    return out;
}

void WriteBmp(const std::filesystem::path& path, const Image& image) {
    platform::SaveDocumentFile(path, EncodeBmp(image));
}

}  // namespace pixel
