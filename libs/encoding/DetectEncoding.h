// Guesses the Japanese encoding of a file's bytes by counting, in one pass,
// the byte patterns typical of each encoding; the largest count decides.
//
// Result codes: 256 JIS (escape sequences), 512 Shift_JIS, 1024 EUC-JP,
// 2048 UTF-16 little-endian, 2049 UTF-8, 2050 no multi-byte pattern and every
// "+...-" run before the first high byte holds only Base64 letters, 0 no
// multi-byte pattern and such a run held another character, 4096 no decision
// (tie, or too short), 8192 binary (NUL bytes).
//
// Leaves out: four-byte UTF-8 and two-byte UTF-8 followed by a one-byte
// character are not counted; UTF-16 without a line break reads as binary.
//
//   int code = DetectEncoding(std::string_view(fileBytes));
#pragma once

#include <cstddef>
#include <string_view>

namespace encoding {

inline constexpr int kEncodingJis = 256;
inline constexpr int kEncodingSjis = 512;
inline constexpr int kEncodingEuc = 1024;
inline constexpr int kEncodingUtf16 = 2048;
inline constexpr int kEncodingUtf8 = 2049;
inline constexpr int kEncodingAsciiBase64 = 2050;
inline constexpr int kEncodingAscii = 0;
inline constexpr int kEncodingUndecided = 4096;
inline constexpr int kEncodingBinary = 8192;

// Examines the start positions 0 to len - 2 and reads up to three bytes after
// each, so data must hold len + 2 readable bytes (the loader ends its buffer
// with zero bytes).
int DetectEncoding(const char* data, std::ptrdiff_t len);

// The loader's call on a whole file: the same as DetectEncoding(data,
// size - 1) over the file followed by zero bytes, reading nothing past the
// end of the view.
int DetectEncoding(std::string_view file);

}  // namespace encoding
