// ScreenMap: the map of an MSX screen, a grid of width x height character codes,
// one byte per cell, row by row from the top. Code 0 is an empty cell through which
// the background picture shows; any other code selects a glyph of the character
// sheet.
//
// Every change goes through setCell (or the whole-map operations built on it), and
// every change that alters a cell sets the modified flag, so nothing can be edited
// without the editor knowing it has unsaved work.
//
// The ".dat" file is the bare cells (width * height bytes), no header, so its
// length says nothing about the map's shape: a file of another length is read as
// far as the map reaches and the caller is told.
//
//   tessary::ScreenMap map(32, 24);
//   map.setCell(3, 2, 0x41);
//   std::string dat = map.toDat();   // 768 bytes
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// Side of one cell in pixels, on screen, in the character sheet and in the strip.
constexpr int CellSize = 37;

// What reading a ".dat" file found.
struct DatRead {
    uint64_t fileSize = 0;
    size_t mapCells = 0;
    size_t cellsRead() const { return fileSize < mapCells ? size_t(fileSize) : mapCells; }
    bool exact() const { return fileSize == mapCells; }
};

class ScreenMap {
public:
    // Sizes below 1 become 1; callers bound them (MapConfig) before they get here.
    ScreenMap(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    size_t cellCount() const { return m_cells.size(); }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    // 0 outside the map.
    uint8_t cell(int x, int y) const;
    // Returns whether the cell changed; a cell outside the map changes nothing.
    bool setCell(int x, int y, uint8_t code);
    // Every cell becomes code; returns whether any cell changed.
    bool fill(uint8_t code);
    // Writes bytes into consecutive cells from (x, y), left to right, going on at
    // column 0 of the next row; bytes past the last cell are dropped. Returns how
    // many were written.
    size_t stamp(int x, int y, std::string_view bytes);

    const std::vector<uint8_t>& cells() const { return m_cells; }

    std::string toDat() const;
    // Reads up to width * height bytes, from the first bytes of a file of fileSize
    // bytes, into the first cells; a shorter file leaves the other cells as they were.
    DatRead readDat(std::string_view firstBytes, uint64_t fileSize);

    bool modified() const { return m_modified; }
    void setModified(bool on) { m_modified = on; }

private:
    size_t offset(int x, int y) const { return size_t(y) * size_t(m_width) + size_t(x); }

    int m_width;
    int m_height;
    std::vector<uint8_t> m_cells;
    bool m_modified = false;
};

}  // namespace tessary
