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

// What one whole-text reading makes of the bytes: the bytes no character
// takes (a NUL byte among them: no 8-bit text has one) and the characters
// from 0x80 up it decodes. Counting stops once errors pass the limit.
struct Tally {
    int errors = 0;
    int characters = 0;
};

Tally sjisTally(Bytes s, int limit)
{
    Tally t;
    for (std::size_t i = 0; i < s.size() && t.errors <= limit; ++i) {
        const unsigned char b = s[i];
        if (b == 0) {
            ++t.errors;
        } else if (isKana(b)) {
            ++t.characters;
        } else if (b >= 0x80) {
            if (isSjisLead(b) && i + 1 < s.size() && isSjisTrail(s[i + 1])) {
                ++t.characters;
                ++i;
            } else {
                ++t.errors;
            }
        }
    }
    return t;
}

Tally eucTally(Bytes s, int limit)
{
    Tally t;
    for (std::size_t i = 0; i < s.size() && t.errors <= limit; ++i) {
        const unsigned char b = s[i];
        if (b == 0) {
            ++t.errors;
            continue;
        }
        if (b < 0x80)
            continue;
        std::size_t trail = 1;
        bool ok;
        if (b == 0x8E) {
            ok = i + 1 < s.size() && isKana(s[i + 1]);
        } else if (b == 0x8F) {
            trail = 2;
            ok = i + 2 < s.size() && isEucByte(s[i + 1]) && isEucByte(s[i + 2]);
        } else {
            ok = isEucByte(b) && i + 1 < s.size() && isEucByte(s[i + 1]);
        }
        if (ok) {
            ++t.characters;
            i += trail;
        } else {
            ++t.errors;
        }
    }
    return t;
}

Tally utf8Tally(Bytes s, int limit)
{
    Tally t;
    for (std::size_t i = 0; i < s.size() && t.errors <= limit;) {
        const int n = utf8Length(s, i);
        if (n == 0 || s[i] == 0) {
            ++t.errors;
            ++i;
            continue;
        }
        t.characters += n > 1;
        i += static_cast<std::size_t>(n);
    }
    return t;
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
// own: a text end or an ASCII byte that is no letter. A run that is the whole
// text shows no word edge at all: two kanji in EUC-JP read so as well.
bool standsAlone(Bytes s, std::size_t i, std::size_t j)
{
    if (i == 0 && j >= s.size())
        return false;
    const bool before = i == 0 || (s[i - 1] < 0x80 && !isAsciiLetter(s[i - 1]));
    const bool after = j >= s.size() || (s[j] < 0x80 && !isAsciiLetter(s[j]));
    return before && after;
}

int utf8Evidence(Bytes s)
{
    int evidence = 0;
    for (std::size_t i = 0; i < s.size();) {
        const int n = std::max(utf8Length(s, i), 1);  // a stray byte is no evidence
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

// The reading of the whole text among UTF-8, Shift_JIS and EUC-JP, 0 for
// none. charactersPerError 0: only readings without an error take part.
// Otherwise a reading takes part when it decodes at least charactersPerError
// characters from 0x80 up per byte it cannot place (a stray byte from an MSX
// graphic character, a cut), and the fewest errors win: every reading covers
// the same bytes. Among equals, the most evidence wins; ties go to UTF-8,
// then Shift_JIS, except in a text without any ASCII byte, where a pair
// reading beats half-width katakana (as nkf decides).
int bestReading(Bytes s, int charactersPerError)
{
    const bool clean = charactersPerError == 0;
    struct Reading {
        int code;
        Tally (*tally)(Bytes, int);
        int (*evidence)(Bytes);
    };
    static constexpr Reading readings[] = {
        {kEncodingUtf8, utf8Tally, utf8Evidence},
        {kEncodingEuc, eucTally, eucEvidence},
        {kEncodingSjis, sjisTally, sjisEvidence},
    };
    const bool anyAscii = std::any_of(s.begin(), s.end(), [](unsigned char b) { return b < 0x80; });
    struct Candidate {
        int code;
        int errors;
        const Reading* reading;
    };
    Candidate found[std::size(readings)];
    std::size_t count = 0;
    const int limit = clean ? 0 : static_cast<int>(s.size() / static_cast<std::size_t>(charactersPerError));
    for (const Reading& r : readings) {
        const Tally t = r.tally(s, limit);
        if (t.errors > 0 && (clean || t.errors * charactersPerError > t.characters))
            continue;
        found[count++] = {r.code, t.errors, &r};
    }
    if (count == 0)
        return 0;
    if (count == 1)
        return found[0].code;
    int fewest = found[0].errors;
    for (std::size_t k = 1; k < count; ++k)
        fewest = std::min(fewest, found[k].errors);
    int best = 0;
    int bestEvidence = 0;
    const int preferredPair = anyAscii ? kEncodingSjis : kEncodingEuc;
    auto rank = [&](int code) { return code == kEncodingUtf8 ? 0 : code == preferredPair ? 1 : 2; };
    for (std::size_t k = 0; k < count; ++k) {
        if (found[k].errors != fewest)
            continue;
        const int evidence = found[k].reading->evidence(s);
        if (best == 0 || evidence > bestEvidence
            || (evidence == bestEvidence && rank(found[k].code) < rank(best))) {
            best = found[k].code;
            bestEvidence = evidence;
        }
    }
    return best;
}

}  // namespace

bool IsCleanSjis(std::string_view text)
{
    return sjisTally(bytesOf(text), 0).errors == 0;
}

bool IsCleanEuc(std::string_view text)
{
    return eucTally(bytesOf(text), 0).errors == 0;
}

bool IsCleanUtf8(std::string_view text)
{
    return utf8Tally(bytesOf(text), 0).errors == 0;
}

int ChooseEncoding(std::string_view file)
{
    if (file.starts_with("\xEF\xBB\xBF"))
        return kEncodingUtf8;
    if (file.starts_with("\xFF\xFE") || file.starts_with("\xFE\xFF"))
        return kEncodingUtf16;
    const Bytes s = bytesOf(file);
    // Counting is a pass of its own, so it runs only where its answer is used:
    // in a text without NUL bytes it finds JIS only at a designation and UTF-16
    // never, and a clean reading outranks it.
    if (file.find('\0') != std::string_view::npos) {
        // Counting stops at the first NUL and leaves the last position out, so
        // a UTF-16 text without line breaks can come back as anything.
        const int counted = DetectEncoding(file);
        if (counted == kEncodingUtf16 || counted == kEncodingJis)
            return counted;
        // A stray NUL in an 8-bit text leaves one reading nearly whole; a
        // UTF-16 text read 8 bits at a time breaks at every Latin letter and
        // line end, but a short one may show few errors: the bar is high.
        if (const int nearly = bestReading(s, 8); nearly != 0)
            return nearly;
        return looksLikeUtf16(s) ? kEncodingUtf16 : counted;
    }
    // Without NUL bytes a text is UTF-16 only with a byte-order mark: nearly
    // every even-length 8-bit text is a row of valid UTF-16 units.
    if (hasJisDesignation(file))
        return kEncodingJis;
    if (std::none_of(s.begin(), s.end(), [](unsigned char b) { return b >= 0x80; }))
        return DetectEncoding(file);
    if (const int clean = bestReading(s, 0); clean != 0)
        return clean;
    if (const int nearly = bestReading(s, 1); nearly != 0)
        return nearly;
    return DetectEncoding(file);
}

}  // namespace encoding
