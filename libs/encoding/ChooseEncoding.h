// The loader's choice of encoding for a whole file: DetectEncoding's counting
// answer, mended where counting cannot tell the encodings apart.
//
// Counting takes two half-width katakana bytes in a row for an EUC-JP pair,
// so a Shift_JIS text with "ｹﾞｰﾑ" reads as EUC-JP, and it cannot tell
// two-byte UTF-8 ("é" is C3 A9) from two katakana ("ﾃｩ"). The mend, in order:
//   - a byte-order mark decides (UTF-8, UTF-16);
//   - a text without NUL bytes is never UTF-16 (nearly every even-length 8-bit
//     text is a row of valid UTF-16 units); a designation of any JIS set
//     (ESC ( I for katakana too) in it: JIS;
//   - among UTF-8, Shift_JIS and EUC-JP, the readings under which the whole
//     text decodes cleanly: one wins alone; of several, the one with the most
//     evidence that a misreading rarely shows (below), ties going to UTF-8,
//     then Shift_JIS (EUC-JP in a text without any ASCII byte, as nkf decides);
//   - no clean reading: a stray byte (an MSX graphic character) must not send
//     the text to garbage, so the readings that decode at least one character
//     per byte they cannot place take part, the fewest such bytes winning,
//     then the evidence as above;
//   - a text with NUL bytes: the same readings, a NUL counted as an error and
//     eight characters asked per error; else UTF-16 when it has even length,
//     no 0x0000 unit, no lone surrogate and no unit below 0x20 other than tab,
//     CR and LF; otherwise, as when nothing reads, the counting answer stands.
// Evidence: UTF-8, 2 per sequence of three or four bytes and 1 per two-byte
// sequence next to an ASCII letter ("café"); Shift_JIS, 2 per voiced or
// semi-voiced mark after a katakana that takes it, 1 per katakana word (two or
// more kana bytes between ASCII non-letters or text ends, not both), less 1 per
// double-byte character (with both readings clean its lead is 0xE0 or above,
// where EUC-JP pairs read astray land); EUC-JP, 2 per half-width katakana (0x8E
// and a kana byte), and 1 per pair led by 0xA1, 0xA4 or 0xA5 (symbols,
// hiragana, katakana) when such pairs are at least a quarter of all pairs, as
// in Japanese text and not in katakana read two bytes at a time.
// A lone "é" (C3 A9) thus opens as the katakana "ﾃｩ"; with a letter beside it,
// as UTF-8.
//
//   int code = ChooseEncoding(fileBytes);   // a DetectEncoding result code
#pragma once

#include <string_view>

namespace encoding {

int ChooseEncoding(std::string_view file);

// Clean whole-text readings: every byte from 0x80 up is part of a character.
// Shift_JIS: a katakana byte 0xA1..0xDF or a lead byte with a valid trail.
bool IsCleanSjis(std::string_view text);
// EUC-JP: a 0xA1..0xFE pair, 0x8E and a katakana byte, or 0x8F and a pair.
bool IsCleanEuc(std::string_view text);
// UTF-8: well-formed sequences only (no overlong form, surrogate or value
// above U+10FFFF).
bool IsCleanUtf8(std::string_view text);

}  // namespace encoding
