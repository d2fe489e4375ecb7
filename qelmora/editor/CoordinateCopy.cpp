/*
 * Copies a line character by character, swapping the letter x for a given one. Replaced first
 * splits the line by Shift_JIS character length, so it can look at whole neighbouring characters;
 * the two versions differ only in the target letter.
 */
#include "CoordinateCopy.h"

#include "TextUtil.h"

#include <vector>

namespace qelmora {

namespace {

using platform::Charset;
using platform::CharLength;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// x and X become the lower and upper case letter `to`, except in "next".
std::string Replaced(std::string_view line, char to) {
    struct Char {
        size_t pos, len;
    };
    std::vector<Char> chars;
    for (size_t i = 0; i < line.size(); i += CharLength(line, i, Charset::ShiftJis))
        chars.push_back({i, CharLength(line, i, Charset::ShiftJis)});
    // Gives '\0' for a double-byte character and past the end, so looking ahead at k + 1 needs no
    // check of its own.
    auto single = [&](size_t k) { return k < chars.size() && chars[k].len == 1 ? Lower(line[chars[k].pos]) : '\0'; };

    std::string out;
    out.reserve(line.size());
    for (size_t k = 0; k < chars.size(); ++k) {
        const char c = single(k);
        const bool inNext = k >= 2 && single(k - 2) == 'n' && single(k - 1) == 'e' && single(k + 1) == 't';
        if (c == 'x' && !inNext)
            out += line[chars[k].pos] == 'x' ? to : char(to - 'a' + 'A');
        else
            out.append(line.substr(chars[k].pos, chars[k].len));
    }
    return out;
}

}  // namespace

std::string YVersionOf(std::string_view line) { return Replaced(line, 'y'); }

std::string ZVersionOf(std::string_view line) { return Replaced(line, 'z'); }

std::string_view TrimBlanks(std::string_view line) {
    // Without the unsigned cast, bytes from 0x80 up would be negative where char is signed and be
    // trimmed as blanks.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!line.empty() && blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && blank(line.back())) line.remove_suffix(1);
    return line;
}

}  // namespace qelmora
