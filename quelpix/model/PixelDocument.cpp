#include "PixelDocument.h"

#include <utility>

namespace quelpix {

using pixel::Color;
using Raw = pixel::Image::Raw;

void PixelDocument::reset(pixel::Image image) {
    m_image = std::move(image);
    m_undo.clear();
}

void PixelDocument::setPixel(int x, int y, Color c) {
    if (!m_image.contains(x, y)) return;
    Raw before = m_image.raw(x, y), after = m_image.rawAt(x, y, c);
    if (before == after) return;
    m_image.setRaw(x, y, after);
    m_undo.push(std::make_unique<SetPixelsCommand>(std::vector<SetPixelsCommand::Change>{{x, y, before, after}}));
}

size_t PixelDocument::floodFill(int x, int y, Color c) {
    if (!m_image.contains(x, y)) return 0;
    const Color target = m_image.pixel(x, y);
    // Equal colours would refill filled pixels for ever (and on a palette image two
    // entries may share one colour), so stop here.
    if (m_image.shownColor(c) == target) return 0;
    std::vector<SetPixelsCommand::Change> changes;
    // An explicit stack: a recursive fill of a large image overflows the call stack.
    std::vector<std::pair<int, int>> todo{{x, y}};
    while (!todo.empty()) {
        auto [px, py] = todo.back();
        todo.pop_back();
        if (!m_image.contains(px, py) || m_image.pixel(px, py) != target) continue;
        const Raw after = m_image.rawAt(px, py, c);
        changes.push_back({px, py, m_image.raw(px, py), after});
        m_image.setRaw(px, py, after);
        todo.push_back({px + 1, py});
        todo.push_back({px - 1, py});
        todo.push_back({px, py + 1});
        todo.push_back({px, py - 1});
    }
    size_t n = changes.size();
    m_undo.push(std::make_unique<SetPixelsCommand>(std::move(changes)));
    return n;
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
    if (n) m_undo.push(std::make_unique<SetPixelsCommand>(std::move(changes)));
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
}

}  // namespace quelpix
