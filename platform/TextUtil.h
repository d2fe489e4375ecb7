// Small text helpers shared by the suite's programs. Text held as Shift_JIS must be
// scanned a character at a time: the trail byte of a double-byte character can equal
// an ASCII byte such as "|" or "\", and must never be taken for one.
#pragma once

#include <string>
#include <string_view>

namespace platform {

enum class Charset { Bytes, ShiftJis };

constexpr bool IsSjisLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Length in bytes of the character that starts at text[pos] (1 or 2).
size_t CharLength(std::string_view text, size_t pos, Charset charset);

// Finds pattern at or after pos (itself a character start), only at character
// starts; npos when none.
size_t FindText(std::string_view text, std::string_view pattern, size_t pos, Charset charset);

// Replaces every occurrence of pattern in one left-to-right pass, resuming behind each
// inserted value so inserted text is never searched again. An empty pattern replaces
// nothing. Returns whether anything was replaced.
bool ReplaceAll(std::string& text, std::string_view pattern, std::string_view value,
                Charset charset = Charset::Bytes);

// Field n (from 0) of a text whose fields are separated by "|"; "" past the last field.
std::string GetBarField(int n, std::string_view text, Charset charset = Charset::Bytes);

std::string ToLowerAscii(std::string_view text);

// Appends one code point (any value up to 0x10FFFF) as UTF-8.
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace platform
