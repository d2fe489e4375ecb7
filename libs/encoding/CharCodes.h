// Character-level codes of the encoding library: Shift_JIS-2004, JIS (ISO-2022-JP
// row/cell with a plane), JIS X 0212, UTF-16 units and UTF-8 sequences.
//
// Shift_JIS codes are 16-bit values: a single byte stands for itself, a
// double-byte character is lead * 256 + trail. JIS codes are row * 256 + cell
// (each 0x21..0x7E) on plane 1 (JIS X 0208 / JIS X 0213 plane 1) or plane 2.
// The 16-bit functions cover the BMP; the cells beyond it and the cells of
// two code points have their own look-ups.
//
// Readers never pass the NUL that ends their text: a lead byte whose next byte
// is not a trail byte (the NUL included) is read as that single byte.
//
//   int len;
//   unsigned code = ReadSjisChar(p, &len);    // 0x82 0xA0 -> 0x82A0, len 2
//   int plane;
//   unsigned jis = SjisToJisCode(code, &plane); // 0x2422, plane 1
#pragma once

#include <cstdint>

namespace encoding {

// Class bits: 1 level-1 kanji, 2 level-2 kanji, 4 JIS X 0213 plane-1 kanji
// addition, 8 plane 2; 16 / 64 / 4096 from the symbol rows (JIS X 0208,
// JIS X 0213 addition, unassigned); 0 for anything else.
int SjisCharClass(unsigned code);

// 1 when mode 1 of SjisToJisMode writes the kanji with a JIS X 0213 designation.
int InKanjiExceptionList(unsigned code);

// Reads one character; half-width katakana come back full-width, a following
// voiced or semi-voiced mark combined with it where such a character exists.
// The value 0 ends a text (length 1).
unsigned ReadSjisChar(const char* p, int* length);

// Same, without the katakana folding: a half-width byte is its own code.
unsigned ReadSjisCharRaw(const char* p, int* length);

// Writes the code high byte first (0 is written as "?"); returns 1 or 2.
// A null output only returns the length. In line, as JisToSjisCode below: the
// JIS and EUC-JP readers call both for every double-byte character.
inline int PutSjisChar(char* out, unsigned code)
{
    if (code >= 0x100) {
        if (out) {
            out[0] = static_cast<char>(code >> 8);
            out[1] = static_cast<char>(code & 0xFF);
        }
        return 2;
    }
    if (out)
        out[0] = code == 0 ? '?' : static_cast<char>(code);
    return 1;
}

// The Shift_JIS-2004 arithmetic of JIS X 0213 Annex 1.
unsigned SjisToJisCode(unsigned code, int* plane);
// 0 when the code is not a JIS code or a plane-2 row has no Shift_JIS place.
inline unsigned JisToSjisCode(unsigned jis, int plane)
{
    unsigned row = jis >> 8;
    const unsigned cell = jis & 0xFF;
    if (row < 0x21 || row > 0x7E || cell < 0x21 || cell > 0x7E)
        return 0;
    if (plane == 2) {
        if (row == 0x21 || (row >= 0x23 && row <= 0x25))
            row += 0x5E;
        else if (row == 0x28 || (row >= 0x2C && row <= 0x2F))
            row += 0x58;
        else if (row >= 0x6E)
            row += 0x1A;
        else
            return 0;
    }
    unsigned trail = cell + ((row & 1) ? 0x1F : 0x7D);
    if (trail >= 0x7F)
        ++trail;
    unsigned lead = (row - 0x21) / 2 + 0x81;
    if (lead > 0x9F)
        lead += 0x40;
    return (lead << 8) | trail;
}

// U+3013 (geta mark) for an unassigned cell and for a byte that is no
// Shift_JIS character (0x80, 0xA0, 0xFD..0xFF, a lead byte alone).
char16_t SjisToUcs2(unsigned code);
// 0 when the unit has no Shift_JIS form.
unsigned Ucs2ToSjis(char32_t unit);

// The cells that one 16-bit unit cannot hold (SjisToUcs2 gives U+30FB for
// them): the code point of one of the 302 cells outside the BMP, or 0; the
// two code points of one of the 25 cells of two (such as 0x8397, katakana ka
// with the semi-voiced mark: U+30AB U+309A), or false.
char32_t SjisToNonBmp(unsigned code);
bool SjisToCodePointPair(unsigned code, char16_t* first, char16_t* second);
// The inverses: 0 when no cell has that code point, or those two.
unsigned NonBmpToSjis(char32_t codePoint);
unsigned CodePointPairToSjis(char32_t first, char32_t second);
// Whether a code point is the second one of some two-code-point cell (a
// combining mark), so that a reader knows to look at the pair.
// In line: converters ask it for the character after nearly every other one.
constexpr bool IsPairSecond(char32_t codePoint)
{
    return codePoint == 0x309A || codePoint == 0x0300 || codePoint == 0x0301 || codePoint == 0x02E5
        || codePoint == 0x02E9;
}

// Value returned by ReadUtf8Char for a malformed or cut sequence.
inline constexpr char32_t kInvalidUtf8 = 0xFFFFFFFF;

// Reads one UTF-8 sequence (1..4 bytes): its code point, or kInvalidUtf8 for a
// stray continuation byte, an overlong form, an encoded surrogate, a value
// above U+10FFFF or a sequence cut short. An invalid sequence is consumed up
// to the first byte that cannot continue it, never past the NUL.
char32_t ReadUtf8Char(const char* p, int* length);

// Writes 1..4 UTF-8 bytes and a NUL after them (so out needs 5 bytes);
// returns the byte count without the NUL.
int PutUtf8Char(char* out, char32_t codePoint);

// JIS X 0212 letters (rows 0x22, 0x26, 0x27, 0x29..0x2B) and kanji
// (0x3021..0x6D7E) to the Shift_JIS-2004 code of the same character, 0 for none.
unsigned Jis0212ToSjisCode(unsigned jis);
// The inverse for a character JIS X 0208 does not have: the JIS X 0212 code of
// a Shift_JIS-2004 code, 0 when JIS X 0212 has no such character or JIS X 0208
// has it (a JIS X 0212 text writes those in JIS X 0208).
unsigned SjisToJis0212Code(unsigned code);
// The JIS X 0212 code that reads as this Shift_JIS-2004 code, JIS X 0208 or not
// (0x2237 reads as 〜, 0x8160), 0 for none: for a cell a file gave in JIS X 0212.
unsigned Jis0212CodeOf(unsigned code);

}  // namespace encoding
