/*
 * Scales pictures to cell size and copies them into a character sheet held in 24-bit colour.
 * PlacementCells decides which file goes to which cell; place then reads and scales each of these
 * into m_preview and copies that into m_sheet. Placing marks the sheet unsaved, and setSheet
 * replaces it and takes the mark off.
 */
#include "SheetBuilder.h"

namespace tessary {

pixel::Image ScaleToCell(const pixel::Image& src) {
    pixel::Image out(CellSize, CellSize);
    for (int y = 0; y < CellSize; ++y) {
        // Rounded down, so the source row stays inside the picture: with a height of 10, row 36
        // takes 360 / 37 = 9.
        int sy = int(int64_t(y) * src.height() / CellSize);
        for (int x = 0; x < CellSize; ++x) {
            int sx = int(int64_t(x) * src.width() / CellSize);
            out.setPixel(x, y, src.pixel(sx, sy));
        }
    }
    return out;
}

pixel::Image SheetCanvasFrom(const pixel::Image& sheet) {
    pixel::Image out(SheetSide, SheetSide);
    for (int y = 0; y < SheetSide && y < sheet.height(); ++y)
        for (int x = 0; x < SheetSide && x < sheet.width(); ++x) out.setPixel(x, y, sheet.pixel(x, y));
    return out;
}

std::vector<Placement> PlacementCells(CellPos start, size_t count, int sheetWidth, int sheetHeight) {
    std::vector<Placement> out;
    if (start.x < 0 || start.y < 0) return out;
    // Cells are numbered 16 to a row, so from (15, 0) the second file gets number 16, cell (0, 1).
    int64_t first = int64_t(start.y) * 16 + start.x;
    for (size_t i = 0; i < count; ++i) {
        int64_t n = first + int64_t(i);
        int64_t row = n / 16;
        int col = int(n % 16);
        if (row * CellSize >= sheetHeight) break;  // every later cell is lower still
        // The skipped column still uses up its file, which is why Placement keeps the index.
        if (col * CellSize >= sheetWidth) continue;
        out.push_back({i, {col, int(row)}});
    }
    return out;
}

namespace {

// Placed glyphs keep their colours even on a sheet that came as a paletted file.
pixel::Image TrueColour(pixel::Image img) {
    return img.bitsPerPixel() == 24 ? img : img.converted(24);
}

}  // namespace

SheetBuilder::SheetBuilder(pixel::Image sheet)
    : m_sheet(TrueColour(std::move(sheet))), m_preview(CellSize, CellSize) {}

void SheetBuilder::setSheet(pixel::Image sheet) {
    m_sheet = TrueColour(std::move(sheet));
    m_unsaved = false;
}

size_t SheetBuilder::place(CellPos start, const std::vector<std::filesystem::path>& files, const Reader& read) {
    size_t placed = 0;
    // Files without a cell are never read. Should read throw, glyphs placed before it stay on the
    // sheet.
    for (const Placement& p : PlacementCells(start, files.size(), m_sheet.width(), m_sheet.height())) {
        m_preview = ScaleToCell(read(files[p.index]));
        int ox = p.cell.x * CellSize, oy = p.cell.y * CellSize;
        // setPixel clips at the picture's edge, so a cell cut by it keeps what fits.
        for (int y = 0; y < CellSize; ++y)
            for (int x = 0; x < CellSize; ++x) m_sheet.setPixel(ox + x, oy + y, m_preview.pixel(x, y));
        m_unsaved = true;
        ++placed;
    }
    return placed;
}

}  // namespace tessary
