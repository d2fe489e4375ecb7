/*
 * Keeps the map as one row-major run of bytes, which toDat copies out and readDat fills from the
 * front. Coordinates outside the map read as 0 and write nothing. Edits set the modified flag only
 * when a byte differs; readDat leaves the flag alone, so its state after a load is up to the
 * caller.
 */
#include "ScreenMap.h"

#include <algorithm>

namespace tessary {

ScreenMap::ScreenMap(int width, int height)
    : m_width(std::max(width, 1)),
      m_height(std::max(height, 1)),
      m_cells(size_t(m_width) * size_t(m_height), 0) {}

uint8_t ScreenMap::cell(int x, int y) const {
    return contains(x, y) ? m_cells[offset(x, y)] : 0;
}

bool ScreenMap::setCell(int x, int y, uint8_t code) {
    if (!contains(x, y)) return false;
    uint8_t& c = m_cells[offset(x, y)];
    if (c == code) return false;
    c = code;
    m_modified = true;
    return true;
}

bool ScreenMap::fill(uint8_t code) {
    bool changed = std::any_of(m_cells.begin(), m_cells.end(), [code](uint8_t c) { return c != code; });
    if (!changed) return false;
    std::fill(m_cells.begin(), m_cells.end(), code);
    m_modified = true;
    return true;
}

size_t ScreenMap::stamp(int x, int y, std::string_view bytes) {
    if (!contains(x, y)) return 0;
    size_t at = offset(x, y);
    // Room is counted to the map's end, not the row's: on a 4 x 2 map a text from (3, 0) goes on
    // at (0, 1).
    size_t n = std::min(bytes.size(), m_cells.size() - at);
    for (size_t i = 0; i < n; ++i) {
        uint8_t code = uint8_t(bytes[i]);
        if (m_cells[at + i] != code) {
            m_cells[at + i] = code;
            m_modified = true;
        }
    }
    return n;
}

std::string ScreenMap::toDat() const {
    return std::string(m_cells.begin(), m_cells.end());
}

DatRead ScreenMap::readDat(std::string_view firstBytes, uint64_t fileSize) {
    DatRead r{fileSize, m_cells.size()};
    // The copy also stops at the bytes given, while cellsRead goes by the file size.
    std::copy_n(firstBytes.begin(), std::min(firstBytes.size(), r.cellsRead()), m_cells.begin());
    return r;
}

}  // namespace tessary
