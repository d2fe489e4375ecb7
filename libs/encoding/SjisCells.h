// Every Shift_JIS character from 0x80 up (the 11,280 double-byte cells and the
// 128 single bytes) with its UTF-16, UTF-8 and EUC-JP forms, built once from
// the character-by-character converters, so that the one-pass forms from
// Shift_JIS take one look-up per character. Each form is exactly what the
// measure-then-convert function writes for that character alone.
//
//   const SjisCells& cells = SjisCells::instance();
//   int length;
//   const SjisCell& c = cells.at(p, &length);   // p[0] >= 0x80
#pragma once

#include "EncodingTables.h"

namespace encoding {

struct SjisCell {
    char16_t utf16[2];
    unsigned char utf16Length;
    bool unicodeReplaced;  // U+3013 for a byte or cell without a character
    char utf8[6];
    unsigned char utf8Length;
    char euc[3];
    unsigned char eucLength;
    bool eucReplaced;  // "?" for a lead byte without its trail
};

class SjisCells {
public:
    static const SjisCells& instance();

    // The character at p (p[0] >= 0x80, the text NUL-terminated) and its length.
    const SjisCell& at(const unsigned char* p, int* length) const
    {
        if (isSjisLead(p[0]) && isSjisTrail(p[1])) {
            *length = 2;
            return m_cells[sjisCellIndex(p[0] * 256u + p[1])];
        }
        *length = 1;
        return m_singles[p[0] - 0x80];
    }

private:
    SjisCells();
    SjisCell m_singles[128];
    SjisCell m_cells[60 * 188];
};

}  // namespace encoding
