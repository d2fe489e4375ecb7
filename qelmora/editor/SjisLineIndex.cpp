#include "SjisLineIndex.h"

#include "SjisLossless.h"

#include <algorithm>

namespace qelmora {

void SjisLineIndex::reset(std::vector<int> lineBytes) {
    if (lineBytes.empty()) lineBytes.push_back(0);
    m_bytes = std::move(lineBytes);
    m_start.assign(m_bytes.size(), 0);
    m_valid = 1;
}

void SjisLineIndex::replaceLines(int first, int oldCount, const std::vector<int>& lineBytes) {
    m_bytes.erase(m_bytes.begin() + first, m_bytes.begin() + first + oldCount);
    m_bytes.insert(m_bytes.begin() + first, lineBytes.begin(), lineBytes.end());
    if (m_bytes.empty()) m_bytes.push_back(0);
    m_start.resize(m_bytes.size());
    // Line `first` still starts where it did; everything after it may have moved.
    m_valid = std::min(m_valid, first + 1);
}

void SjisLineIndex::extendTo(int line) const {
    for (; m_valid <= line; ++m_valid)
        m_start[m_valid] = m_start[m_valid - 1] + m_bytes[m_valid - 1] + 2;
}

int64_t SjisLineIndex::lineStart(int line) const {
    extendTo(line);
    return m_start[line];
}

int SjisLineIndex::lineOfOffset(int64_t offset) const {
    const int last = lineCount() - 1;
    if (offset >= m_start[m_valid - 1]) {
        for (int line = m_valid - 1; line < last; ++line) {
            if (offset < lineStart(line + 1)) return line;
        }
        return last;
    }
    auto it = std::upper_bound(m_start.begin(), m_start.begin() + m_valid, offset);
    return int(it - m_start.begin()) - 1;
}

int64_t SjisLineIndex::totalBytes() const {
    const int last = lineCount() - 1;
    return lineStart(last) + m_bytes[last];
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t pos = 0;
    for (;;) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(pos));
            return lines;
        }
        lines.push_back(text.substr(pos, end - pos));
        pos = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
}

int SjisLengthOf(char32_t codePoint) {
    if (codePoint < 0x80) return 1;
    char bytes[2];
    int n = encoding::UnicodeCharToSjisLossless(codePoint, bytes);
    return n == 0 ? 1 : n;
}

}  // namespace qelmora
