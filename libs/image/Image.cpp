/*
 * Keeps each pixel as one 32-bit stored value, whatever the depth, and translates between those
 * values and colours. colorOf and rawFor are the two directions; pixel, setPixel, fill and
 * converted go through them, while the index functions and setRawPixels handle stored values
 * directly. On 16 and 32 bits both directions rest on the channel masks, and setMasks derives from
 * these the bits that drawing must preserve. The constructors set the pixel count to width x
 * height, and later accesses rely on it staying so.
 */
#include "Image.h"

#include <bit>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace pixel {

Image::Image() : m_pixels(1, 0) {}

// Both limits count: 32768 x 1024 is exactly MaxPixels and passes, 32768 x 1025 fits MaxSide but
// is refused.
bool Image::validSize(int width, int height) {
    return width >= 1 && height >= 1 && width <= MaxSide && height <= MaxSide &&
           int64_t(width) * height <= MaxPixels;
}

Image::Image(int width, int height, int bitsPerPixel, std::vector<Color> palette)
    : m_width(width), m_height(height), m_bits(bitsPerPixel), m_palette(std::move(palette)) {
    // Must come before the pixels are allocated, so that a size out of range throws without asking
    // for the memory.
    if (!validSize(width, height))
        throw std::invalid_argument("image size " + std::to_string(width) + " x " +
                                    std::to_string(height) + " is out of range");
    switch (bitsPerPixel) {
    case 1: case 4: case 8:
        if (m_palette.empty() || m_palette.size() > (size_t(1) << bitsPerPixel))
            throw std::invalid_argument("a " + std::to_string(bitsPerPixel) +
                                        "-bit image needs a palette of 1 to " +
                                        std::to_string(1 << bitsPerPixel) + " colours");
        break;
    case 16: case 24: case 32:
        // A palette given with these depths is dropped; kept, it would make otherwise equal images
        // compare unequal.
        m_palette.clear();
        break;
    default:
        throw std::invalid_argument("unsupported depth of " + std::to_string(bitsPerPixel) + " bits");
    }
    m_pixels.assign(size_t(width) * size_t(height), 0);
    if (bitsPerPixel == 16) setMasks(Rgb555Masks);
    if (bitsPerPixel == 32) setMasks(Bgr32Masks);
}

Image::Image(int width, int height, HighColor form)
    : Image(width, height, 16, form == HighColor::Rgb565 ? Rgb565Masks : Rgb555Masks) {}

Image::Image(int width, int height, int bitsPerPixel, ChannelMasks masks) : Image(width, height, bitsPerPixel) {
    // In practice this refuses 24 bits: the constructor called first has already thrown for
    // unknown depths, and for paletted ones because it gets no palette.
    if (bitsPerPixel != 16 && bitsPerPixel != 32)
        throw std::invalid_argument("channel masks need 16 or 32 bits, not " + std::to_string(bitsPerPixel));
    setMasks(masks);
}

void Image::setMasks(ChannelMasks masks) {
    m_masks = masks;
    const uint32_t all = m_bits == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    // Rgb555Masks leave 0x8000 and Bgr32Masks leave 0xFF000000. On 16 bits the upper half of the
    // stored value is not counted as kept.
    m_kept = all & ~(masks.red | masks.green | masks.blue | masks.alpha);
}

uint32_t ChannelMax(uint32_t mask) {
    if (mask == 0) return 1;
    // 64 bits wide, because max + 1 would wrap to 0 for a mask of all 32 bits. 0xF800 gives 31;
    // the gapped mask 101 in binary gives 5, which is raised to 7.
    const uint64_t max = mask >> std::countr_zero(mask);
    return uint32_t((max & (max + 1)) == 0 ? max : std::bit_ceil(max + 1) - 1);
}

bool MasksAreSound(ChannelMasks m) {
    uint32_t seen = 0;
    for (uint32_t mask : {m.red, m.green, m.blue, m.alpha}) {
        if (mask & seen) return false;
        if (mask == 0) continue;  // an absent channel (no shift by 32)
        const uint32_t run = mask >> std::countr_zero(mask);
        // Adding 1 to a solid run clears all its bits: 011 & 100 is 0, but 101 & 110 leaves 100,
        // which shows the gap. A full 32-bit run wraps to 0 and passes.
        if ((run & (run + 1)) != 0) return false;
        seen |= mask;
    }
    return true;
}

namespace {

// An n-bit channel value to 0..255 and back, both rounded to nearest, so that every
// value of up to 8 bits survives the way there and back.
uint8_t Expand(uint64_t v, uint64_t max) { return max == 255 ? uint8_t(v) : uint8_t((v * 255 + max / 2) / max); }
// For 128 in a 5-bit channel: (128·31 + 127) / 255 = 16, which Expand shows as 132, and 132
// reduces to 16 again.
uint32_t Reduce(uint8_t c, uint64_t max) { return uint32_t((c * max + 127) / 255); }

uint8_t ChannelOf(uint32_t v, uint32_t mask) {
    return mask ? Expand((v & mask) >> std::countr_zero(mask), ChannelMax(mask)) : 0;
}

uint32_t ChannelValue(uint8_t c, uint32_t mask) {
    // The last & matters for a mask with gaps, where ChannelMax counts the gaps as channel bits; a
    // solid mask loses nothing.
    return mask ? (Reduce(c, ChannelMax(mask)) << std::countr_zero(mask)) & mask : 0;
}

}  // namespace

Color Image::colorOf(Raw v) const {
    if (isPaletted()) return v < m_palette.size() ? m_palette[v] : Black;
    if (m_bits == 24) return Color::fromColorRef(v);
    // A shortcut for the usual layout: its channels are whole bytes, so the general path below
    // would give the same colour. Masks that add an alpha channel do not match and take that path.
    if (m_masks == Bgr32Masks) return Color{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    return Color{ChannelOf(v, m_masks.red), ChannelOf(v, m_masks.green), ChannelOf(v, m_masks.blue)};
}

uint8_t Image::alphaOf(Raw v) const { return hasAlpha() ? ChannelOf(v, m_masks.alpha) : 255; }

Image::Raw Image::rawFor(Color c) const {
    if (isPaletted()) return nearestIndex(m_palette, c);
    if (m_bits == 24) return c.colorRef();
    // Bits under no mask come out as 0 here; rawAt and fill put the pixel's kept bits back.
    return ChannelValue(c.r, m_masks.red) | ChannelValue(c.g, m_masks.green) | ChannelValue(c.b, m_masks.blue) |
           m_masks.alpha;
}

uint8_t Image::nearestIndex(const std::vector<Color>& palette, Color c) {
    int best = 0;
    int bestDistance = -1;
    for (size_t i = 0; i < palette.size(); ++i) {
        int d = Distance2(palette[i], c);
        // -1 means nothing measured yet, so the first entry is taken whatever its distance.
        if (bestDistance < 0 || d < bestDistance) {
            best = int(i);
            bestDistance = d;
            if (d == 0) break;
        }
    }
    return uint8_t(best);
}

Color Image::pixel(int x, int y) const { return contains(x, y) ? colorOf(m_pixels[offset(x, y)]) : Black; }

void Image::setPixel(int x, int y, Color c) {
    if (contains(x, y)) m_pixels[offset(x, y)] = rawAt(x, y, c);
}

void Image::fill(Color c) {
    // Worked out once, so a paletted image searches its palette a single time for the whole fill.
    const Raw v = rawFor(c);
    for (Raw& p : m_pixels) p = (p & m_kept) | v;
}

uint8_t Image::index(int x, int y) const {
    return isPaletted() && contains(x, y) ? uint8_t(m_pixels[offset(x, y)]) : 0;
}

void Image::setIndex(int x, int y, uint8_t index) {
    if (isPaletted() && contains(x, y)) m_pixels[offset(x, y)] = index;
}

void Image::setRawPixels(std::vector<Raw> pixels) {
    // Another length would break offset(), whose results are used after checking only the width
    // and height.
    if (pixels.size() == m_pixels.size()) m_pixels = std::move(pixels);
}

// Works through colours, so the source's alpha and unused bits are lost, and two indices showing
// the same colour end as one value. A 16-bit result has Rgb555Masks.
Image Image::converted(int bitsPerPixel, const std::vector<Color>& palette) const {
    Image out(m_width, m_height, bitsPerPixel, palette);
    // Pictures hold few distinct colours; remember each one's value instead of
    // searching the palette once per pixel.
    std::unordered_map<uint32_t, Raw> known;
    for (size_t i = 0; i < m_pixels.size(); ++i) {
        uint32_t c = colorOf(m_pixels[i]).colorRef();
        auto it = known.find(c);
        if (it == known.end()) it = known.emplace(c, out.rawFor(Color::fromColorRef(c))).first;
        out.m_pixels[i] = it->second;
    }
    return out;
}

}  // namespace pixel
