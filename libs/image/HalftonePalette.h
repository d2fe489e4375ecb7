// The fixed 256-colour palette that 8-bit saves ("Save256") map every picture onto.
//
// Legend: entries 0..215 are the 6 x 6 x 6 colour cube with the levels 0, 51, 102, 153,
// 204, 255 on each channel, index = 36·r + 6·g + b (r, g, b the level numbers 0..5),
// so pure red is entry 180, green 30, blue 5, white 215. Entries 216..255 are 40 greys
// round(k·255/41), k = 1..40, none of which is a cube level, so dark and light greys
// keep some steps the cube lacks. Pixels are mapped to the nearest entry, without
// dithering: small sprites must not get noise.
#pragma once

#include <array>
#include <vector>

#include "Color.h"

namespace pixel {

constexpr std::array<Color, 256> MakeHalftonePalette() {
    std::array<Color, 256> p{};
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                p[36 * r + 6 * g + b] = Color{uint8_t(51 * r), uint8_t(51 * g), uint8_t(51 * b)};
    for (int k = 1; k <= 40; ++k) {
        auto v = uint8_t((k * 255 * 2 + 41) / 82);
        p[215 + k] = Color{v, v, v};
    }
    return p;
}

inline constexpr std::array<Color, 256> HalftoneTable = MakeHalftonePalette();

static_assert(HalftoneTable[180] == Color{255, 0, 0});
static_assert(HalftoneTable[215] == Color{255, 255, 255});
static_assert(HalftoneTable[0] == Color{0, 0, 0});
static_assert(HalftoneTable[216] == Color{6, 6, 6});
static_assert(HalftoneTable[255] == Color{249, 249, 249});

inline std::vector<Color> HalftonePalette() { return {HalftoneTable.begin(), HalftoneTable.end()}; }

}  // namespace pixel
