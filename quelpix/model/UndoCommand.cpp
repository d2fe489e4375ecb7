/*
 * Takes back and reapplies pixel edits from recorded values. A list of changed pixels is replayed
 * forwards for redo and backwards for undo; a region fill instead pairs a bit mask with run-length
 * coded values. That pairing holds only because recording and replaying walk the mask through the
 * same function, in the same order.
 */
#include "UndoCommand.h"

#include <bit>
#include <cstdint>

namespace quelpix {

void SetPixelsCommand::undo(pixel::Image& image) const {
    // Backwards, because a merged stroke may hold a pixel twice: 1 to 2, then 2 to 3, must end at
    // 1.
    for (auto it = m_changes.rbegin(); it != m_changes.rend(); ++it) image.setRaw(it->x, it->y, it->before);
}

void SetPixelsCommand::redo(pixel::Image& image) const {
    for (const auto& c : m_changes) image.setRaw(c.x, c.y, c.after);
}

RowSpan SetPixelsCommand::rows() const {
    RowSpan span;
    for (const auto& c : m_changes) span = span.joined({c.y, 1});
    return span;
}

bool SetPixelsCommand::mergeWith(const UndoCommand& next) {
    auto* other = dynamic_cast<const SetPixelsCommand*>(&next);
    if (!other) return false;
    m_changes.insert(m_changes.end(), other->m_changes.begin(), other->m_changes.end());
    return true;
}

void FillRegionCommand::append(std::vector<Run>& runs, pixel::Image::Raw value) {
    // A full run is followed by a new one, so the count cannot wrap to 0.
    if (!runs.empty() && runs.back().value == value && runs.back().count < UINT32_MAX)
        ++runs.back().count;
    else
        runs.push_back({value, 1});
}

template <class Visit>
void FillRegionCommand::forEachPixel(int width, Visit visit) const {
    const size_t words = wordsPerRow(width);
    // Clearing the lowest set bit makes x rise. With two words per row, bit 5 of word 3 is x = 64
    // + 5 = 69 in row m_top + 1.
    for (size_t i = 0; i < m_mask.size(); ++i)
        for (uint64_t bits = m_mask[i]; bits; bits &= bits - 1)
            visit(int(i % words) * 64 + std::countr_zero(bits), m_top + int(i / words));
}

size_t FillRegionCommand::fill(pixel::Image& image, pixel::Image::Raw value) {
    m_rowCount = int(m_mask.size() / wordsPerRow(image.width()));
    const uint32_t kept = image.keptBits();
    size_t changed = 0;
    forEachPixel(image.width(), [&](int x, int y) {
        const pixel::Image::Raw before = image.raw(x, y);
        // The value is ORed in, so it must have the kept bits clear.
        const pixel::Image::Raw after = (before & kept) | value;
        changed += before != after;
        append(m_before, before);
        append(m_after, after);
        image.setRaw(x, y, after);
    });
    return changed;
}

void FillRegionCommand::put(pixel::Image& image, const std::vector<Run>& runs) const {
    auto run = runs.begin();
    // An empty mask has no runs, and then no pixel is visited either.
    uint32_t left = run == runs.end() ? 0 : run->count;
    forEachPixel(image.width(), [&](int x, int y) {
        while (left == 0) left = (++run)->count;
        image.setRaw(x, y, run->value);
        --left;
    });
}

size_t FillRegionCommand::bytes() const {
    return sizeof *this + m_mask.capacity() * sizeof(uint64_t) +
           (m_before.capacity() + m_after.capacity()) * sizeof(Run);
}

}  // namespace quelpix
