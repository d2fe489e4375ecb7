/*
 * Converts names between UTF-8 and code points, and folds case on the code points. A byte that
 * fails to decode becomes a value in the low surrogate range, which valid input can't produce here
 * because surrogates are rejected. EncodeUtf8 can therefore turn such values back into the
 * original bytes.
 */
#include "Utf8Text.h"

#include "TextUtil.h"

namespace dorvane {

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = text[i];
        // Length from the lead byte; 0 marks a stray continuation byte or a lead of 0xF8 and
        // above.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = len > 0 && i + len <= text.size();
        for (int k = 1; ok && k < len; ++k) {
            unsigned char t = text[i + k];
            ok = (t & 0xC0) == 0x80;
            cp = (cp << 6) | (t & 0x3F);
        }
        if (ok && len > 1) {
            // Smallest code point allowed for each length, indexed by len. C0 AF would decode to
            // 0x2F, below 0x80, so it is refused and kept as U+DCC0 U+DCAF.
            static const char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
            ok = cp >= minimum[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        }
        if (!ok) {
            out += char32_t(0xDC00 + c);
            // Skips one byte only, so a valid character right after a broken lead survives: E9 41
            // gives U+DCE9 and then "A".
            ++i;
        } else {
            out += cp;
            i += len;
        }
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) {
        if (cp >= 0xDC80 && cp <= 0xDCFF)
            out += char(cp - 0xDC00);  // a byte that was not UTF-8 goes back as it was
        else
            platform::AppendUtf8(out, cp);
    }
    return out;
}

char32_t FoldUpper(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    // 0xF7 is the division sign, not a letter; 0xFF is left out because its capital lies outside
    // Latin-1.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;           // Latin-1
    // Final sigma, 0x3C2, is skipped because 0x3A2 is not a letter.
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;          // Greek
    if (c >= 0x430 && c <= 0x44F) return c - 32;                        // Cyrillic
    // This block's capitals lie 80 below: 0x450 becomes 0x400.
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    if (c >= 0xFF41 && c <= 0xFF5A) return c - 32;                      // full-width
    return c;
}

char32_t FoldLower(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    if (c >= 0xFF21 && c <= 0xFF3A) return c + 32;
    return c;
}

std::string LowerUtf8(std::string_view text) {
    std::u32string cps = DecodeUtf8(text);
    for (char32_t& c : cps) c = FoldLower(c);
    return EncodeUtf8(cps);
}

std::u32string FoldedNoCase(std::string_view text) {
    std::u32string cps = DecodeUtf8(text);
    for (char32_t& c : cps) c = FoldLower(c);
    return cps;
}

int CompareNoCase(std::string_view a, std::string_view b) {
    if (int c = FoldedNoCase(a).compare(FoldedNoCase(b))) return c < 0 ? -1 : 1;
    // Reached only when the folded forms are equal: "a" against "A" gives 1, as 0x61 is above
    // 0x41. The result is 0 only for identical bytes.
    return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

}  // namespace dorvane
