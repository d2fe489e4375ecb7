#include "Image.h"

#include <bit>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace pixel {

Image::Image() : m_pixels(1, 0) {}

bool Image::validSize(int width, int height) {
    return width >= 1 && height >= 1 && width <= MaxSide && height <= MaxSide &&
           int64_t(width) * height <= MaxPixels;
}

Image::Image(int width, int height, int bitsPerPixel, std::vector<Color> palette)
    : m_width(width), m_height(height), m_bits(bitsPerPixel), m_palette(std::move(palette)) {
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
        m_palette.clear();
        break;
    default:
        throw std::invalid_argument("unsupported depth of " + std::to_string(bitsPerPixel) + " bits");
    }
    m_pixels.assign(size_t(width) * size_t(height), 0);
}

Image::Image(int width, int height, HighColor form)
    : Image(width, height, form == HighColor::Rgb565 ? Rgb565Masks : Rgb555Masks) {}

Image::Image(int width, int height, HighColorMasks masks) : Image(width, height, 16) { m_masks = masks; }

uint32_t ChannelMax(uint32_t mask) {
    if (mask == 0) return 1;
    const uint64_t max = mask >> std::countr_zero(mask);
    return uint32_t((max & (max + 1)) == 0 ? max : std::bit_ceil(max + 1) - 1);
}

namespace {

// An n-bit channel value to 0..255 and back, both rounded to nearest, so that every
// n-bit value survives the way there and back.
uint8_t Expand(uint32_t v, uint32_t max) { return uint8_t((v * 255 + max / 2) / max); }
uint32_t Reduce(uint8_t c, uint32_t max) { return (c * max + 127) / 255; }
uint8_t Round(uint8_t c, uint32_t max) { return Expand(Reduce(c, max), max); }

}  // namespace

uint16_t Image::highColorValue(int x, int y) const {
    const Color c = pixel(x, y);
    auto put = [](uint8_t v, uint32_t mask) { return (Reduce(v, ChannelMax(mask)) << std::countr_zero(mask)) & mask; };
    return uint16_t(put(c.r, m_masks.red) | put(c.g, m_masks.green) | put(c.b, m_masks.blue));
}

Color Image::colorOf(Raw v) const {
    if (!isPaletted()) return Color::fromColorRef(v);
    return v < m_palette.size() ? m_palette[v] : Black;
}

Image::Raw Image::rawFor(Color c) const {
    if (isPaletted()) return nearestIndex(m_palette, c);
    if (m_bits == 16)
        return Color{Round(c.r, ChannelMax(m_masks.red)), Round(c.g, ChannelMax(m_masks.green)),
                     Round(c.b, ChannelMax(m_masks.blue))}
            .colorRef();
    return c.colorRef();
}

Image::Raw Image::rawAt(int x, int y, Color c) const {
    Raw v = rawFor(c);
    return m_bits == 32 ? (raw(x, y) & 0xFF000000u) | v : v;
}

uint8_t Image::nearestIndex(const std::vector<Color>& palette, Color c) {
    int best = 0;
    int bestDistance = -1;
    for (size_t i = 0; i < palette.size(); ++i) {
        int d = Distance2(palette[i], c);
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
    const Raw v = rawFor(c);
    for (Raw& p : m_pixels) p = m_bits == 32 ? (p & 0xFF000000u) | v : v;
}

uint8_t Image::index(int x, int y) const {
    return isPaletted() && contains(x, y) ? uint8_t(m_pixels[offset(x, y)]) : 0;
}

void Image::setIndex(int x, int y, uint8_t index) {
    if (isPaletted() && contains(x, y)) m_pixels[offset(x, y)] = index;
}

void Image::setRawPixels(std::vector<Raw> pixels) {
    if (pixels.size() == m_pixels.size()) m_pixels = std::move(pixels);
}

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
