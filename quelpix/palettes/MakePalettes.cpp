// Writes the pixel editor's palette pictures: the three 256-colour pictures
// "col256_1.bmp" .. "col256_3.bmp" beside the program and the 16-colour pictures of the
// suite's "palette/" folder. Run by the build; nothing here is hand-drawn.
//
//   quelpix_palettes <program folder> <palette folder>
//
// col256_1: the 8-bit save palette (6x6x6 cube and 40 greys), 32 x 8 cells.
// col256_2: 32 hues by 8 steps from light to dark.
// col256_3: the MSX2 SCREEN 8 colours, byte GGGRRRBB, 32 x 8 cells in byte order.
// palette/msx1.bmp: the TMS9918 colours; msx2.bmp: the V9938 start-up palette (3-bit
// levels); gray16.bmp: 16 greys. Each 8 x 2 cells, written as 4-bit pictures.
// All pictures are 384 x 128, tall enough that the window's preview beside them fits.
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>

#include "Bmp.h"
#include "HalftonePalette.h"

using pixel::Color;
using pixel::Image;

namespace {

constexpr int PictureW = 384, PictureH = 128;

// A picture of cols x rows cells coloured by cell number.
Image Cells(int cols, int rows, const std::function<Color(int)>& colorOf, int bits = 24,
            std::vector<Color> palette = {}) {
    Image img(PictureW, PictureH, bits, palette);
    const int cw = PictureW / cols, ch = PictureH / rows;
    for (int y = 0; y < PictureH; ++y)
        for (int x = 0; x < PictureW; ++x) img.setPixel(x, y, colorOf((y / ch) * cols + x / cw));
    return img;
}

Color Hsv(double h, double s, double v) {
    double c = v * s, hp = h / 60.0, x = c * (1 - std::fabs(std::fmod(hp, 2.0) - 1)), m = v - c;
    double r = 0, g = 0, b = 0;
    if (hp < 1) r = c, g = x;
    else if (hp < 2) r = x, g = c;
    else if (hp < 3) g = c, b = x;
    else if (hp < 4) g = x, b = c;
    else if (hp < 5) r = x, b = c;
    else r = c, b = x;
    auto to8 = [m](double v) { return uint8_t(std::lround((v + m) * 255)); };
    return Color{to8(r), to8(g), to8(b)};
}

uint8_t Level(int v, int max) { return uint8_t((v * 255 + max / 2) / max); }

Image Sixteen(const std::vector<Color>& colors) {
    return Cells(8, 2, [&](int i) { return colors[size_t(i)]; }, 4, colors);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: quelpix_palettes <program folder> <palette folder>\n");
        return 2;
    }
    try {
        std::filesystem::path prog = argv[1], pal = argv[2];
        std::filesystem::create_directories(prog);
        std::filesystem::create_directories(pal);

        pixel::WriteBmp(prog / "col256_1.bmp", Cells(32, 8, [](int i) { return pixel::HalftoneTable[size_t(i)]; }));
        pixel::WriteBmp(prog / "col256_2.bmp", Cells(32, 8, [](int i) {
            int hue = i % 32, step = i / 32;
            if (hue == 31) return Color{Level(7 - step, 7), Level(7 - step, 7), Level(7 - step, 7)};
            double s = step < 4 ? 0.25 + 0.25 * step : 1.0;
            double v = step < 4 ? 1.0 : 1.0 - 0.2 * (step - 3);
            return Hsv(hue * 360.0 / 31, s, v);
        }));
        pixel::WriteBmp(prog / "col256_3.bmp", Cells(32, 8, [](int i) {
            return Color{Level((i >> 2) & 7, 7), Level(i >> 5, 7), Level(i & 3, 3)};
        }));

        pixel::WriteBmp(pal / "msx1.bmp",
                        Sixteen({{0, 0, 0}, {0, 0, 0}, {33, 200, 66}, {94, 220, 120}, {84, 85, 237}, {125, 118, 252},
                                 {212, 82, 77}, {66, 235, 245}, {252, 85, 84}, {255, 121, 120}, {212, 193, 84},
                                 {230, 206, 128}, {33, 176, 59}, {201, 91, 186}, {204, 204, 204}, {255, 255, 255}}));
        // The V9938 start-up palette as (red, green, blue) levels 0..7.
        const int msx2[16][3] = {{0, 0, 0}, {0, 0, 0}, {1, 6, 1}, {3, 7, 3}, {1, 1, 7}, {2, 3, 7}, {5, 1, 1}, {2, 6, 7},
                                 {7, 1, 1}, {7, 3, 3}, {6, 6, 1}, {6, 6, 4}, {1, 4, 1}, {6, 2, 5}, {5, 5, 5}, {7, 7, 7}};
        std::vector<Color> c2;
        for (auto& l : msx2) c2.push_back(Color{Level(l[0], 7), Level(l[1], 7), Level(l[2], 7)});
        pixel::WriteBmp(pal / "msx2.bmp", Sixteen(c2));
        std::vector<Color> grey;
        for (int i = 0; i < 16; ++i) grey.push_back(Color{uint8_t(i * 17), uint8_t(i * 17), uint8_t(i * 17)});
        pixel::WriteBmp(pal / "gray16.bmp", Sixteen(grey));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quelpix_palettes: %s\n", e.what());
        return 1;
    }
    return 0;
}
