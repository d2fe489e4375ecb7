#include "TextUtil.h"

namespace platform {

size_t CharLength(std::string_view text, size_t pos, Charset charset) {
    if (charset == Charset::ShiftJis && IsSjisLeadByte(static_cast<unsigned char>(text[pos])) &&
        pos + 1 < text.size())
        return 2;
    return 1;
}

size_t FindText(std::string_view text, std::string_view pattern, size_t pos, Charset charset) {
    if (pattern.empty()) return std::string_view::npos;
    if (charset == Charset::Bytes) return text.find(pattern, pos);
    for (size_t i = pos; i + pattern.size() <= text.size(); i += CharLength(text, i, charset))
        if (text.compare(i, pattern.size(), pattern) == 0) return i;
    return std::string_view::npos;
}

bool ReplaceAll(std::string& text, std::string_view pattern, std::string_view value, Charset charset) {
    if (pattern.empty()) return false;
    std::string out;
    size_t from = 0;
    bool replaced = false;
    for (size_t hit = FindText(text, pattern, 0, charset); hit != std::string_view::npos;
         hit = FindText(text, pattern, from, charset)) {
        out.append(text, from, hit - from);
        out.append(value);
        from = hit + pattern.size();
        replaced = true;
    }
    if (!replaced) return false;
    out.append(text, from, std::string::npos);
    text = std::move(out);
    return true;
}

std::string GetBarField(int n, std::string_view text, Charset charset) {
    if (n < 0) return {};
    size_t start = 0;
    for (int field = 0;; ++field) {
        size_t bar = FindText(text, "|", start, charset);
        if (field == n)
            return std::string(text.substr(start, bar == std::string_view::npos ? std::string_view::npos
                                                                               : bar - start));
        if (bar == std::string_view::npos) return {};
        start = bar + 1;
    }
}

std::string ToLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

}  // namespace platform
