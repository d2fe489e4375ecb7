// Lossless mapping between Shift_JIS-2004 bytes and Unicode, for the editor's
// text control, the console and the regular-expression wrapper: any byte
// string maps to text and back to the same bytes.
//
// Bytes to text, one character at a time:
//   - 0x00..0x7F: the same code point (0x5C is "\", 0x7E is "~").
//   - 0xA1..0xDF: half-width katakana U+FF61..U+FF9F (never folded).
//   - a lead byte and a trail byte: the cell's code point when that code point
//     maps back to the same cell; the 302 cells outside the BMP give their real
//     code point (two UTF-16 units); the 14 kana with the combining semi-voiced
//     mark (0x82F5 ka ...) give their two code points (U+304B U+309A), which
//     map back as one cell since no cell holds U+309A alone.
//   - everything else maps to a private-use code point that maps back:
//       U+F0000 + byte       a byte that is no character (0x80, 0xA0, 0xFD..0xFF)
//                            or a lead byte without a valid trail byte after it
//                            (last byte of the text, or followed by 0x00..0x3F,
//                            0x7F, 0xFD..0xFF);
//       U+F0000 + lead*256+trail   a cell that does not survive a round trip
//                            through Unicode: the 57 unassigned cells, the 11
//                            other cells of two code points (0x8685, tone
//                            letters U+02E9 U+02E5, would merge with the two
//                            cells 0x8684 0x8680), and the three cells whose code
//                            point belongs to another code (0x81AF, 0x81B0, 0x81D2).
//     The range used is U+F0080..U+F00FF and U+F8140..U+FFCFC, inside the
//     supplementary private-use area A.
//
// Text to bytes: the inverse, plus the other spellings that have a Shift_JIS
// form (U+FF5E and U+301C both give 0x8160, U+00A5 gives 0x5C ...). A code
// point without a Shift_JIS form, and a private-use code point outside the
// set above, becomes "?" and sets *replaced.
//
// One caution for editors: a lead byte kept as U+F0000+lead followed by a
// character whose byte is a valid trail byte (for instance "A") encodes to a
// lead and a trail, which the next decoding reads as one double-byte
// character. Bytes -> text -> bytes is always the identity; re-decode a line
// after such an edit.
//
//   std::u32string text = SjisToUnicodeLossless(bytes);
//   bool replaced = false;
//   std::string back = UnicodeToSjisLossless(text, &replaced); // back == bytes
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace encoding {

inline constexpr char32_t kSjisPrivateBase = 0xF0000;

// One decoded character: its code point (and the combining mark after it, or
// 0) and the number of bytes it took.
struct SjisLosslessChar {
    char32_t codePoint;
    int length;
    char32_t second = 0;
};

// Decodes the character at sjis[pos] (pos < sjis.size()).
SjisLosslessChar SjisCharToUnicodeLossless(std::string_view sjis, std::size_t pos);

// Shift_JIS bytes of one code point, written to out (0..2 bytes): returns the
// count, 0 when the code point has no Shift_JIS form.
int UnicodeCharToSjisLossless(char32_t codePoint, char out[2]);
// The cell of a character followed by a combining mark (U+30AB U+309A -> 0x8397),
// 0 when the two are not one cell of the mapping.
unsigned UnicodePairToSjisLossless(char32_t first, char32_t second);

std::u32string SjisToUnicodeLossless(std::string_view sjis);
std::string SjisToUtf8Lossless(std::string_view sjis);
std::u16string SjisToUtf16Lossless(std::string_view sjis);
// Bytes to show that are UTF-8 or, from older files and names, Shift_JIS: the
// bytes as they are when they are well-formed UTF-8, else their mapping above.
std::string ShownUtf8(std::string_view bytes);

// *replaced (when given) tells whether any character became "?". Malformed
// UTF-8 or UTF-16 (a lone surrogate) also becomes "?".
std::string UnicodeToSjisLossless(std::u32string_view text, bool* replaced = nullptr);
std::string Utf8ToSjisLossless(std::string_view utf8, bool* replaced = nullptr);
std::string Utf16ToSjisLossless(std::u16string_view utf16, bool* replaced = nullptr);

// The code points those two read: a malformed UTF-8 sequence or a lone surrogate
// is kInvalidUtf8.
std::u32string Utf8CodePoints(std::string_view utf8);
std::u32string Utf16CodePoints(std::u16string_view utf16);
// Where the first character that UnicodeToSjisLossless would make "?" stands,
// npos when there is none (a kana with the combining semi-voiced mark has a form).
std::size_t FirstWithoutSjisForm(std::u32string_view text);
// A character for a message, in UTF-8: the character "😀" (U+1F600); for
// kInvalidUtf8, bytes that are no character.
std::string NamedCharacter(char32_t codePoint);

}  // namespace encoding
