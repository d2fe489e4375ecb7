// The cells a straight stroke passes between two cells of a grid, for the editors'
// drags: the mouse reports positions far apart when it moves fast, and painting only
// those would leave gaps.
//
// Bresenham's line: every cell from the first to the last, both included, each one
// step (sideways, up or down, or diagonal) from the one before.
//
//   for (auto [x, y] : pixel::GridLine(0, 0, 14, 3)) paint(x, y);  // 15 cells
#pragma once

#include <cstdlib>
#include <utility>
#include <vector>

namespace pixel {

inline std::vector<std::pair<int, int>> GridLine(int x0, int y0, int x1, int y1) {
    std::vector<std::pair<int, int>> cells;
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        cells.emplace_back(x0, y0);
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
    return cells;
}

}  // namespace pixel
