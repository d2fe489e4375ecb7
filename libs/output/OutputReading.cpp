#include "OutputReading.h"

#include "CharCodes.h"
#include "EncodingTables.h"
#include "EucConverters.h"
#include "JisConverters.h"
#include "SjisLossless.h"

#include <algorithm>

namespace output {

namespace {

bool IsHigh(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// Whether the bytes read as UTF-8; with cutAtEnd, a sequence begun but cut short at
// the end still counts (the rest of it has not come yet).
bool ReadsAsUtf8(const std::string& bytes, bool cutAtEnd) {
    const char* p = bytes.c_str();
    const char* end = p + bytes.size();
    while (p < end) {
        if (!IsHigh(*p)) {
            ++p;
            continue;
        }
        int length = 0;
        const char32_t cp = encoding::ReadUtf8Char(p, &length);
        if (cp == encoding::kInvalidUtf8)
            return cutAtEnd && p + length >= end && static_cast<unsigned char>(*p) >= 0xC2;
        p += length;
    }
    return true;
}

// A character start at or after `from`, walking forward from a place known to start
// one: the first byte after the run of bytes that may begin a character of two (or
// three, charLength says) before `from`.
template <class MayLead, class CharLength>
size_t WalkToStart(std::string_view bytes, size_t from, MayLead mayLead, CharLength charLength) {
    size_t start = from;
    while (start > 0 && mayLead(static_cast<unsigned char>(bytes[start - 1]))) --start;
    while (start < from) start += charLength(static_cast<unsigned char>(bytes[start]));
    return std::min(start, bytes.size());
}

// ISO-2022-JP: cut at an even distance into a two-byte run, and keep the escape that
// began it, which the cut leaves behind.
LineCut CutJis(std::string_view bytes, size_t from) {
    const size_t escape = from == 0 ? std::string_view::npos : bytes.rfind('\x1b', from - 1);
    if (escape == std::string_view::npos) return {from, {}};
    size_t length = 3;  // ESC ( B, ESC $ B, ESC $ @
    if (bytes.compare(escape, 3, "\x1b$(") == 0) length = 4;
    const std::string prefix(bytes.substr(escape, length));
    const size_t begin = std::min(escape + length, bytes.size());
    if (from <= begin) return {begin, prefix};
    const bool twoByte = prefix.size() > 1 && prefix[1] == '$';
    const size_t at = twoByte ? begin + (from - begin + 1) / 2 * 2 : from;
    return {std::min(at, bytes.size()), prefix};
}

}  // namespace

std::string DecodeOutputLine(std::string_view line, const OutputReading& reading) {
    std::string t(line);
    std::replace(t.begin(), t.end(), '\0', ' ');
    if (reading.useKanji && reading.encodingName == "EUC") return encoding::SjisToUtf8Lossless(encoding::EucToSjisText(t));
    if (reading.useKanji && reading.encodingName == "JIS") return encoding::SjisToUtf8Lossless(encoding::JisToSjisText(t));
    if (std::none_of(t.begin(), t.end(), IsHigh) || ReadsAsUtf8(t, false)) return t;
    return encoding::SjisToUtf8Lossless(t);
}

LineCut CutLine(std::string_view line, size_t from, const OutputReading& reading) {
    from = std::min(from, line.size());
    if (reading.useKanji && reading.encodingName == "JIS") return CutJis(line, from);
    if (reading.useKanji && reading.encodingName == "EUC")
        return {WalkToStart(line, from, [](unsigned char b) { return b >= 0x80; },
                            [](unsigned char b) { return b == 0x8F ? 3 : b >= 0x80 ? 2 : 1; }),
                {}};
    if (ReadsAsUtf8(std::string(line), true)) {
        size_t at = from;
        while (at < line.size() && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80) ++at;
        return {at, {}};
    }
    return {WalkToStart(line, from, [](unsigned char b) { return encoding::isSjisLead(b); },
                        [](unsigned char b) { return encoding::isSjisLead(b) ? 2 : 1; }),
            {}};
}

}  // namespace output
