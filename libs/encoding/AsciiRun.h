// Runs of plain ASCII, the bulk of source text, found eight bytes at a time so
// that the one-pass converters can copy them whole instead of byte by byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace encoding {

// The number of bytes from p, before end, that are 0x01..0x7F: a NUL ends a
// text like a byte from 0x80 ends a run.
inline std::size_t AsciiRunLength(const char* p, const char* end)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    const char* q = p;
    while (end - q >= 8) {
        std::uint64_t word;
        std::memcpy(&word, q, 8);
        // A high bit in word or in word - 1 per byte: a byte from 0x80 or a NUL
        // is somewhere here (or a false alarm, which the byte loop settles).
        if (((word | (word - kOnes)) & kHighs) != 0)
            break;
        q += 8;
    }
    while (q < end && static_cast<unsigned char>(*q) - 1u < 0x7Fu)
        ++q;
    return static_cast<std::size_t>(q - p);
}

}  // namespace encoding
