#include "CellSpellings.h"

#include "CharCodes.h"

#include <array>
#include <cstdio>

namespace qelmora {

namespace {

// For every unit of a cell that more than one unit reaches: the cell's usual unit
// (what converting the cell gives); 0 for every other unit. U+0080 reaches the byte
// 0x80, which converts to U+3013 (another cell): no spelling of 0x80 comes back, so
// it is left out.
const std::array<char16_t, 0x10000>& UsualUnits() {
    static const auto table = [] {
        std::array<char16_t, 0x10000> usual{};
        for (unsigned unit = 1; unit < 0x10000; ++unit) {
            const unsigned cell = encoding::Ucs2ToSjis(unit);
            if (cell == 0) continue;
            const char16_t back = encoding::SjisToUcs2(cell);
            if (back == unit || encoding::Ucs2ToSjis(back) != cell) continue;
            usual[unit] = back;
            usual[back] = back;
        }
        return usual;
    }();
    return table;
}

std::string Shown(char16_t unit) {
    char utf8[5];
    encoding::PutUtf8Char(utf8, unit);
    char number[8];
    std::snprintf(number, sizeof number, "%04X", unsigned(unit));
    return std::string(utf8) + " (U+" + number + ")";
}

}  // namespace

CellSpellings FindCellSpellings(std::u16string_view units) {
    const auto& usualOf = UsualUnits();
    std::map<char16_t, std::map<char16_t, size_t>> counts;  // usual -> spelling -> count
    for (char16_t unit : units)
        if (const char16_t usual = usualOf[unit]) ++counts[usual][unit];
    CellSpellings spellings;
    for (const auto& [usual, seen] : counts) {
        // The most frequent spelling; on a tie the usual one.
        char16_t chosen = usual;
        size_t most = seen.contains(usual) ? seen.at(usual) : 0;
        for (const auto& [unit, count] : seen)
            if (count > most) {
                chosen = unit;
                most = count;
            }
        if (chosen != usual) spellings.used[usual] = chosen;
        for (const auto& [unit, count] : seen)
            if (unit != chosen) spellings.mixed.emplace_back(unit, chosen);
    }
    return spellings;
}

char16_t Spelling(char16_t unit, const CellSpellings& spellings) {
    if (spellings.used.empty() || UsualUnits()[unit] != unit) return unit;
    const auto it = spellings.used.find(unit);
    return it == spellings.used.end() ? unit : it->second;
}

void Respell(std::u16string& units, const CellSpellings& spellings) {
    if (spellings.used.empty()) return;
    for (char16_t& unit : units) unit = Spelling(unit, spellings);
}

std::string MixedSpellingsNote(const CellSpellings& spellings) {
    std::string note;
    for (const auto& [dropped, written] : spellings.mixed)
        note += (note.empty() ? "" : ", ") + Shown(dropped) + " becomes " + Shown(written);
    return note;
}

}  // namespace qelmora
