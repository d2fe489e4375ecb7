// Image: a bitmap of width x height pixels in one of the depths a BMP file keeps
// (1, 4 or 8 bits with a palette, 16 bits with their channel masks, 24 or 32 bits true
// colour), so an image can be edited and written back in the depth it came in.
//
// Paletted images store palette indices. Drawing a colour into one picks the nearest
// palette entry (the first of equally near ones), as a Windows palette bitmap did, so
// what is shown is what is saved. An index past the end of the palette shows black and
// is kept as it is. 16- and 32-bit images hold each pixel as the file stores it,
// under their channel masks (red, green, blue and alpha, in any order), so every value
// is written back as read; a drawn colour is rounded to what the channels hold and
// made opaque (a colour drawn on a transparent pixel would show here but nowhere
// else), and the bits under no mask keep what the pixel had.
//
// Every access is bounds-checked: reads outside the image give black (index 0),
// writes outside change nothing. Sizes are 1..MaxSide on each side and at most
// MaxPixels in all, so a hostile header cannot ask for gigabytes.
//
//   pixel::Image img(16, 16);                 // 24-bit, black
//   img.setPixel(3, 4, pixel::Color{255, 0, 0});
//   pixel::Color c = img.pixel(3, 4);
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Color.h"

namespace pixel {

// The two usual 16-bit forms: 5 bits per channel, or 6 for green.
enum class HighColor { Rgb555, Rgb565 };

// Where the channels lie in a 16- or 32-bit pixel, as a BMP file's masks say; alpha 0
// when the file names none.
struct ChannelMasks {
    uint32_t red, green, blue, alpha = 0;
    friend constexpr bool operator==(ChannelMasks, ChannelMasks) = default;
};
constexpr ChannelMasks Rgb555Masks{0x7C00, 0x03E0, 0x001F};
constexpr ChannelMasks Rgb565Masks{0xF800, 0x07E0, 0x001F};
constexpr ChannelMasks Bgr32Masks{0xFF0000, 0xFF00, 0xFF};

// Whether every mask is one run of bits and no two share a bit: only then does each
// pixel value stand for one colour that is written back as the same value.
bool MasksAreSound(ChannelMasks masks);

// The largest value of a channel under mask; a mask with gaps counts as solid, and an
// empty one (never in a valid image) as one bit.
uint32_t ChannelMax(uint32_t mask);

class Image {
public:
    static constexpr int MaxSide = 32768;
    static constexpr int64_t MaxPixels = int64_t(1) << 25;

    // A 1 x 1 black true-colour image; an Image is never empty.
    Image();
    // Black (index 0 on a paletted image). Throws std::invalid_argument for a size
    // out of range, a depth other than 1, 4, 8, 16, 24, 32, or a paletted depth without a
    // palette of 1..2^bits entries.
    Image(int width, int height, int bitsPerPixel = 24, std::vector<Color> palette = {});
    // A black 16-bit image.
    Image(int width, int height, HighColor form);
    // A black 16- or 32-bit image with these masks.
    Image(int width, int height, int bitsPerPixel, ChannelMasks masks);

    static bool validSize(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    int bitsPerPixel() const { return m_bits; }
    bool isPaletted() const { return m_bits <= 8; }
    // Meaningful for 16- and 32-bit images only.
    ChannelMasks masks() const { return m_masks; }
    // The bits of a stored value that a drawn colour leaves as they were (the unused
    // bits of a 16- or 32-bit pixel); 0 for other depths.
    uint32_t keptBits() const { return m_kept; }
    // A 16- or 32-bit image whose masks name an alpha channel.
    bool hasAlpha() const { return !isPaletted() && m_bits != 24 && m_masks.alpha != 0; }
    const std::vector<Color>& palette() const { return m_palette; }

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    Color pixel(int x, int y) const;
    void setPixel(int x, int y, Color c);
    void fill(Color c);

    // Palette index (paletted images); 0 outside or on a true-colour image.
    uint8_t index(int x, int y) const;
    void setIndex(int x, int y, uint8_t index);

    // The stored values (indices, colorRef() on 24 bits, the file's pixel value on 16 and
    // 32 bits), row by row from the top; what undo records and restores.
    using Raw = uint32_t;
    Raw raw(int x, int y) const { return contains(x, y) ? m_pixels[offset(x, y)] : 0; }
    void setRaw(int x, int y, Raw v) {
        if (contains(x, y)) m_pixels[offset(x, y)] = v;
    }
    const std::vector<Raw>& rawPixels() const { return m_pixels; }
    // Row y's width() stored values, for a reader filling the image; empty outside.
    std::span<Raw> rawRow(int y) {
        if (y < 0 || y >= m_height) return {};
        return {m_pixels.data() + offset(0, y), size_t(m_width)};
    }
    // Ignored unless it holds exactly width x height values.
    void setRawPixels(std::vector<Raw> pixels);
    // The stored value that colour c becomes in this image (opaque), and the colour of one.
    Raw rawFor(Color c) const;
    // The stored value colour c becomes at (x, y): rawFor(c) with the pixel's kept bits.
    Raw rawAt(int x, int y, Color c) const { return (raw(x, y) & m_kept) | rawFor(c); }
    Color colorOf(Raw v) const;
    // 0 (transparent) to 255 (opaque); 255 for an image without alpha.
    uint8_t alphaOf(Raw v) const;
    // The colour that drawing c into this image really gives.
    Color shownColor(Color c) const { return colorOf(rawFor(c)); }

    // Nearest palette entry; 0 for an empty palette.
    static uint8_t nearestIndex(const std::vector<Color>& palette, Color c);

    // The same picture in another depth: to a palette by nearest colour, or to true colour.
    Image converted(int bitsPerPixel, const std::vector<Color>& palette = {}) const;

    friend bool operator==(const Image&, const Image&) = default;

private:
    void setMasks(ChannelMasks masks);
    size_t offset(int x, int y) const { return size_t(y) * size_t(m_width) + size_t(x); }

    int m_width = 1;
    int m_height = 1;
    int m_bits = 24;
    ChannelMasks m_masks = Rgb555Masks;
    uint32_t m_kept = 0;
    std::vector<Color> m_palette;
    std::vector<Raw> m_pixels;
};

}  // namespace pixel
