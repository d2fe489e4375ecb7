#include "PixelDocument.h"

#include <algorithm>
#include <utility>

namespace quelpix {

using pixel::Color;
using Raw = pixel::Image::Raw;

void PixelDocument::reset(pixel::Image image) {
    m_image = std::move(image);
    m_undo.clear();
    changed(RowSpan::all());
}

void PixelDocument::changed(RowSpan rows) {
    const int top = std::clamp(rows.top, 0, height());
    m_changedRows = rows.empty() ? RowSpan{} : RowSpan{top, int(std::min<int64_t>(rows.count, height() - top))};
}

void PixelDocument::undo() { changed(m_undo.undo(m_image)); }

void PixelDocument::setPixel(int x, int y, Color c) {
    changed({});
    if (!m_image.contains(x, y)) return;
    Raw before = m_image.raw(x, y), after = m_image.rawAt(x, y, c);
    if (before == after) return;
    changed({y, 1});
    m_image.setRaw(x, y, after);
    m_undo.push(std::make_unique<SetPixelsCommand>(std::vector<SetPixelsCommand::Change>{{x, y, before, after}}));
}

size_t PixelDocument::floodFill(int x, int y, Color c) {
    changed({});
    if (!m_image.contains(x, y)) return 0;
    const Color target = m_image.pixel(x, y);
    // The same colour changes nothing (on a palette image two entries may share one),
    // unless the region holds transparent pixels, which a fill makes opaque.
    const bool sameColor = m_image.shownColor(c) == target;
    if (sameColor && !m_image.hasAlpha()) return 0;
    // The region is marked first, one bit a pixel, and filled afterwards in row order,
    // so the undo record's old values come in the order it replays them.
    const int w = m_image.width(), h = m_image.height();
    const size_t words = FillRegionCommand::wordsPerRow(w);
    std::vector<uint64_t> mask(words * size_t(h));
    auto bit = [&](int px, int py) { return std::pair{size_t(py) * words + size_t(px) / 64, uint64_t(1) << (px % 64)}; };
    // Whether a pixel belongs to the region: not marked yet, and of the target's colour.
    // Regions hold one stored value almost always, so the last value's answer is kept.
    Raw lastRaw = m_image.raw(x, y);
    bool lastMatches = true;
    auto inside = [&](int px, int py) {
        auto [word, b] = bit(px, py);
        if (mask[word] & b) return false;
        const Raw v = m_image.raw(px, py);
        if (v != lastRaw) lastRaw = v, lastMatches = m_image.colorOf(v) == target;
        return lastMatches;
    };
    // A scanline fill: each seed grows into the whole run of its row, and the rows
    // above and below get one seed per run of region pixels along it.
    int top = y, bottom = y;
    std::vector<std::pair<int, int>> seeds{{x, y}};
    while (!seeds.empty()) {
        auto [sx, sy] = seeds.back();
        seeds.pop_back();
        if (!inside(sx, sy)) continue;
        int x0 = sx, x1 = sx + 1;
        while (x0 > 0 && inside(x0 - 1, sy)) --x0;
        while (x1 < w && inside(x1, sy)) ++x1;
        for (int px = x0; px < x1; ++px) {
            auto [word, b] = bit(px, sy);
            mask[word] |= b;
        }
        top = std::min(top, sy), bottom = std::max(bottom, sy);
        for (int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= h) continue;
            bool inRun = false;
            for (int px = x0; px < x1; ++px) {
                const bool in = inside(px, ny);
                if (in && !inRun) seeds.push_back({px, ny});
                inRun = in;
            }
        }
    }
    // Only the rows the fill reached are kept.
    mask.erase(mask.begin() + std::ptrdiff_t(size_t(bottom + 1) * words), mask.end());
    mask.erase(mask.begin(), mask.begin() + std::ptrdiff_t(size_t(top) * words));
    mask.shrink_to_fit();
    auto record = std::make_unique<FillRegionCommand>(top, std::move(mask));
    const size_t changedPixels = record->fill(m_image, m_image.rawFor(c));
    if (changedPixels == 0) return 0;
    changed(record->rows());
    m_undo.push(std::move(record));
    return changedPixels;
}

size_t PixelDocument::replaceColor(Color from, Color to) {
    std::vector<SetPixelsCommand::Change> changes;
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x) {
            const Raw after = m_image.rawAt(x, y, to);
            if (m_image.pixel(x, y) == from && m_image.raw(x, y) != after) {
                changes.push_back({x, y, m_image.raw(x, y), after});
                m_image.setRaw(x, y, after);
            }
        }
    size_t n = changes.size();
    auto record = std::make_unique<SetPixelsCommand>(std::move(changes));
    changed(record->rows());
    if (n) m_undo.push(std::move(record));
    return n;
}

// new(x, y) = old(sourceOf(x, y)); a source outside the image gives black.
template <class SourceOf>
void PixelDocument::remap(SourceOf sourceOf) {
    const int w = width(), h = height();
    std::vector<Raw> before = m_image.rawPixels();
    std::vector<Raw> after(before.size());
    const Raw black = m_image.rawFor(pixel::Black);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto [sx, sy] = sourceOf(x, y);
            after[size_t(y) * w + x] = m_image.contains(sx, sy) ? before[size_t(sy) * w + sx] : black;
        }
    m_image.setRawPixels(after);
    m_undo.push(std::make_unique<ReplacePixelsCommand>(std::move(before), std::move(after)));
    changed(RowSpan::all());
}

void PixelDocument::shiftUp() {
    const int h = height();
    remap([h](int x, int y) { return std::pair{x, (y + 1) % h}; });
}

void PixelDocument::shiftDown() {
    const int h = height();
    remap([h](int x, int y) { return std::pair{x, (y + h - 1) % h}; });
}

void PixelDocument::shiftLeft() {
    const int w = width();
    remap([w](int x, int y) { return std::pair{(x + 1) % w, y}; });
}

void PixelDocument::shiftRight() {
    const int w = width();
    remap([w](int x, int y) { return std::pair{(x + w - 1) % w, y}; });
}

void PixelDocument::mirrorLeftRight() {
    const int w = width();
    remap([w](int x, int y) { return std::pair{w - 1 - x, y}; });
}

void PixelDocument::mirrorTopBottom() {
    const int h = height();
    remap([h](int x, int y) { return std::pair{x, h - 1 - y}; });
}

void PixelDocument::rotate() {
    const int h = height();
    remap([h](int x, int y) { return std::pair{h - 1 - y, x}; });
}

void PixelDocument::fill(Color c) {
    std::vector<Raw> before = m_image.rawPixels();
    m_image.fill(c);
    m_undo.push(std::make_unique<ReplacePixelsCommand>(std::move(before), m_image.rawPixels()));
    changed(RowSpan::all());
}

}  // namespace quelpix
