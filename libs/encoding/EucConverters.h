// Text converters between Shift_JIS and EUC-JP (EUC-JISX0213: plane 2 behind
// the single shift 0x8F; JIS X 0212 rows behind 0x8F are read too, as the same
// character in JIS X 0213). A text that was JIS X 0212 is written so again when
// the caller asks (jis0212): a character JIS X 0212 has and JIS X 0208 lacks
// goes out behind 0x8F in its JIS X 0212 code, as EUC-JP readers expect.
//
// Same contract as UnicodeConverters.h. Half-width katakana stay half-width
// both ways, behind the single shift 0x8E, so an EUC-JP file opened and saved
// keeps its bytes. A byte
// that is no Shift_JIS character (0x80, 0xA0, 0xFD..0xFF) is copied as it
// is both ways. A lead byte without its trail byte, a cut or malformed EUC
// sequence, a stray byte that would be a Shift_JIS lead (0x81..0x9F) and a
// code without a Shift_JIS place become "?" and count as replaced: a kept
// byte never joins its neighbour into another character.
//
//   char euc[8];
//   SjisToEuc(euc, "\x82\xA0", sizeof euc); // 0xA4 0xA2
#pragma once

#include <cstddef>
#include <string>

namespace encoding {

class CellForms;

std::ptrdiff_t SjisToEuc(char* out, const char* in, std::ptrdiff_t size,
    bool* replaced = nullptr);
std::ptrdiff_t EucToSjis(char* out, const char* in, std::ptrdiff_t size,
    bool* replaced = nullptr);

// One-pass forms: the same output in one pass into a string sized for the
// worst case, for callers that hold the whole text (input ends at its first NUL).
// forms: EucToSjisText notes the form of each double-byte character, and
// SjisToEucText writes a noted cell in its noted form (CellForms.h).
std::string SjisToEucText(const std::string& sjis, bool* replaced = nullptr, bool jis0212 = false,
    const CellForms* forms = nullptr);
std::string EucToSjisText(const std::string& euc, bool* replaced = nullptr, CellForms* forms = nullptr);


}  // namespace encoding
