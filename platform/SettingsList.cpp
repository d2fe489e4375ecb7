#include "SettingsList.h"

#include "AtomicFile.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace platform {

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Settings files written before the move to UTF-8 are Shift_JIS (code page 932).
std::string SjisToUtf8(std::string_view in) {
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == iconv_t(-1)) return std::string(in);
    std::string out;
    out.resize(in.size() * 3 + 4);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    while (srcLeft > 0) {
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != size_t(-1)) break;
        // An undecodable byte is kept visible as "?" rather than dropping the rest.
        *dst++ = '?';
        --dstLeft;
        ++src;
        --srcLeft;
    }
    iconv_close(cd);
    out.resize(out.size() - dstLeft);
    return out;
}

}  // namespace

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

bool IsValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = s[i];
        size_t n;
        char32_t cp;
        if (c < 0x80) { ++i; continue; }
        if (c >= 0xC2 && c <= 0xDF) { n = 1; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { n = 2; cp = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { n = 3; cp = c & 0x07; }
        else return false;
        if (i + n >= s.size()) return false;
        for (size_t k = 1; k <= n; ++k) {
            unsigned char t = s[i + k];
            if ((t & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (t & 0x3F);
        }
        if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

namespace {

// A file that is not UTF-8 as a whole is decoded a line at a time, so that one damaged
// line of the editor's own UTF-8 file does not turn every Japanese value in it into
// mojibake, written back at close. A line counts as UTF-8 when it is valid and holds a
// sequence of three or four bytes, as Japanese in UTF-8 does: Shift_JIS half-width
// katakana can pass for two-byte sequences, while kanji seldom make a whole line of
// valid three-byte ones.
std::string DecodeSettingsText(std::string_view bytes) {
    if (IsValidUtf8(bytes)) return std::string(bytes);
    std::string text;
    size_t pos = 0;
    for (;;) {
        const size_t end = std::min(bytes.find_first_of("\r\n", pos), bytes.size());
        const std::string_view line = bytes.substr(pos, end - pos);
        const bool utf8 = IsValidUtf8(line) &&
                          std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xE0; });
        text += utf8 ? std::string(line) : SjisToUtf8(line);
        if (end == bytes.size()) return text;
        text += bytes[end];
        pos = end + 1;
    }
}

}  // namespace

std::string_view NameOf(std::string_view line) {
    size_t eq = line.find('=');
    return eq == std::string_view::npos ? line : line.substr(0, eq);
}

bool SettingsList::load(const std::filesystem::path& path, std::string* why) {
    m_lines.clear();
    errno = 0;
    auto bytes = ReadFileBytes(path);
    if (!bytes) {
        if (why) {
            std::error_code ec;
            const bool regular = std::filesystem::is_regular_file(path, ec);
            *why = !ec && !regular && std::filesystem::exists(path, ec) ? "not a regular file"
                   : errno ? std::strerror(errno) : "unreadable";
        }
        return false;
    }
    setText(DecodeSettingsText(*bytes));
    return true;
}

void SettingsList::setText(std::string_view text) {
    m_lines.clear();
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            m_lines.emplace_back(text.substr(pos));
            break;
        }
        m_lines.emplace_back(text.substr(pos, end - pos));
        pos = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
}

std::string SettingsList::text() const {
    std::string out;
    for (const auto& line : m_lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

void SettingsList::save(const std::filesystem::path& path, SaveOrder order, int mode) {
    if (order == Sorted) sort();
    WriteFileAtomic(path, text(), mode);
}

int SettingsList::indexOfName(std::string_view name) const {
    for (size_t i = 0; i < m_lines.size(); ++i) {
        std::string_view line = m_lines[i];
        if (line.find('=') != std::string_view::npos && EqualsIgnoreCase(NameOf(line), name))
            return int(i);
    }
    return -1;
}

bool SettingsList::contains(std::string_view name) const { return indexOfName(name) >= 0; }

std::string SettingsList::value(std::string_view name) const {
    int i = indexOfName(name);
    if (i < 0) return {};
    const std::string& line = m_lines[i];
    return line.substr(line.find('=') + 1);
}

void SettingsList::setValue(std::string_view name, std::string_view value) {
    int i = indexOfName(name);
    if (value.empty()) {
        if (i >= 0) m_lines.erase(m_lines.begin() + i);
        return;
    }
    std::string line = std::string(name) + "=" + std::string(value);
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    if (i >= 0)
        m_lines[i] = std::move(line);
    else
        m_lines.push_back(std::move(line));
}

void SettingsList::sort() {
    std::stable_sort(m_lines.begin(), m_lines.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](char x, char y) { return Lower(x) < Lower(y); });
    });
}

}  // namespace platform
