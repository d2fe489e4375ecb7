// Undo commands over an Image: each records one primitive edit with enough to take it
// back (undo) and apply it again (redo). Commands of one user action are grouped by
// UndoStack; a pen stroke's pixel commands merge into one.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "Image.h"

namespace quelpix {

// Rows top .. top + count - 1 of an image: what an edit or its undo changed, so that
// views redraw only those.
struct RowSpan {
    int top = 0;
    int count = 0;
    // Every row, whatever the image's height.
    static constexpr RowSpan all() { return {0, INT_MAX}; }
    bool empty() const { return count <= 0; }
    RowSpan joined(RowSpan o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        const int64_t bottom = std::max(int64_t(top) + count, int64_t(o.top) + o.count);
        const int first = std::min(top, o.top);
        return {first, int(std::min<int64_t>(bottom - first, INT_MAX))};
    }
};

class UndoCommand {
public:
    virtual ~UndoCommand() = default;
    virtual void undo(pixel::Image& image) const = 0;
    virtual void redo(pixel::Image& image) const = 0;
    // The rows undo and redo change.
    virtual RowSpan rows() const = 0;
    // Takes next into this command when both are of a kind that merges; false otherwise.
    virtual bool mergeWith(const UndoCommand&) { return false; }
};

// Single pixels set to new values (pen, erase, colour replace).
class SetPixelsCommand : public UndoCommand {
public:
    struct Change {
        int x, y;
        pixel::Image::Raw before, after;
    };
    explicit SetPixelsCommand(std::vector<Change> changes) : m_changes(std::move(changes)) {}
    void undo(pixel::Image& image) const override;
    void redo(pixel::Image& image) const override;
    RowSpan rows() const override;
    bool mergeWith(const UndoCommand& next) override;
    bool empty() const { return m_changes.empty(); }

private:
    std::vector<Change> m_changes;
};

// A region of rows set to one colour (a flood fill): which pixels, as one bit each
// over the rows it touched, and their old and new values run-length coded in row
// order. Whatever the region's shape, the record is at most an eighth of a byte per
// pixel of those rows; a uniform area's values take a few bytes in all.
class FillRegionCommand : public UndoCommand {
public:
    // mask: rows top, top + 1, ... of the image, each wordsPerRow(image width) words,
    // bit x % 64 of word x / 64 set for each pixel x of the region.
    FillRegionCommand(int top, std::vector<uint64_t> mask) : m_top(top), m_mask(std::move(mask)) {}
    static size_t wordsPerRow(int width) { return (size_t(width) + 63) / 64; }

    // Sets the region's pixels to value, recording what they held; each pixel keeps
    // its kept bits (unused ones). Returns how many pixels changed.
    size_t fill(pixel::Image& image, pixel::Image::Raw value);
    void undo(pixel::Image& image) const override { put(image, m_before); }
    void redo(pixel::Image& image) const override { put(image, m_after); }
    // Known once fill() has run.
    RowSpan rows() const override { return {m_top, m_rowCount}; }
    // Bytes held, for the benchmark's account of memory.
    size_t bytes() const;

private:
    struct Run {
        pixel::Image::Raw value;
        uint32_t count;
    };
    static void append(std::vector<Run>& runs, pixel::Image::Raw value);
    // Calls visit(x, y) for each pixel of the region, row by row.
    template <class Visit>
    void forEachPixel(int width, Visit visit) const;
    void put(pixel::Image& image, const std::vector<Run>& runs) const;

    int m_top;
    int m_rowCount = 0;
    std::vector<uint64_t> m_mask;
    std::vector<Run> m_before, m_after;
};

// The whole picture replaced (shift, mirror, rotate, clear, New).
class ReplacePixelsCommand : public UndoCommand {
public:
    ReplacePixelsCommand(std::vector<pixel::Image::Raw> before, std::vector<pixel::Image::Raw> after)
        : m_before(std::move(before)), m_after(std::move(after)) {}
    void undo(pixel::Image& image) const override { image.setRawPixels(m_before); }
    void redo(pixel::Image& image) const override { image.setRawPixels(m_after); }
    RowSpan rows() const override { return RowSpan::all(); }

private:
    std::vector<pixel::Image::Raw> m_before, m_after;
};

}  // namespace quelpix
