// Text converters between Shift_JIS and UTF-16 (little-endian in memory) and
// between UTF-16 and UTF-8.
//
// Every converter takes (output or null, NUL-terminated input, output size in
// units) and returns the number of units written without the terminator, or
// -1 when the text and its terminator do not fit; a null output only
// measures. Callers measure, then convert into the measured count + 4 units.
// *replaced (when given) tells whether some character could not be mapped and
// was replaced, so that a save can warn before it loses text.
//
// The Shift_JIS cells outside the BMP travel as surrogate pairs, the cells of
// two code points as those two units (read back as the one cell when they
// stand together). Half-width katakana stay half-width both ways. A UTF-8 byte-order mark
// at the start, and a U+FEFF unit at the start of UTF-16, are dropped.
//
//   std::ptrdiff_t n = SjisToUtf16(nullptr, sjis, 0);
//   std::u16string text(n + 4, 0);
//   SjisToUtf16(text.data(), sjis, n + 4);
#pragma once

#include <cstddef>
#include <string>

namespace encoding {

// Invalid or unassigned Shift_JIS gives U+3013 (geta mark) and counts as
// replaced.
std::ptrdiff_t SjisToUtf16(char16_t* out, const char* in, std::ptrdiff_t size,
    bool* replaced = nullptr);
// A unit without a Shift_JIS form (and a surrogate pair, as one character)
// becomes "?".
std::ptrdiff_t Utf16ToSjis(char* out, const char16_t* in, std::ptrdiff_t size,
    bool* replaced = nullptr);
// A surrogate pair becomes one four-byte sequence; a lone surrogate becomes
// U+3013.
std::ptrdiff_t Utf16ToUtf8(char* out, const char16_t* in, std::ptrdiff_t size,
    bool* replaced = nullptr);
// A malformed or cut sequence becomes U+3013; one outside the BMP a surrogate pair.
std::ptrdiff_t Utf8ToUtf16(char16_t* out, const char* in, std::ptrdiff_t size,
    bool* replaced = nullptr);

// One-pass forms: the same output in one pass into a string sized for the
// worst case, for callers that hold the whole text (input ends at its first
// NUL). Shift_JIS <-> UTF-8 go direct: the same as through UTF-16, without it.
std::u16string SjisToUtf16Text(const std::string& sjis, bool* replaced = nullptr);
std::string Utf16ToSjisText(const std::u16string& utf16, bool* replaced = nullptr);
std::string SjisToUtf8Text(const std::string& sjis, bool* replaced = nullptr);
std::string Utf8ToSjisText(const std::string& utf8, bool* replaced = nullptr);

}  // namespace encoding
