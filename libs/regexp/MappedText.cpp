/*
 * Keeps one text in Shift_JIS and in UTF-8 and turns offsets in one into offsets in the other.
 * Decoding copies ASCII runs whole and records an entry in m_wide for each character from 0x80 on,
 * in text order, so across() can do a binary search in either direction. slice() and append() cut
 * through across() and therefore take whole characters. After the last append(), finish() must
 * run, because a joint can change how the bytes decode.
 */
#include "MappedText.h"

#include "SjisLossless.h"
#include "TextUtil.h"

#include <algorithm>
#include <utility>

namespace bregexp {

MappedText::MappedText(std::string sjis) : m_sjis(std::move(sjis)) { decode(); }

std::string MappedText::takeSjis() {
    std::string out = std::move(m_sjis);
    m_sjis.clear();
    m_utf8.clear();
    m_wide.clear();
    return out;
}

void MappedText::decode() {
    m_utf8.clear();
    m_wide.clear();
    m_utf8.reserve(m_sjis.size());
    const size_t size = m_sjis.size();
    size_t pos = 0;
    while (pos < size) {
        size_t ascii = pos;
        while (ascii < size && static_cast<unsigned char>(m_sjis[ascii]) < 0x80) ++ascii;
        m_utf8.append(m_sjis, pos, ascii - pos);
        pos = ascii;
        if (pos == size) break;
        const auto c = encoding::SjisCharToUnicodeLossless(m_sjis, pos);
        const size_t before = m_utf8.size();
        platform::AppendUtf8(m_utf8, c.codePoint);
        // Both code points share one entry: 0x82F5 becomes 6 UTF-8 bytes for 2 Shift_JIS bytes,
        // and an offset at the second one still leads to the start.
        if (c.second != 0) platform::AppendUtf8(m_utf8, c.second);
        m_wide.push_back({before, pos, uint8_t(m_utf8.size() - before), uint8_t(c.length)});
        pos += size_t(c.length);
    }
}

// An offset into one text as one into the other: inside a character from 0x80 on its
// start, else as far past the last such character before it.
size_t MappedText::across(size_t offset, bool fromUtf8) const {
    using Span = std::pair<size_t, size_t>;  // start and length
    const auto from = [fromUtf8](const Wide& w) {
        return fromUtf8 ? Span{w.utf8, w.utf8Length} : Span{w.sjis, w.sjisLength};
    };
    const auto to = [fromUtf8](const Wide& w) {
        return fromUtf8 ? Span{w.sjis, w.sjisLength} : Span{w.utf8, w.utf8Length};
    };
    // The last entry starting at or before the offset decides. In "a", 0x8341, "b" it has UTF-8
    // start 1, length 3 and Shift_JIS start 1, length 2: UTF-8 offset 4 gives 1 + 2 + (4 - 1 - 3)
    // = 3.
    auto after = std::upper_bound(m_wide.begin(), m_wide.end(), offset,
                                  [&](size_t o, const Wide& w) { return o < from(w).first; });
    if (after == m_wide.begin()) return offset;
    const auto [start, length] = from(*(after - 1));
    const auto [target, targetLength] = to(*(after - 1));
    return offset < start + length ? target : target + targetLength + (offset - start - length);
}

// The view points into m_sjis, so it holds only until this text changes.
std::string_view MappedText::slice(size_t utf8Begin, size_t utf8End) const {
    const size_t b = across(utf8Begin, true);
    return std::string_view(m_sjis).substr(b, across(utf8End, true) - b);
}

void MappedText::clear() {
    m_sjis.clear();
    m_utf8.clear();
    m_wide.clear();
    m_redecode = false;
}

void MappedText::reserveLike(const MappedText& other) {
    // A little more than the other: substitutions mostly keep the length.
    m_sjis.reserve(other.m_sjis.size() + other.m_sjis.size() / 8);
    m_utf8.reserve(other.m_utf8.size() + other.m_utf8.size() / 8);
    m_wide.reserve(other.m_wide.size() + other.m_wide.size() / 8);
}

bool MappedText::joinsLoneLead(char next) const {
    if (m_wide.empty()) return false;
    const Wide& last = m_wide.back();
    // Only a one-byte character that ends the text can still join with what follows.
    if (last.sjisLength != 1 || last.sjis + 1 != m_sjis.size()) return false;
    const char pair[2] = {m_sjis.back(), next};
    return encoding::SjisCharToUnicodeLossless(std::string_view(pair, 2), 0).length == 2;
}

void MappedText::append(const MappedText& source, size_t utf8Begin, size_t utf8End) {
    const size_t s0 = source.across(utf8Begin, true);
    const size_t s1 = source.across(utf8End, true);
    if (s0 >= s1) return;
    // Mapping back moves both ends to character starts in UTF-8 too, so the two pieces cover the
    // same characters.
    const size_t u0 = source.across(s0, false);
    const size_t u1 = source.across(s1, false);
    // Must come before the loop below, which changes the last entry that joinsLoneLead() looks at.
    if (joinsLoneLead(source.m_sjis[s0])) m_redecode = true;
    auto w = std::lower_bound(source.m_wide.begin(), source.m_wide.end(), s0,
                              [](const Wide& x, size_t offset) { return x.sjis < offset; });
    // The new offsets use the sizes before the piece is added, so the entries go in before the two
    // texts grow.
    for (; w != source.m_wide.end() && w->sjis < s1; ++w)
        m_wide.push_back({w->utf8 - u0 + m_utf8.size(), w->sjis - s0 + m_sjis.size(), w->utf8Length, w->sjisLength});
    m_sjis.append(source.m_sjis, s0, s1 - s0);
    m_utf8.append(source.m_utf8, u0, u1 - u0);
}

void MappedText::finish() {
    if (!m_redecode) return;
    m_redecode = false;
    decode();
}

}  // namespace bregexp
