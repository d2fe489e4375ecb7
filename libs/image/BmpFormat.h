// The on-disk layout of BMP headers, kept apart from the reader and writer so the
// offsets are written down once. All fields are little-endian.
#pragma once

#include <cstdint>

namespace pixel::bmp {

struct Le16 {
    uint8_t b[2];
    constexpr uint16_t get() const { return uint16_t(b[0] | b[1] << 8); }
    constexpr void set(uint16_t v) { b[0] = uint8_t(v); b[1] = uint8_t(v >> 8); }
};

struct Le32 {
    uint8_t b[4];
    constexpr uint32_t get() const {
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    constexpr int32_t getSigned() const { return int32_t(get()); }
    constexpr void set(uint32_t v) {
        for (int i = 0; i < 4; ++i) b[i] = uint8_t(v >> (8 * i));
    }
};

struct FileHeader {
    uint8_t magic[2];   // +0  "BM"
    Le32 fileSize;      // +2  not trusted when reading
    Le16 reserved1;     // +6
    Le16 reserved2;     // +8
    Le32 pixelOffset;   // +10 start of the pixel data from the start of the file
};
static_assert(sizeof(FileHeader) == 14);

// OS/2 1.x and Windows 2.x header: unsigned 16-bit sizes, 3-byte palette entries.
struct CoreHeader {
    Le32 size;          // +0  12
    Le16 width;         // +4
    Le16 height;        // +6
    Le16 planes;        // +8  always 1
    Le16 bitCount;      // +10
};
static_assert(sizeof(CoreHeader) == 12);

// BITMAPINFOHEADER; the V2..V5 headers only add fields after these 40 bytes.
struct InfoHeader {
    Le32 size;          // +0  40, 52, 56, 108 or 124
    Le32 width;         // +4
    Le32 height;        // +8  negative: rows stored top-down
    Le16 planes;        // +12 always 1
    Le16 bitCount;      // +14
    Le32 compression;   // +16
    Le32 sizeImage;     // +20 may be 0 for BI_RGB
    Le32 xPelsPerMeter; // +24
    Le32 yPelsPerMeter; // +28
    Le32 clrUsed;       // +32 0: 2^bitCount entries for paletted depths
    Le32 clrImportant;  // +36
};
static_assert(sizeof(InfoHeader) == 40);

// Channel masks: in the V2+ header right after InfoHeader, or after a plain
// 40-byte header when the compression is BI_BITFIELDS.
struct Masks {
    Le32 red;           // +0 (+40 in the header)
    Le32 green;         // +4
    Le32 blue;          // +8
};
static_assert(sizeof(Masks) == 12);

// BITMAPV4HEADER: the info header, the four masks (used with BI_BITFIELDS) and the
// colour space.
struct V4Header {
    InfoHeader info;    // +0
    Masks masks;        // +40
    Le32 alpha;         // +52
    Le32 colorSpace;    // +56 LcsSrgb, or 0 with the end points and gamma below
    uint8_t endpoints[36];  // +60
    Le32 gamma[3];      // +96
};
static_assert(sizeof(V4Header) == 108);

constexpr uint32_t LcsSrgb = 0x73524742;  // 'sRGB'

enum Compression : uint32_t { Rgb = 0, Rle8 = 1, Rle4 = 2, Bitfields = 3, AlphaBitfields = 6 };

}  // namespace pixel::bmp
