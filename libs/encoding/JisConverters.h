// Text converters between Shift_JIS and ISO-2022-JP (JIS): JIS X 0208 under
// ESC $ B, the JIS X 0213 additions under ESC $ ( O (plane 1) and ESC $ ( P
// (plane 2); reading also accepts ESC $ @, ESC $ ( Q (the 2004 plane 1),
// ESC $ ( D (JIS X 0212), ESC ( J / ESC ( I and SO / SI for JIS X 0201.
//
// Same contract as UnicodeConverters.h: (output or null, NUL-terminated input,
// output size) -> bytes written without the NUL, or -1 when it does not fit.
// SjisToJis writes half-width katakana as full-width (combined with a
// following voiced or semi-voiced mark) and counts that as a replacement;
// SjisToJisKana keeps them under ESC ( I, for files that were read so. A byte that is no Shift_JIS character (0x80,
// 0xA0, 0xFD..0xFF) is copied as it is, both ways. A lead byte without its
// trail byte, a cut escape sequence, a cut or malformed double-byte pair, a
// code without a Shift_JIS place, an ESC that starts no designation (JIS has
// no room for a raw ESC, either way) and an 8-bit byte that would be a
// Shift_JIS lead become "?" and count as replaced. An 8-bit half-width
// katakana byte is read as that character and counts as replaced too: it is
// not written back as the same byte.
//
//   char jis[16];
//   SjisToJis(jis, "\x82\xA0" "A", sizeof jis); // ESC $ B $ " ESC ( B A
#pragma once

#include <cstddef>
#include <string>

namespace encoding {

class CellForms;

// mode 0: every double-byte character under the JIS X 0213 designations;
// mode 1: as 2, except the kanji of the exception list; mode 2: JIS X 0208
// characters under ESC $ B, the rest under JIS X 0213.
std::ptrdiff_t SjisToJisMode(char* out, const char* in, std::ptrdiff_t size, int mode,
    bool* replaced = nullptr);
std::ptrdiff_t SjisToJis(char* out, const char* in, std::ptrdiff_t size,
    bool* replaced = nullptr);
std::ptrdiff_t SjisToJisKana(char* out, const char* in, std::ptrdiff_t size,
    bool* replaced = nullptr);
std::ptrdiff_t JisToSjis(char* out, const char* in, std::ptrdiff_t size,
    bool* replaced = nullptr);

// One-pass forms (see EucConverters.h): SjisToJis, or SjisToJisKana when
// keepKana, and JisToSjis. jis0212: a text that was JIS X 0212 is written so
// again, a character JIS X 0212 has and JIS X 0208 lacks under ESC $ ( D.
// forms: JisToSjisText notes the designation of each double-byte character and
// SjisToJisText writes a noted cell under it again (CellForms.h).
std::string SjisToJisText(const std::string& sjis, bool keepKana, bool* replaced = nullptr,
    bool jis0212 = false, const CellForms* forms = nullptr);
std::string JisToSjisText(const std::string& jis, bool* replaced = nullptr, CellForms* forms = nullptr);

}  // namespace encoding
