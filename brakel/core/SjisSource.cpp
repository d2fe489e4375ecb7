#include "SjisSource.h"

#include "BasicConverter.h"
#include "CharCodes.h"
#include "ChooseEncoding.h"
#include "SjisLossless.h"

#include <algorithm>
#include <cstdio>

namespace brakel {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

}  // namespace

std::string SourceAsSjis(std::string_view text, const std::string& name, int firstLine) {
    if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii || !encoding::IsCleanUtf8(text)) return std::string(text);
    const std::string utf8(text);  // ReadUtf8Char stops at a NUL
    std::string out;
    out.reserve(utf8.size());
    int line = firstLine;
    for (size_t i = 0; i < utf8.size();) {
        int length = 1;
        const char32_t cp = encoding::ReadUtf8Char(utf8.c_str() + i, &length);
        if (cp == '\n' || (cp == '\r' && (i + 1 == utf8.size() || utf8[i + 1] != '\n'))) ++line;
        char sjis[2];
        int nextLength = 0;
        const char32_t next = i + size_t(length) < utf8.size() ? encoding::ReadUtf8Char(utf8.c_str() + i + length, &nextLength) : 0;
        if (cp < 0x80) {
            out += char(cp);
        } else if (const unsigned pair = encoding::UnicodePairToSjisLossless(cp, next); pair != 0) {
            // A kana written with a combining mark is one Shift_JIS character.
            out += char(pair >> 8);
            out += char(pair & 0xFF);
            length += nextLength;
        } else if (const int n = encoding::UnicodeCharToSjisLossless(cp, sjis); n > 0) {
            out.append(sjis, size_t(n));
        } else {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", unsigned(cp));
            throw BasicConvertError(name + ", line " + std::to_string(line) + ": the character \"" +
                                    utf8.substr(i, size_t(length)) + "\" (" + code +
                                    ") has no Shift_JIS form, which the MSX needs");
        }
        i += size_t(length);
    }
    return out;
}

std::string SjisForMessage(std::string_view sjis) { return encoding::SjisToUtf8Lossless(sjis); }

}  // namespace brakel
