/*
 * Packs file names into a DROPFILES block and converts paths to and from a URI list. The wide form
 * of the block passes each name through the strict UTF-8 decoder, whose refusal makes the
 * one-argument builder fall back to raw bytes. The URI functions handle one path each and the list
 * functions apply them line by line. No state is shared; a name or URI that cannot be converted
 * gives nullopt, except while a list is read, where that line is dropped and the rest goes on.
 */
#include "DropFilesData.h"

#include <algorithm>
#include <cctype>

namespace dorvane {

namespace {

// Stores v lowest byte first whatever the host's byte order; out must already hold at + 4 bytes.
void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
}

}  // namespace

std::optional<std::u16string> Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto b = [&](size_t k) { return uint8_t(text[k]); };
        uint8_t c = b(i);
        char32_t cp;
        size_t len;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if (c >= 0xC2 && c <= 0xDF) {
            cp = c & 0x1F;
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            cp = c & 0x0F;
            len = 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            cp = c & 0x07;
            len = 4;
        } else {
            return std::nullopt;
        }
        if (i + len > text.size()) return std::nullopt;
        for (size_t k = 1; k < len; ++k) {
            if ((b(i + k) & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (b(i + k) & 0x3F);
        }
        // Indexed by sequence length: the smallest code point that needs that many bytes. E0 80 80
        // decodes to 0, below 0x800, and is refused as overlong; encoded surrogates are refused
        // too.
        const char32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600 after the subtraction: the upper bits 0x3D give D83D, the
            // lower ten 0x200 give DE00.
            out += char16_t(0xD800 + ((cp - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += char16_t(cp);
        }
        i += len;
    }
    return out;
}

std::optional<std::vector<uint8_t>> BuildDropFiles(const std::vector<std::string>& names, bool wide) {
    std::vector<std::u16string> wideNames;
    // Starts with the header and the extra terminator that ends the list. Each name then adds its
    // units and its own terminator, so "ab" takes 6 bytes wide and 3 narrow.
    size_t size = kDropFilesHeaderSize + (wide ? 2 : 1);
    for (const std::string& name : names) {
        // A NUL inside a name would read as its end and split it in two.
        if (name.find('\0') != std::string::npos) return std::nullopt;
        if (wide) {
            auto w = Utf8ToUtf16(name);
            if (!w) return std::nullopt;
            size += 2 * (w->size() + 1);
            wideNames.push_back(std::move(*w));
        } else {
            size += name.size() + 1;
        }
    }
    if (size > UINT32_MAX) return std::nullopt;
    // The zero fill also supplies the terminators and the header fields not set below.
    std::vector<uint8_t> out(size, 0);
    PutU32(out, 0, kDropFilesHeaderSize);
    PutU32(out, 16, wide ? 1 : 0);
    size_t at = kDropFilesHeaderSize;
    if (wide) {
        for (const std::u16string& w : wideNames) {
            for (char16_t u : w) {
                out[at++] = uint8_t(u);
                out[at++] = uint8_t(u >> 8);
            }
            at += 2;  // terminator, from the zero fill
        }
    } else {
        for (const std::string& name : names) {
            std::copy(name.begin(), name.end(), out.begin() + at);
            at += name.size() + 1;
        }
    }
    return out;
}

std::optional<std::vector<uint8_t>> BuildDropFiles(const std::vector<std::string>& names) {
    // One flag covers the whole block, so a single name that is not valid UTF-8 turns all of them
    // to bytes. A NUL fails both attempts.
    if (auto wide = BuildDropFiles(names, true)) return wide;
    return BuildDropFiles(names, false);
}

std::string FileUriFromPath(std::string_view path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "file://";
    // Unsigned, because a negative char would index outside hex; byte 0xE3 becomes "%E3".
    for (unsigned char c : path) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string UriListFromPaths(const std::vector<std::string>& paths) {
    std::string out;
    for (const std::string& path : paths) out += FileUriFromPath(path) + "\r\n";
    return out;
}

std::optional<std::string> PathFromFileUri(std::string_view uri) {
    constexpr std::string_view kScheme = "file:";
    if (uri.size() < kScheme.size()) return std::nullopt;
    for (size_t i = 0; i < kScheme.size(); ++i)
        if (char(std::tolower(uint8_t(uri[i]))) != kScheme[i]) return std::nullopt;
    std::string_view rest = uri.substr(kScheme.size());
    // Cut before decoding, so an escaped "%3F" stays part of the name.
    rest = rest.substr(0, std::min(rest.find_first_of("?#"), rest.size()));
    if (rest.starts_with("//")) {
        const size_t slash = std::min(rest.find('/', 2), rest.size());
        const std::string_view host = rest.substr(2, slash - 2);
        if (!host.empty() && host != "localhost") return std::nullopt;
        rest = rest.substr(slash);
    }
    if (!rest.starts_with('/')) return std::nullopt;
    auto hexValue = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        // A "%" without two hex digits after it stands for itself, as tolerant readers take it.
        if (rest[i] == '%' && i + 2 < rest.size() && hexValue(rest[i + 1]) >= 0 && hexValue(rest[i + 2]) >= 0) {
            path += char(hexValue(rest[i + 1]) * 16 + hexValue(rest[i + 2]));
            i += 2;
        } else {
            path += rest[i];
        }
    }
    // Checked after decoding, since "%00" only becomes a NUL there.
    if (path.find('\0') != std::string::npos) return std::nullopt;
    return path;
}

std::vector<std::string> PathsFromUriList(std::string_view list) {
    std::vector<std::string> out;
    for (size_t pos = 0; pos < list.size();) {
        const size_t end = std::min(list.find('\n', pos), list.size());
        std::string_view line = list.substr(pos, end - pos);
        // For a last line without a newline this steps past the size, which ends the loop.
        pos = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        if (auto path = PathFromFileUri(line)) out.push_back(std::move(*path));
    }
    return out;
}

}  // namespace dorvane
