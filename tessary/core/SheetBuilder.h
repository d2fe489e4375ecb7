// SheetBuilder: composes a character sheet (16 x 16 cells of 37 x 37 pixels) from a
// series of single-glyph bitmaps, such as the numbered files the pixel editor writes.
// Each bitmap is scaled to one cell and placed cell after cell from a start cell:
// to the right, and after column 15 on at column 0 of the next row. Cells outside the
// sheet picture are dropped (their files are not even read).
//
// Scaling is nearest-neighbour: the glyphs are pixel art, and an 8 x 8 glyph should
// fill its cell with crisp square pixels rather than blur.
//
// The builder remembers whether glyphs were placed since the sheet was last opened
// or saved, so the dialog can warn before they are thrown away.
//
//   tessary::SheetBuilder b(pixel::ReadBmp("fonts37.bmp"));
//   b.place({14, 2}, {dir / "chr01.bmp", dir / "chr02.bmp"}, pixel::ReadBmp);
//   pixel::WriteBmp("mine.bmp", b.sheet());
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "Image.h"
#include "MapEditor.h"

namespace tessary {

constexpr int SheetSide = 16 * CellSize;  // 592

// The whole of src scaled to CellSize x CellSize (24-bit).
pixel::Image ScaleToCell(const pixel::Image& src);

// The top-left SheetSide x SheetSide pixels of a sheet on black, 24-bit: what the
// builder starts from each time it opens.
pixel::Image SheetCanvasFrom(const pixel::Image& sheet);

// The cells that count glyphs placed from start reach, in order; the i-th glyph's
// cell is start advanced by i. Only cells whose square lies at least partly inside a
// picture of sheetWidth x sheetHeight pixels are listed, with the glyph's index.
struct Placement {
    size_t index;
    CellPos cell;
    friend bool operator==(const Placement&, const Placement&) = default;
};
std::vector<Placement> PlacementCells(CellPos start, size_t count, int sheetWidth, int sheetHeight);

class SheetBuilder {
public:
    using Reader = std::function<pixel::Image(const std::filesystem::path&)>;

    explicit SheetBuilder(pixel::Image sheet = pixel::Image(SheetSide, SheetSide));

    const pixel::Image& sheet() const { return m_sheet; }
    // Open sheet: the picture at its own size; nothing unsaved afterwards.
    void setSheet(pixel::Image sheet);
    bool unsaved() const { return m_unsaved; }
    void markSaved() { m_unsaved = false; }

    // The last glyph scaled, as the preview shows it.
    const pixel::Image& preview() const { return m_preview; }

    // Places files[i] at the i-th cell from start. A file that cannot be read stops
    // the placing with the reader's exception; the cells placed before it stay.
    // Returns the number placed.
    size_t place(CellPos start, const std::vector<std::filesystem::path>& files, const Reader& read);

private:
    pixel::Image m_sheet;
    pixel::Image m_preview;
    bool m_unsaved = false;
};

}  // namespace tessary
