// The per-character table of the one-pass forms; see SjisCells.h.
#include "SjisCells.h"

#include "EucConverters.h"
#include "UnicodeConverters.h"

#include <algorithm>

namespace encoding {

namespace {

// Runs the ordinary converters on one-character strings and keeps their results, so that later
// look-ups need no conversion. The first call of instance() runs the constructor, which files each
// result of cellOf under the index that at() computes. The table does not change after that.
SjisCell cellOf(const char* sjis)
{
    SjisCell cell{};
    char16_t units[3];
    cell.utf16Length = static_cast<unsigned char>(SjisToUtf16(units, sjis, 3, &cell.unicodeReplaced));
    char utf8[7];
    cell.utf8Length = static_cast<unsigned char>(Utf16ToUtf8(utf8, units, 7));
    std::copy_n(units, cell.utf16Length, cell.utf16);
    std::copy_n(utf8, cell.utf8Length, cell.utf8);
    char euc[4];
    cell.eucLength = static_cast<unsigned char>(SjisToEuc(euc, sjis, 4, &cell.eucReplaced));
    std::copy_n(euc, cell.eucLength, cell.euc);
    return cell;
}

}  // namespace

const SjisCells& SjisCells::instance()
{
    static const SjisCells cells;
    return cells;
}

SjisCells::SjisCells()
{
    for (unsigned b = 0x80; b < 0x100; ++b) {
        const char one[2] = {static_cast<char>(b), 0};
        m_singles[b - 0x80] = cellOf(one);
    }
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead)
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            // The loops also pass over pairs that are no cell, such as trail 0x7F; a negative
            // index skips them, leaving the 60 * 188 entries.
            const int index = sjisCellIndex(lead * 256 + trail);
            if (index < 0)
                continue;
            const char two[3] = {static_cast<char>(lead), static_cast<char>(trail), 0};
            m_cells[index] = cellOf(two);
        }
}

}  // namespace encoding
