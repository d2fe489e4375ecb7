/*
 * Scans the text once from left to right: at a "*" the lengths gathered by add() are tried longest
 * first, and the piece of that length is looked up in the map. Numbers go straight to the output
 * and are not scanned again. A label stored without its leading "*" never matches.
 */
#include "LabelTable.h"

#include "TextUtil.h"

#include <algorithm>

namespace brakel {

namespace {

bool ContinuesName(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

}  // namespace

void LabelTable::add(const std::string& label, int number) {
    if (label.empty()) return;
    m_numbers[label] = number;
    if (std::find(m_lengths.begin(), m_lengths.end(), label.size()) == m_lengths.end()) {
        m_lengths.push_back(label.size());
        std::sort(m_lengths.rbegin(), m_lengths.rend());
    }
}

std::string LabelTable::replaceAll(std::string_view text) const {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '*') {
            bool replaced = false;
            for (size_t len : m_lengths) {
                if (i + len > text.size()) continue;
                // With only "*loop" known, "*loop2" fails here on the "2" and stays unchanged; a
                // label ending the text needs no such check.
                if (i + len < text.size() && ContinuesName(static_cast<unsigned char>(text[i + len]))) continue;
                auto it = m_numbers.find(std::string(text.substr(i, len)));
                if (it == m_numbers.end()) continue;
                out += std::to_string(it->second);
                i += len;
                replaced = true;
                break;
            }
            if (replaced) continue;
        }
        const size_t n = platform::CharLength(text, i, platform::Charset::ShiftJis);
        out.append(text.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace brakel
