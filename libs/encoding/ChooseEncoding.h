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
//   - among UTF-8, Shift_JIS and EUC-JP, the readings that decode a character
//     and no more than two bytes they cannot place per character weigh what
//     they give (ReadingCost.h): each character costs as its frequency in
//     Japanese text says, half-width katakana as words, a byte no character
//     takes as a rare character. The cheapest wins, so a clean reading made of
//     kana pairs or rare cells ("得点" in EUC-JP read as "ﾆﾀﾅﾀ") loses to one
//     that gives common kanji and kana, also past a stray byte (an MSX graphic
//     character, a cut). Kanji that make a common word together, a common word
//     of one kanji or two kana standing alone cost less, two kana alone that
//     are no word more. Shift_JIS starts a little ahead, which decides only a
//     short text with little evidence ("ﾖｳｺｿ" is not two EUC-JP kanji), and
//     beside a clean reading a byte another cannot place weighs more ("勇者"
//     is not an EUC-JP kana after a replaced byte). Ties go to UTF-8, then
//     Shift_JIS (EUC-JP in a text without any ASCII byte, as nkf decides);
//   - a text with NUL bytes: the same readings, a NUL counted as an error and
//     eight characters asked per error; else UTF-16 when it has even length,
//     no 0x0000 unit, no lone surrogate and no unit below 0x20 other than tab,
//     CR and LF, big-endian (kEncodingUtf16Be) when the zero bytes of its ASCII
//     stand first in their units; otherwise, as when nothing reads, the
//     counting answer stands.
//
//   int code = ChooseEncoding(fileBytes);   // a DetectEncoding result code
#pragma once

#include <string_view>

namespace encoding {

// UTF-16 big-endian without a byte-order mark; only ChooseEncoding answers it.
inline constexpr int kEncodingUtf16Be = 2051;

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
