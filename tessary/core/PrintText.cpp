#include "PrintText.h"

#include <cstdio>

#include "SjisLossless.h"

namespace tessary {

namespace {

// Bytes of the UTF-8 sequence starting at text[pos]: by its lead byte, within the text.
size_t SequenceLength(std::string_view text, size_t pos) {
    const auto lead = uint8_t(text[pos]);
    const size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return std::min(n, text.size() - pos);
}

// "😀 (U+1F600)": the character as typed and its code point.
std::string Named(std::string_view sequence) {
    char32_t cp = uint8_t(sequence[0]);
    if (sequence.size() > 1) {
        cp &= 0x7Fu >> sequence.size();
        for (size_t i = 1; i < sequence.size(); ++i) cp = cp << 6 | (uint8_t(sequence[i]) & 0x3F);
    }
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", unsigned(cp));
    return "\"" + std::string(sequence) + "\" (" + code + ")";
}

bool HasForm(std::string_view sequence) {
    bool replaced = false;
    encoding::Utf8ToSjisLossless(sequence, &replaced);
    return !replaced;
}

}  // namespace

PrintBytes PrintTextBytes(std::string_view utf8) {
    bool replaced = false;
    PrintBytes out{encoding::Utf8ToSjisLossless(utf8, &replaced), {}};
    if (!replaced) return out;
    std::string names;
    size_t previous = 0;
    for (size_t pos = 0; pos < utf8.size();) {
        const size_t n = SequenceLength(utf8, pos);
        const std::string_view one = utf8.substr(pos, n);
        // A combining mark has a form only together with the kana before it.
        if (!HasForm(one) && (pos == 0 || !HasForm(utf8.substr(previous, pos + n - previous))))
            names += (names.empty() ? "" : ", ") + Named(one);
        previous = pos;
        pos += n;
    }
    out.bytes.clear();
    out.problem = "The text was not printed: " + names + " cannot be shown on the MSX (no Shift_JIS form).";
    return out;
}

}  // namespace tessary
