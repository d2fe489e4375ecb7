#include "Bmp.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>

#include "AtomicFile.h"
#include "BmpFormat.h"
#include "DocumentSave.h"
#include "JobControl.h"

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
    const char* data() const { return m_bytes.data(); }

private:
    std::string_view m_bytes;
    const std::string& m_name;
};

struct Parsed {
    BmpHeaderInfo info;
    std::vector<Color> palette;
    ChannelMasks masks{0, 0, 0};
    size_t pixelOffset = 0;
};

// "0F00" for a 16-bit pixel's mask, "00FF0000" for a 32-bit one's.
std::string HexMask(uint32_t mask, int bits) {
    char buf[12];
    std::snprintf(buf, sizeof buf, "%0*X", bits / 4, unsigned(mask));
    return buf;
}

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
        p.masks = {m.red.get(), m.green.get(), m.blue.get()};
        // The alpha mask follows in the V3 and later headers, and after a plain header
        // with BI_ALPHABITFIELDS.
        if (headerSize >= 56 || info.compression == AlphaBitfields)
            p.masks.alpha = in.at<Le32>(FileHeaderSize + sizeof(InfoHeader) + sizeof(Masks), "alpha mask").get();
        if (headerSize == sizeof(InfoHeader)) paletteStart += info.compression == AlphaBitfields ? 16 : 12;
        if (!p.masks.red || !p.masks.green || !p.masks.blue) in.fail("a colour mask is empty");
        if (bits == 16 && (p.masks.red | p.masks.green | p.masks.blue | p.masks.alpha) > 0xFFFF)
            in.fail("a colour mask reaches past the 16 bits of a pixel");
        // A value whose channels share bits, or a channel split in pieces, reads as a
        // colour that no value of these masks gives back: a drawn pixel would read back
        // as another colour.
        if (!MasksAreSound(p.masks)) {
            std::string names = "red " + HexMask(p.masks.red, bits) + ", green " + HexMask(p.masks.green, bits) +
                                ", blue " + HexMask(p.masks.blue, bits);
            if (p.masks.alpha) names += ", alpha " + HexMask(p.masks.alpha, bits);
            in.fail("the colour masks (" + names +
                    ") overlap or have gaps, so its pixels could not be written back as they are");
        }
    } else if (bits == 16) {
        p.masks = Rgb555Masks;
    } else if (bits == 32) {
        p.masks = Bgr32Masks;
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

Image NewImage(const Parsed& p, int width, int height) {
    const int bits = p.info.bitsPerPixel;
    return bits == 16 || bits == 32 ? Image(width, height, bits, p.masks) : Image(width, height, bits, p.palette);
}

// The bytes of `width` pixels at the start of a row.
size_t RowBytes(int width, int bits) { return (size_t(width) * size_t(bits) + 7) / 8; }

// Uncompressed rows into img, which holds the picture's top-left part (the whole
// picture, or less), in the order the file stores them, so that a reader of the file
// goes forward. rowAt(y) gives picture row y (0 at the top), at least
// RowBytes(img.width()) bytes. 16- and 32-bit values are stored as they are, so
// saving gives them back whatever their masks. A row is a step of the control.
template <class RowAt>
void DecodeRows(const Parsed& p, Image& img, RowAt rowAt, platform::JobControl* control) {
    const int bits = p.info.bitsPerPixel;
    const int w = img.width(), h = img.height();
    platform::JobControl::setTotal(control, uint64_t(h));
    for (int i = 0; i < h; ++i) {
        platform::JobControl::step(control, 1);
        const int y = p.info.topDown ? i : h - 1 - i;
        const uint8_t* row = rowAt(y);
        // One loop per depth: a switch per pixel made reading a 4096 x 4096 picture
        // take 0.5 s.
        Image::Raw* out = img.rawRow(y).data();
        switch (bits) {
        case 1:
            for (int x = 0; x < w; ++x) out[x] = (row[x / 8] >> (7 - x % 8)) & 1;
            break;
        case 4:
            for (int x = 0; x < w; ++x) out[x] = (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF;
            break;
        case 8:
            for (int x = 0; x < w; ++x) out[x] = row[x];
            break;
        case 16:
            for (int x = 0; x < w; ++x) out[x] = uint32_t(row[2 * x]) | uint32_t(row[2 * x + 1]) << 8;
            break;
        case 24:
            for (int x = 0; x < w; ++x, row += 3) out[x] = Color{row[2], row[1], row[0]}.colorRef();
            break;
        case 32:
            for (int x = 0; x < w; ++x, row += 4)
                out[x] = uint32_t(row[0]) | uint32_t(row[1]) << 8 | uint32_t(row[2]) << 16 | uint32_t(row[3]) << 24;
            break;
        }
    }
}

Image DecodeUncompressed(const Reader& in, const Parsed& p) {
    const BmpHeaderInfo& info = p.info;
    const uint64_t stride = RowStride(info);
    if (stride * info.height > in.size() - p.pixelOffset) in.fail("pixel data is truncated");
    Image img = NewImage(p, info.width, info.height);
    const auto* base = reinterpret_cast<const uint8_t*>(in.data()) + p.pixelOffset;
    DecodeRows(p, img, [&](int y) { return base + size_t(info.topDown ? y : info.height - 1 - y) * stride; },
               nullptr);
    return img;
}

// RLE8/RLE4: pairs (count, value) are runs; (0, 0) ends a row, (0, 1) the picture,
// (0, 2, dx, dy) moves, (0, n >= 3) is followed by n literal pixels padded to a
// 16-bit boundary. Pixels never written stay index 0; positions outside are skipped.
// img may hold only the picture's top-left part; pixels outside it are skipped. A
// row's end is a step of the control.
void DecodeRle(const Reader& in, const Parsed& p, Image& img, platform::JobControl* control) {
    platform::JobControl::setTotal(control, uint64_t(p.info.height));
    const BmpHeaderInfo& info = p.info;
    const bool four = info.compression == Rle4;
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
            platform::JobControl::step(control, 1);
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
}

// The rows of image in a file's layout: `stride` bytes each, top-down or bottom-up.
void EncodeRows(const Image& image, char* pixels, size_t stride, bool topDown) {
    const int bits = image.bitsPerPixel();
    const int w = image.width(), h = image.height();
    for (int y = 0; y < h; ++y) {
        char* row = pixels + size_t(topDown ? y : h - 1 - y) * stride;
        for (int x = 0; x < w; ++x) {
            const Image::Raw v = image.raw(x, y);
            switch (bits) {
            case 1: row[x / 8] = char(row[x / 8] | (v & 1) << (7 - x % 8)); break;
            case 4: row[x / 2] = char(row[x / 2] | (v & 0xF) << (x % 2 ? 0 : 4)); break;
            case 8: row[x] = char(v); break;
            case 16:
                row[2 * x] = char(v & 0xFF);
                row[2 * x + 1] = char(v >> 8);
                break;
            case 24: {
                const Color c = Color::fromColorRef(v);
                char* o = row + 3 * size_t(x);
                o[0] = char(c.b);
                o[1] = char(c.g);
                o[2] = char(c.r);
                break;
            }
            case 32:
                for (int i = 0; i < 4; ++i) row[4 * size_t(x) + i] = char(v >> (8 * i));
                break;
            }
        }
    }
}

bool IsRle(const BmpHeaderInfo& info) { return info.compression == Rle8 || info.compression == Rle4; }

// A file's headers, read and checked, before any pixel.
struct Opened {
    std::string name;
    Parsed parsed;
    std::string head;
    uint64_t fileSize = 0;
    uint64_t pixelEnd = 0;
};

BmpError CannotRead(const std::filesystem::path& path) {
    std::error_code ec;
    const bool exists = std::filesystem::exists(path, ec);
    return BmpError(path.string() + (exists ? ": cannot be read" : ": file not found"));
}

// The headers first; the pixels are then read only as far as the headers declare: a
// huge file, or one that is no picture, is judged by its first bytes and never taken
// whole.
Opened OpenBmp(const std::filesystem::path& path) {
    Opened o;
    o.name = path.string();
    auto head = platform::ReadFileStart(path, MaxHeadersBytes);
    if (!head) throw CannotRead(path);
    o.parsed = Parse(Reader(head->bytes, o.name), head->fileSize);
    o.head = std::move(head->bytes);
    o.fileSize = head->fileSize;
    if (o.parsed.pixelOffset > MaxHeadersBytes + MaxPixelGap)
        throw BmpError(o.name + ": pixel data offset " + std::to_string(o.parsed.pixelOffset) +
                       " lies too far past the headers");
    o.pixelEnd = PixelDataEnd(o.parsed);
    if (!IsRle(o.parsed.info) && o.pixelEnd > o.fileSize) throw BmpError(o.name + ": pixel data is truncated");
    return o;
}

BmpError OutOfMemory(const Opened& o) {
    return BmpError(o.name + ": not enough memory for a picture of " + std::to_string(o.parsed.info.width) +
                    " x " + std::to_string(o.parsed.info.height) + " pixels");
}

BmpForm FormOf(const Parsed& p, std::string_view bytes, uint64_t fileSize) {
    BmpForm form;
    form.info = p.info;
    form.masks = p.masks;
    form.palette = p.palette;
    form.headers = std::string(bytes.substr(0, std::min<size_t>(p.pixelOffset, bytes.size())));
    if (!IsRle(p.info)) form.bytesAfterPixels = fileSize - std::min(fileSize, PixelDataEnd(p));
    return form;
}

// "X1R5G5B5", "A8B8G8R8": the channels from the top bit down, X for bits of none.
std::string ChannelLayout(ChannelMasks m, int bits) {
    std::string out;
    char last = 0;
    int run = 0;
    for (int bit = bits - 1; bit >= -1; --bit) {
        char c = 0;
        if (bit >= 0) {
            const uint32_t b = uint32_t(1) << bit;
            c = m.red & b ? 'R' : m.green & b ? 'G' : m.blue & b ? 'B' : m.alpha & b ? 'A' : 'X';
        }
        if (c == last) {
            ++run;
            continue;
        }
        if (last) out += last + std::to_string(run);
        last = c;
        run = 1;
    }
    return out;
}

std::string DescribePixels(int bits, ChannelMasks masks, size_t paletteSize) {
    std::string depth = std::to_string(bits) + "-bit";
    if (bits <= 8) return depth + " with " + std::to_string(paletteSize) + " colours";
    if (bits == 24) return depth;
    return depth + " " + ChannelLayout(masks, bits);
}

}  // namespace

BmpHeaderInfo ReadBmpHeader(std::string_view bytes, const std::string& name) {
    return Parse(Reader(bytes, name), bytes.size()).info;
}

BmpFile DecodeBmpFile(std::string_view bytes, const std::string& name) {
    Reader in(bytes, name);
    Parsed p = Parse(in, bytes.size());
    BmpFile out{Image(), FormOf(p, bytes, bytes.size())};
    if (IsRle(p.info)) {
        out.image = NewImage(p, p.info.width, p.info.height);
        DecodeRle(in, p, out.image, nullptr);
    } else {
        out.image = DecodeUncompressed(in, p);
    }
    return out;
}

Image DecodeBmp(std::string_view bytes, const std::string& name) { return DecodeBmpFile(bytes, name).image; }

BmpForm DecodeBmpForm(std::string_view bytes, const std::string& name) {
    return FormOf(Parse(Reader(bytes, name), bytes.size()), bytes, bytes.size());
}

namespace {

// The part of a picture of at most w x h pixels from its top left, read from the file
// row by row: a row a read, with only the rows and bytes kept.
Image ReadPixels(const std::filesystem::path& path, const Opened& o, int w, int h, platform::JobControl* control) {
    const Parsed& p = o.parsed;
    Image img = NewImage(p, w, h);
    if (IsRle(p.info)) {
        // A run-length stream is read from its start whatever part of it is wanted.
        auto whole = platform::ReadFileStart(path, size_t(std::min(o.pixelEnd, o.fileSize)));
        if (!whole) throw CannotRead(path);
        DecodeRle(Reader(whole->bytes, o.name), p, img, control);
        return img;
    }
    // Unbuffered: a buffer would read ahead of every row start when only a part is kept.
    std::ifstream in;
    in.rdbuf()->pubsetbuf(nullptr, 0);
    in.open(path, std::ios::binary);
    const uint64_t stride = RowStride(p.info);
    std::string row(RowBytes(w, p.info.bitsPerPixel), '\0');
    DecodeRows(p, img, [&](int y) {
        const uint64_t fileRow = p.info.topDown ? uint64_t(y) : uint64_t(p.info.height - 1 - y);
        in.seekg(std::streamoff(p.pixelOffset + fileRow * stride));
        if (!in.read(row.data(), std::streamsize(row.size()))) throw CannotRead(path);
        return reinterpret_cast<const uint8_t*>(row.data());
    }, control);
    return img;
}

}  // namespace

BmpFile ReadBmpFile(const std::filesystem::path& path, platform::JobControl* control) {
    const Opened o = OpenBmp(path);
    try {
        // The headers as far as the pixels, for the form; the pixels row by row.
        auto head = platform::ReadFileStart(path, o.parsed.pixelOffset);
        if (!head || head->bytes.size() < o.parsed.pixelOffset) throw CannotRead(path);
        BmpFile file{ReadPixels(path, o, o.parsed.info.width, o.parsed.info.height, control), {}};
        file.form = FormOf(o.parsed, head->bytes, o.fileSize);
        return file;
    } catch (const std::bad_alloc&) {
        throw OutOfMemory(o);
    }
}

Image ReadBmp(const std::filesystem::path& path) { return ReadBmpFile(path).image; }

Image ReadBmpTopLeft(const std::filesystem::path& path, int maxWidth, int maxHeight, platform::JobControl* control) {
    const Opened o = OpenBmp(path);
    const Parsed& p = o.parsed;
    try {
        return ReadPixels(path, o, std::clamp(maxWidth, 1, p.info.width), std::clamp(maxHeight, 1, p.info.height),
                          control);
    } catch (const std::bad_alloc&) {
        throw OutOfMemory(o);
    }
}

bool WritesAsRead(const Image& image, const BmpForm& form) {
    const BmpHeaderInfo& info = form.info;
    const int bits = image.bitsPerPixel();
    if (form.headers.empty() || IsRle(info) || form.bytesAfterPixels) return false;
    if (image.width() != info.width || image.height() != info.height || bits != info.bitsPerPixel) return false;
    if (image.isPaletted()) return image.palette() == form.palette;
    return bits == 24 || image.masks() == form.masks;
}

std::string DescribeForm(const BmpForm& form) {
    std::string text = DescribePixels(form.info.bitsPerPixel, form.masks, form.palette.size());
    if (form.info.compression == Rle8) text += ", RLE8 compressed";
    if (form.info.compression == Rle4) text += ", RLE4 compressed";
    if (form.bytesAfterPixels)
        text += ", with " + std::to_string(form.bytesAfterPixels) + " bytes after the pixel data";
    return text;
}

std::string DescribeForm(const Image& image) {
    return DescribePixels(image.bitsPerPixel(), image.masks(), image.palette().size()) + ", uncompressed";
}

std::string EncodeBmp(const Image& image, const BmpForm& form) {
    if (!WritesAsRead(image, form)) return EncodeBmp(image);
    const size_t stride = size_t(RowStride(form.info));
    std::string out = form.headers;
    out.resize(out.size() + stride * size_t(image.height()), '\0');
    EncodeRows(image, out.data() + form.headers.size(), stride, form.info.topDown);
    return out;
}

std::string EncodeBmp(const Image& image) {
    const int bits = image.bitsPerPixel();
    const int w = image.width(), h = image.height();
    const size_t paletteSize = image.isPaletted() ? image.palette().size() : 0;
    const ChannelMasks masks = image.masks();
    // BI_RGB means 5-5-5 on 16 bits and B, G, R on 32; other masks are written after
    // the header, and an alpha mask needs the V4 header, whose colour space is sRGB.
    const bool masked = (bits == 16 && masks != Rgb555Masks) || (bits == 32 && masks != Bgr32Masks);
    const bool alpha = masked && masks.alpha != 0;
    const size_t headerSize = alpha ? sizeof(V4Header) : sizeof(InfoHeader);
    const size_t maskBytes = masked && !alpha ? sizeof(Masks) : 0;
    const size_t stride = size_t((uint64_t(w) * bits + 31) / 32 * 4);
    const size_t offset = sizeof(FileHeader) + headerSize + maskBytes + 4 * paletteSize;
    std::string out(offset + stride * h, '\0');

    FileHeader fh{};
    fh.magic[0] = 'B';
    fh.magic[1] = 'M';
    fh.fileSize.set(uint32_t(out.size()));
    fh.pixelOffset.set(uint32_t(offset));
    V4Header v4{};
    InfoHeader& ih = v4.info;
    ih.size.set(uint32_t(headerSize));
    ih.width.set(uint32_t(w));
    ih.height.set(uint32_t(h));
    ih.planes.set(1);
    ih.bitCount.set(uint16_t(bits));
    ih.compression.set(masked ? Bitfields : Rgb);
    ih.sizeImage.set(uint32_t(stride * h));
    ih.clrUsed.set(uint32_t(paletteSize));
    v4.masks.red.set(masks.red);
    v4.masks.green.set(masks.green);
    v4.masks.blue.set(masks.blue);
    v4.alpha.set(masks.alpha);
    v4.colorSpace.set(LcsSrgb);
    std::memcpy(out.data(), &fh, sizeof fh);
    std::memcpy(out.data() + sizeof fh, &v4, headerSize + maskBytes);

    char* pal = out.data() + sizeof fh + headerSize + maskBytes;
    for (size_t i = 0; i < paletteSize; ++i) {
        Color c = image.palette()[i];
        pal[4 * i] = char(c.b);
        pal[4 * i + 1] = char(c.g);
        pal[4 * i + 2] = char(c.r);
    }
    EncodeRows(image, out.data() + offset, stride, false);
    return out;
}

void WriteBmp(const std::filesystem::path& path, const Image& image) {
    platform::SaveDocumentFile(path, EncodeBmp(image));
}


}  // namespace pixel
