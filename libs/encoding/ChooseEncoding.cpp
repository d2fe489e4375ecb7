// Whole-text readings and the weighing between them; see ChooseEncoding.h.
#include "ChooseEncoding.h"

#include "DetectEncoding.h"
#include "EncodingTables.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace encoding {

namespace {

using Bytes = std::basic_string_view<unsigned char>;

Bytes bytesOf(std::string_view text)
{
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

bool isKana(unsigned char b)
{
    return b >= 0xA1 && b <= 0xDF;
}

bool isEucByte(unsigned char b)
{
    return b >= 0xA1 && b <= 0xFE;
}

// Length of the well-formed UTF-8 sequence at i (1 for ASCII), 0 when malformed.
int utf8Length(Bytes s, std::size_t i)
{
    const unsigned char b = s[i];
    if (b < 0x80)
        return 1;
    int need;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        need = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
        need = 2;
        lo = b == 0xE0 ? 0xA0 : 0x80;
        hi = b == 0xED ? 0x9F : 0xBF;
    } else if (b >= 0xF0 && b <= 0xF4) {
        need = 3;
        lo = b == 0xF0 ? 0x90 : 0x80;
        hi = b == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (i + static_cast<std::size_t>(need) >= s.size())
        return 0;
    for (int k = 1; k <= need; ++k) {
        const unsigned char c = s[i + static_cast<std::size_t>(k)];
        if (c < lo || c > hi)
            return 0;
        lo = 0x80;
        hi = 0xBF;
    }
    return need + 1;
}

bool hasJisDesignation(std::string_view text)
{
    for (std::string_view seq : {"\x1B$@", "\x1B$B", "\x1B$(O", "\x1B$(P", "\x1B$(Q", "\x1B$(D", "\x1B(I"})
        if (text.find(seq) != std::string_view::npos)
            return true;
    return false;
}

bool looksLikeUtf16(Bytes s)
{
    if (s.empty() || s.size() % 2 != 0)
        return false;
    bool highPending = false;
    for (std::size_t i = 0; i < s.size(); i += 2) {
        const unsigned unit = s[i] | s[i + 1] << 8;
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (unit == 0 || (unit < 0x20 && unit != '\t' && unit != '\r' && unit != '\n')
            || (low && !highPending) || (highPending && !low))
            return false;
        highPending = high;
    }
    return !highPending;
}

bool isAsciiLetter(unsigned char b)
{
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

// Whether the bytes at i (before a run) or j (after it) leave it a word of its
// own: a text end or an ASCII byte that is no letter.
bool standsAlone(Bytes s, std::size_t i, std::size_t j)
{
    const bool before = i == 0 || (s[i - 1] < 0x80 && !isAsciiLetter(s[i - 1]));
    const bool after = j >= s.size() || (s[j] < 0x80 && !isAsciiLetter(s[j]));
    return before && after;
}

int utf8Evidence(Bytes s)
{
    int evidence = 0;
    for (std::size_t i = 0; i < s.size();) {
        const int n = utf8Length(s, i);
        const std::size_t next = i + static_cast<std::size_t>(n);
        if (n >= 3)
            evidence += 2;
        else if (n == 2
            && ((i > 0 && isAsciiLetter(s[i - 1])) || (next < s.size() && isAsciiLetter(s[next]))))
            evidence += 1;
        i = next;
    }
    return evidence;
}

int sjisEvidence(Bytes s)
{
    int evidence = 0;
    std::size_t runStart = 0;
    std::size_t runLength = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char b = s[i];
        if (isKana(b)) {
            if (runLength++ == 0)
                runStart = i;
            if (i + 1 < s.size()) {
                const unsigned char mark = s[i + 1];
                if ((mark == 0xDE && HalfwidthKanaTables[1][b - 0xA1] != 0)
                    || (mark == 0xDF && HalfwidthKanaTables[2][b - 0xA1] != 0))
                    evidence += 2;
            }
            continue;
        }
        if (runLength >= 2 && standsAlone(s, runStart, i))
            ++evidence;
        runLength = 0;
        if (isSjisLead(b)) {
            // Both readings clean means no lead below 0xE0 here: a double-byte
            // character is then more often an EUC-JP pair read astray.
            --evidence;
            ++i;
        }
    }
    if (runLength >= 2 && standsAlone(s, runStart, s.size()))
        ++evidence;
    return evidence;
}

int eucEvidence(Bytes s)
{
    int kana = 0, pairs = 0, common = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char b = s[i];
        if (b == 0x8E) {
            ++kana;
            ++i;
        } else if (b == 0x8F) {
            i += 2;
        } else if (isEucByte(b)) {
            ++pairs;
            if (b == 0xA1 || b == 0xA4 || b == 0xA5)
                ++common;
            ++i;
        }
    }
    return 2 * kana + (common * 4 >= pairs ? common : 0);
}

}  // namespace

bool IsCleanSjis(std::string_view text)
{
    const Bytes s = bytesOf(text);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char b = s[i];
        if (b < 0x80 || isKana(b))
            continue;
        if (!isSjisLead(b) || i + 1 >= s.size() || !isSjisTrail(s[i + 1]))
            return false;
        ++i;
    }
    return true;
}

bool IsCleanEuc(std::string_view text)
{
    const Bytes s = bytesOf(text);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char b = s[i];
        if (b < 0x80)
            continue;
        if (b == 0x8E) {
            if (i + 1 >= s.size() || !isKana(s[i + 1]))
                return false;
            ++i;
        } else if (b == 0x8F) {
            if (i + 2 >= s.size() || !isEucByte(s[i + 1]) || !isEucByte(s[i + 2]))
                return false;
            i += 2;
        } else {
            if (!isEucByte(b) || i + 1 >= s.size() || !isEucByte(s[i + 1]))
                return false;
            ++i;
        }
    }
    return true;
}

bool IsCleanUtf8(std::string_view text)
{
    const Bytes s = bytesOf(text);
    for (std::size_t i = 0; i < s.size();) {
        const int n = utf8Length(s, i);
        if (n == 0)
            return false;
        i += static_cast<std::size_t>(n);
    }
    return true;
}

int ChooseEncoding(std::string_view file)
{
    if (file.starts_with("\xEF\xBB\xBF"))
        return kEncodingUtf8;
    if (file.starts_with("\xFF\xFE") || file.starts_with("\xFE\xFF"))
        return kEncodingUtf16;
    // Counting is a pass of its own, so it runs only where its answer is used:
    // in a text without NUL bytes it finds JIS only at a designation and UTF-16
    // never, and a clean reading outranks it.
    if (file.find('\0') != std::string_view::npos) {
        // Counting stops at the first NUL and leaves the last position out, so
        // a UTF-16 text without line breaks can come back as anything.
        const int counted = DetectEncoding(file);
        if (counted == kEncodingUtf16 || counted == kEncodingJis)
            return counted;
        return looksLikeUtf16(bytesOf(file)) ? kEncodingUtf16 : counted;
    }
    if (hasJisDesignation(file))
        return kEncodingJis;
    const Bytes s = bytesOf(file);
    if (std::none_of(s.begin(), s.end(), [](unsigned char b) { return b >= 0x80; }))
        return DetectEncoding(file);

    struct Reading {
        int code;
        bool clean;
        int (*evidence)(Bytes);
    };
    const Reading readings[] = {
        {kEncodingUtf8, IsCleanUtf8(file), utf8Evidence},
        {kEncodingSjis, IsCleanSjis(file), sjisEvidence},
        {kEncodingEuc, IsCleanEuc(file), eucEvidence},
    };
    const int clean = static_cast<int>(std::count_if(std::begin(readings), std::end(readings),
        [](const Reading& r) { return r.clean; }));
    int best = 0;
    int bestEvidence = 0;
    for (const Reading& r : readings) {
        if (!r.clean)
            continue;
        if (clean == 1)
            return r.code;
        const int evidence = r.evidence(s);
        if (best == 0 || evidence > bestEvidence) {
            best = r.code;
            bestEvidence = evidence;
        }
    }
    if (best != 0)
        return best;
    return looksLikeUtf16(s) ? kEncodingUtf16 : DetectEncoding(file);
}

}  // namespace encoding
