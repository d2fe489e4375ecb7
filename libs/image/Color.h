// Color: one 24-bit RGB value, the unit every image in the pixel and screen-map editors
// is edited in. colorRef() packs it as 0x00BBGGRR (red in the low byte), the form the
// editors' settings and dialogs use.
#pragma once

#include <cstdint>
#include <ostream>

namespace pixel {

struct Color {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;

    static constexpr Color fromColorRef(uint32_t v) {
        return {uint8_t(v & 0xFF), uint8_t((v >> 8) & 0xFF), uint8_t((v >> 16) & 0xFF)};
    }
    constexpr uint32_t colorRef() const { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }

    friend constexpr bool operator==(Color, Color) = default;
};

constexpr Color Black{0, 0, 0};
constexpr Color White{255, 255, 255};

static_assert(Color::fromColorRef(0x00123456).r == 0x56);
static_assert(Color{1, 2, 3}.colorRef() == 0x00030201);

// Squared distance in RGB space; the nearest-colour rule of palette images.
constexpr int Distance2(Color a, Color b) {
    int dr = int(a.r) - b.r, dg = int(a.g) - b.g, db = int(a.b) - b.b;
    return dr * dr + dg * dg + db * db;
}

inline std::ostream& operator<<(std::ostream& os, Color c) {
    return os << "rgb(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}

}  // namespace pixel
