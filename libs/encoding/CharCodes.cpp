// Character-level codes: table look-ups and the Shift_JIS-2004 arithmetic.
#include "CharCodes.h"

#include "EncodingTables.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <vector>

namespace encoding {

namespace {

// Leads 0xF0..0xF4 reach the scattered plane-2 rows 1, 3-5, 8, 12-15 and 78:
// the lead the ordinary row arithmetic needs, for trails up to 0x9E and above.
constexpr unsigned char kPlane2Lead[5][2] = {
    {0x81, 0x84}, {0x82, 0x82}, {0x83, 0x86}, {0x87, 0x87}, {0x88, 0xE7}};

// No source on this machine lists the kanji that a strict JIS X 0213 writer
// must not send under the JIS X 0208 designation, so the list is empty and
// mode 1 of SjisToJisMode writes the same as mode 2.
constexpr std::span<const uint16_t> kKanjiExceptionList{};

// In Shift_JIS these bytes are whole characters, not the first half of a pair.
constexpr bool isHalfwidthKana(unsigned char b)
{
    return b >= 0xA1 && b <= 0xDF;
}

}  // namespace

// Returns a class as a bit value, so callers can test several with one mask; 0 means no class. The
// index check comes first and turns away codes that are no double-byte cell, so the ranges below
// can compare plain numbers.
int SjisCharClass(unsigned code)
{
    if (sjisCellIndex(code) < 0)
        return 0;
    if (code >= 0x889F && code <= 0x9872)
        return 1;
    if (code >= 0x989F && code <= 0xEAA4)
        return 2;
    if ((code >= 0x87A0 && code <= 0x889D) || (code >= 0x9874 && code <= 0x989D)
        || (code >= 0xEAA6 && code <= 0xEFF7))
        return 4;
    if (code >= 0xF040 && code <= 0xFCF4)
        return 8;
    if (code >= 0x8140 && code <= 0x879E) {
        // The index counts cells in rows of 188, one row per lead byte, so division finds the row
        // and the remainder the column.
        const int index = sjisCellIndex(code);
        return SymbolClassTable[index / 188][index % 188];
    }
    // Cells in the gaps between the ranges end here, such as 0x879F.
    return 0;
}

int InKanjiExceptionList(unsigned code)
{
    if (code <= 0x889E)
        return 0;
    for (uint16_t c : kKanjiExceptionList)
        if (c == code)
            return 1;
    return 0;
}

// Reads one character without converting it: 0x82 0xA0 gives 0x82A0 and length 2. A lead byte with
// no valid trail comes back alone with length 1, so the caller always advances. The second byte is
// read only after a lead, and a closing NUL is enough to stop there.
unsigned ReadSjisCharRaw(const char* p, int* length)
{
    const auto b0 = static_cast<unsigned char>(p[0]);
    if (isSjisLead(b0)) {
        const auto b1 = static_cast<unsigned char>(p[1]);
        if (isSjisTrail(b1)) {
            *length = 2;
            return b0 * 256u + b1;
        }
    }
    *length = 1;
    return b0;
}

// Reads like ReadSjisCharRaw, but turns half-width kana into the double-byte codes of
// HalfwidthKanaTables. A following 0xDE or 0xDF is consumed with the kana only if its table has a
// combined character; otherwise it is left to be read as the next one. For 0xB6 the column k is
// 21. The byte after a kana is read too, so the text needs a terminator.
unsigned ReadSjisChar(const char* p, int* length)
{
    const auto b0 = static_cast<unsigned char>(p[0]);
    if (!isHalfwidthKana(b0))
        return ReadSjisCharRaw(p, length);
    const int k = b0 - 0xA1;
    const auto b1 = static_cast<unsigned char>(p[1]);
    if (b1 == 0xDE && HalfwidthKanaTables[1][k] != 0) {
        *length = 2;
        return HalfwidthKanaTables[1][k];
    }
    if (b1 == 0xDF && HalfwidthKanaTables[2][k] != 0) {
        *length = 2;
        return HalfwidthKanaTables[2][k];
    }
    *length = 1;
    return HalfwidthKanaTables[0][k];
}

// Turns a valid double-byte code into row and cell bytes, each from 0x21 to 0x7E, and sets the
// plane. The code itself is not checked. For 0x82A0 the row starts as (0x82 - 0x71) * 2 + 1 =
// 0x23, becomes 0x24 because the trail is above 0x9E, and the cell is 0x22: 0x2422.
unsigned SjisToJisCode(unsigned code, int* plane)
{
    unsigned lead = code >> 8;
    const unsigned trail = code & 0xFF;
    *plane = lead >= 0xF0 ? 2 : 1;
    // One lead covers two rows, and here the two need not be neighbours, so the trail picks the
    // substitute lead: 0xF09F uses 0x84 and gives 0x2821.
    if (lead >= 0xF0 && lead <= 0xF4)
        lead = kPlane2Lead[lead - 0xF0][trail > 0x9E ? 1 : 0];
    else if (lead >= 0xF5)
        lead -= 13;
    unsigned row = (lead <= 0x9F ? lead - 0x71 : lead - 0xB1) * 2 + 1;
    if (trail > 0x9E)
        ++row;
    unsigned cell = trail;
    // 0x7F is no trail byte; closing that gap makes the cells run on without a hole.
    if (cell > 0x7F)
        --cell;
    cell = cell >= 0x9E ? cell - 0x7D : cell - 0x1F;
    return (row << 8) | cell;
}

// Half-width kana move by a fixed offset, 0xA1 to U+FF61. Invalid codes and cells without a single
// unit in the table give U+3013, so the result alone does not tell them from a real U+3013.
char16_t SjisToUcs2(unsigned code)
{
    if (code < 0x80)
        return static_cast<char16_t>(code);
    if (code >= 0xA1 && code <= 0xDF)
        return static_cast<char16_t>(code + 0xFEC0);
    const int index = sjisCellIndex(code);
    if (index < 0)
        return u'\u3013';
    const uint16_t unit = SjisToUnicodeTable[index / 188][index % 188];
    return unit != 0 ? unit : u'\u3013';
}

// Looks up in two steps, U+3042 as entry 0x42 of page 0x30. A null page holds no mappings, and 0
// means no code. The first check keeps the page number below 256.
unsigned Ucs2ToSjis(char32_t unit)
{
    if (unit > 0xFFFF)
        return 0;
    const uint16_t* page = UnicodeToSjisPages[unit >> 8];
    return page ? page[unit & 0xFF] : 0;
}

// On failure length still counts the bytes accepted so far, at least one, so the caller can resume
// at the offending byte: 0xE3 0x81 0x41 gives kInvalidUtf8 with length 2, and 0x41 is read next. A
// NUL is no continuation byte, so a cut-off sequence does not read past the terminator.
char32_t ReadUtf8Char(const char* p, int* length)
{
    const auto b0 = static_cast<unsigned char>(p[0]);
    *length = 1;
    if (b0 < 0x80)
        return b0;
    int need;
    char32_t value;
    // Bounds for the first continuation byte keep out overlong forms,
    // surrogates and values above U+10FFFF.
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        value = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        value = b0 & 0x0F;
        if (b0 == 0xE0)
            lo = 0xA0;
        else if (b0 == 0xED)
            hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        value = b0 & 0x07;
        if (b0 == 0xF0)
            lo = 0x90;
        else if (b0 == 0xF4)
            hi = 0x8F;
    } else {
        return kInvalidUtf8;
    }
    for (int i = 1; i <= need; ++i) {
        const auto b = static_cast<unsigned char>(p[i]);
        if (b < lo || b > hi)
            return kInvalidUtf8;
        // Each byte adds six bits: 0xE3 0x81 0x82 goes 0x3, 0xC1, 0x3042.
        value = (value << 6) | (b & 0x3F);
        *length = i + 1;
        // The narrowed bounds apply only to the first continuation byte.
        lo = 0x80;
        hi = 0xBF;
    }
    return value;
}

// Writes the sequence and a closing NUL that the returned length leaves out, so out needs room for
// five bytes.
int PutUtf8Char(char* out, char32_t cp)
{
    int n;
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        n = 1;
    } else if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 2;
    } else if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 3;
    } else {
        out[0] = static_cast<char>(0xF0 | (cp >> 18));
        out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[3] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 4;
    }
    out[n] = 0;
    return n;
}

// The binary search needs SjisNonBmpByCode sorted by code, as NonBmpToSjis needs its own table
// sorted by code point. Both return 0 when nothing matches.
char32_t SjisToNonBmp(unsigned code)
{
    const auto* end = std::end(SjisNonBmpByCode);
    const auto* it = std::lower_bound(std::begin(SjisNonBmpByCode), end, code,
        [](const SjisWideEntry& e, unsigned c) { return e.code < c; });
    return it != end && it->code == code ? it->codePoint : 0;
}

unsigned NonBmpToSjis(char32_t codePoint)
{
    const auto* end = std::end(SjisNonBmpByCodePoint);
    const auto* it = std::lower_bound(std::begin(SjisNonBmpByCodePoint), end, codePoint,
        [](const SjisWideEntry& e, char32_t c) { return e.codePoint < c; });
    return it != end && it->codePoint == codePoint ? it->code : 0;
}

// Leaves first and second untouched when it returns false.
bool SjisToCodePointPair(unsigned code, char16_t* first, char16_t* second)
{
    const auto* end = std::end(SjisPairByCode);
    const auto* it = std::lower_bound(std::begin(SjisPairByCode), end, code,
        [](const SjisPairEntry& e, unsigned c) { return e.code < c; });
    if (it == end || it->code != code)
        return false;
    *first = it->first;
    *second = it->second;
    return true;
}

unsigned CodePointPairToSjis(char32_t first, char32_t second)
{
    // Rejects most calls cheaply; the table is ordered by code, so finding a pair means walking
    // through it.
    if (!IsPairSecond(second))
        return 0;
    for (const SjisPairEntry& e : SjisPairByCode)
        if (e.first == first && e.second == second)
            return e.code;
    return 0;
}

unsigned Jis0212ToSjisCode(unsigned jis)
{
    const unsigned row = jis >> 8;
    const unsigned cell = jis & 0xFF;
    // The table starts at row 0x22 and cell 0x21, so 0x2237 reads entry [0][0x16]; anything
    // outside gives 0.
    if (row < 0x22 || row > 0x6D || cell < 0x21 || cell > 0x7E)
        return 0;
    return Jis0212ToSjisTable[row - 0x22][cell - 0x21];
}

unsigned Jis0212CodeOf(unsigned code)
{
    // Built once from the forward table, read only by a save that keeps JIS X
    // 0212; no two of its codes land on one cell.
    static const std::vector<uint16_t> inverse = [] {
        std::vector<uint16_t> table(60 * 188, 0);
        for (unsigned row = 0x22; row <= 0x6D; ++row) {
            for (unsigned cell = 0x21; cell <= 0x7E; ++cell) {
                const unsigned sjis = Jis0212ToSjisTable[row - 0x22][cell - 0x21];
                const int index = sjisCellIndex(sjis);
                if (sjis != 0 && index >= 0 && table[index] == 0)
                    table[index] = static_cast<uint16_t>(row * 256 + cell);
            }
        }
        return table;
    }();
    const int index = sjisCellIndex(code);
    return index < 0 ? 0 : inverse[index];
}

// Unlike Jis0212CodeOf, gives 0 for classes 1, 2 and 16 even if the inverse table has a code.
// SjisCharClass can return 16 only from SymbolClassTable.
unsigned SjisToJis0212Code(unsigned code)
{
    return (SjisCharClass(code) & (1 | 2 | 16)) == 0 ? Jis0212CodeOf(code) : 0;
}

}  // namespace encoding
