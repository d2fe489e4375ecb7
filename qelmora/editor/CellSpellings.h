// The code points a Unicode file used for the Shift_JIS cells that two code points
// reach. The inverse table takes 〜 (U+301C) and ～ (U+FF5E) both to 0x8160,
// − (U+2212) and － (U+FF0D) to 0x817C, ¥ (U+00A5) and \ to 0x5C, and so on for
// every extra spelling it holds. The editor keeps only the cell and a save writes
// the cell's usual code point, which would turn an unedited file's 〜 into ～. So a
// load notes the spelling the file used for each such cell and the save writes it
// again. A file that used two spellings for one cell cannot get both back: the save
// writes the one the file used more often and the loss is reported. An EUC-JP or
// JIS file's spellings are the forms its readers note (CellForms.h).
//
//   CellSpellings s = FindCellSpellings(fileUnits);  // loading UTF-8 or UTF-16
//   Respell(savedUnits, s);                          // saving
#pragma once

#include "CellForms.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qelmora {

struct CellSpellings {
    // A cell's usual code point -> the one the save writes instead.
    std::map<char16_t, char16_t> used;
    // Cells the file wrote in two ways: {a spelling the save drops, the one it writes}.
    std::vector<std::pair<char16_t, char16_t>> mixed;
    // Of an EUC-JP or JIS file: the code or designation each cell was read in.
    encoding::CellForms forms;
    bool operator==(const CellSpellings&) const = default;
};

CellSpellings FindCellSpellings(std::u16string_view units);
void Respell(std::u16string& units, const CellSpellings& spellings);
// The code point a save writes for one the editor's table gives.
char16_t Spelling(char16_t unit, const CellSpellings& spellings);

// What a save does to the mixed cells, as in "〜 (U+301C) becomes ～ (U+FF5E)"; empty
// when there are none.
std::string MixedSpellingsNote(const CellSpellings& spellings);

}  // namespace qelmora
