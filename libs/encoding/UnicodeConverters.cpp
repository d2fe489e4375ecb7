// Shift_JIS <-> UTF-16 <-> UTF-8 text converters.
#include "UnicodeConverters.h"

#include "AsciiRun.h"
#include "CharCodes.h"
#include "ConvertOutput.h"
#include "EncodingTables.h"
#include "SjisCells.h"

#include <algorithm>

namespace encoding {

namespace {

// Written in place of input that cannot be read. U+3013 is also a real character, the cell 0x81AC,
// so meeting it does not by itself mean that text was lost.
constexpr char16_t kGeta = u'\u3013';
// SjisToUcs2 returns U+30FB both for the real middle dot, 0x8145, and for a cell that does not fit
// one unit, such as 0xF040. Comparing the code with kMiddleDot tells them apart.
constexpr char16_t kFallback = u'\u30FB';
constexpr unsigned kMiddleDot = 0x8145;

bool isSurrogate(char32_t u)
{
    return u >= 0xD800 && u <= 0xDFFF;
}

// The marks that end a two-code-point cell lie in U+02E5..U+309A: one
// comparison keeps the look-up off the common path.
bool mayBePairSecond(char32_t u)
{
    return u >= 0x02E5 && u <= 0x309A && IsPairSecond(u);
}

// The UTF-8 form of such a mark at p (U+0300, U+0301, U+02E5, U+02E9, U+309A).
bool pairSecondAt(const unsigned char* p)
{
    // Each byte is read only when the one before it matched and so was not the NUL, which keeps
    // the reads inside the terminated text.
    return (p[0] == 0xCC && (p[1] == 0x80 || p[1] == 0x81)) || (p[0] == 0xCB && (p[1] == 0xA5 || p[1] == 0xA9))
        || (p[0] == 0xE3 && p[1] == 0x82 && p[2] == 0x9A);
}

// The two units of a cell outside the BMP or of two code points; false for
// neither.
bool wideUnits(unsigned code, char16_t units[2])
{
    // U+20089 less 0x10000 is 0x10089: the upper ten bits, 0x40, give 0xD840 and the lower ten,
    // 0x89, give 0xDC89.
    if (const char32_t cp = SjisToNonBmp(code)) {
        units[0] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
        units[1] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        return true;
    }
    return SjisToCodePointPair(code, &units[0], &units[1]);
}

}  // namespace

template <typename Sink>
void sjisToUtf16Core(const char* in, Sink& sink)
{
    const char* p = in;
    while (*p) {
        if (static_cast<unsigned char>(*p) < 0x80) {
            if (!sink.put(static_cast<char16_t>(*p++)))
                break;
            continue;
        }
        int length;
        const unsigned code = ReadSjisCharRaw(p, &length);
        p += length;
        const char16_t unit = SjisToUcs2(code);
        if (unit == kFallback && code != kMiddleDot) {
            char16_t units[2];
            if (!wideUnits(code, units)) {
                units[0] = kFallback;
                sink.markReplaced();
            }
            // U+30FB in the first place doubles as the sign for a single unit, so no two-unit cell
            // may begin with it.
            if (!sink.put(units, units[0] == kFallback ? 1 : 2))
                break;
            continue;
        }
        // A cell whose character reads back as another cell (81AF is U+FF0D,
        // which is 817C) changes on the way, as one without a character does.
        if (unit == kGeta ? code != 0x81AC : Ucs2ToSjis(unit) != code)
            sink.markReplaced();
        if (!sink.put(unit))
            break;
    }
}

std::ptrdiff_t SjisToUtf16(char16_t* out, const char* in, std::ptrdiff_t size, bool* replaced)
{
    ConvertOutput<char16_t> sink(out, size, replaced);
    sjisToUtf16Core(in, sink);
    return sink.finish();
}

template <typename Sink>
void utf16ToSjisCore(const char16_t* in, Sink& sink)
{
    const char16_t* p = in;
    // Only a leading mark is skipped. U+FEFF has no Shift_JIS form, so one further on becomes '?'
    // and counts as replaced.
    if (*p == u'\uFEFF')
        ++p;
    for (; *p; ++p) {
        if (*p < 0x80) {
            if (!sink.put(static_cast<char>(*p)))
                break;
            continue;
        }
        unsigned code;
        if (*p >= 0xD800 && *p <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            code = NonBmpToSjis(0x10000 + ((*p - 0xD800u) << 10) + (p[1] - 0xDC00u));
            ++p;
        } else if (mayBePairSecond(p[1]) && (code = CodePointPairToSjis(p[0], p[1])) != 0) {
            // The pair is tried before the single unit, or the mark would be converted apart from
            // its base. Without such a cell code is 0 and p stays, so the mark gets its own turn.
            ++p;
        } else {
            // Ucs2ToSjis in line: the page look-up is the whole work of most characters.
            const uint16_t* page = UnicodeToSjisPages[*p >> 8];
            // U+3042 is entry 0x42 of page 0x30, which holds 0x82A0. A null page means that none
            // of its 256 units has a Shift_JIS form.
            code = page ? page[*p & 0xFF] : 0;
        }
        if (code >= 0x100) {
            const char pair[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
            if (!sink.put(pair, 2))
                break;
            continue;
        }
        // A '?' that stands in the input leaves through the ASCII branch above and is not counted
        // as replaced.
        if (code == 0)
            sink.markReplaced();
        if (!sink.put(code == 0 ? '?' : static_cast<char>(code)))
            break;
    }
}

std::ptrdiff_t Utf16ToSjis(char* out, const char16_t* in, std::ptrdiff_t size, bool* replaced)
{
    ConvertOutput<char> sink(out, size, replaced);
    utf16ToSjisCore(in, sink);
    return sink.finish();
}

template <typename Sink>
void utf16ToUtf8Core(const char16_t* in, Sink& sink)
{
    for (const char16_t* p = in; *p; ++p) {
        if (*p < 0x80) {
            if (!sink.put(static_cast<char>(*p)))
                break;
            continue;
        }
        char32_t cp = *p;
        if (cp >= 0xD800 && cp <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        } else if (isSurrogate(cp)) {
            // The pair test above has already failed, so this is a high surrogate without its
            // partner or a low one by itself.
            cp = kGeta;
            sink.markReplaced();
        }
        // Room for the longest form, four bytes, and the NUL that PutUtf8Char adds.
        char bytes[5];
        if (!sink.put(bytes, PutUtf8Char(bytes, cp)))
            break;
    }
}

std::ptrdiff_t Utf16ToUtf8(char* out, const char16_t* in, std::ptrdiff_t size, bool* replaced)
{
    ConvertOutput<char> sink(out, size, replaced);
    utf16ToUtf8Core(in, sink);
    return sink.finish();
}

template <typename Sink>
void utf8ToUtf16Core(const char* in, Sink& sink)
{
    const char* p = in;
    if (p[0] == '\xEF' && p[1] == '\xBB' && p[2] == '\xBF')
        p += 3;
    while (*p) {
        if (static_cast<unsigned char>(*p) < 0x80) {
            if (!sink.put(static_cast<char16_t>(*p++)))
                break;
            continue;
        }
        int length;
        // A malformed sequence still gives a length of at least 1, so the loop moves on. The
        // encoded surrogate ED A0 80 is taken a byte at a time and becomes three geta marks.
        const char32_t cp = ReadUtf8Char(p, &length);
        p += length;
        char16_t units[2];
        int n = 1;
        if (cp == kInvalidUtf8) {
            units[0] = kGeta;
            sink.markReplaced();
        } else if (cp > 0xFFFF) {
            units[0] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            units[1] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
            n = 2;
        } else {
            units[0] = static_cast<char16_t>(cp);
        }
        if (!sink.put(units, n))
            break;
    }
}

std::ptrdiff_t Utf8ToUtf16(char16_t* out, const char* in, std::ptrdiff_t size, bool* replaced)
{
    ConvertOutput<char16_t> sink(out, size, replaced);
    utf8ToUtf16Core(in, sink);
    return sink.finish();
}

namespace {

// Copies ASCII runs whole and calls put(cell) for every character from 0x80 up.
template <typename Sink, typename Put>
void eachSjisCell(const std::string& in, Sink& sink, Put put)
{
    const SjisCells& table = SjisCells::instance();
    const char* const end = in.c_str() + in.size();
    const auto* p = reinterpret_cast<const unsigned char*>(in.c_str());
    while (*p) {
        if (*p < 0x80) {
            const auto* run = reinterpret_cast<const char*>(p);
            const std::size_t n = AsciiRunLength(run, end);
            sink.putAscii(run, n);
            p += n;
            continue;
        }
        int length;
        const SjisCell& cell = table.at(p, &length);
        p += length;
        if (cell.unicodeReplaced)
            sink.markReplaced();
        if (!put(cell))
            return;
    }
}

template <typename Sink>
void sjisToUtf8Core(const std::string& in, Sink& sink)
{
    eachSjisCell(in, sink, [&](const SjisCell& c) { return sink.put(c.utf8, c.utf8Length); });
}

template <typename Sink>
void sjisToUtf16TableCore(const std::string& in, Sink& sink)
{
    eachSjisCell(in, sink, [&](const SjisCell& c) { return sink.put(c.utf16, c.utf16Length); });
}

// Utf8ToUtf16 and then Utf16ToSjis in one step.
template <typename Sink>
void utf8ToSjisCore(const std::string& in, Sink& sink)
{
    const char* p = in.c_str();
    const char* const end = p + in.size();
    // Up to two marks are dropped because the two-step route drops two: Utf8ToUtf16 skips the
    // first, and Utf16ToSjis then skips the U+FEFF left by the second.
    for (int mark = 0; mark < 2 && p[0] == '\xEF' && p[1] == '\xBB' && p[2] == '\xBF'; ++mark)
        p += 3;
    while (*p) {
        const auto b0 = static_cast<unsigned char>(*p);
        if (b0 < 0x80) {
            const std::size_t n = AsciiRunLength(p, end);
            sink.putAscii(p, n);
            p += n;
            continue;
        }
        const auto* u = reinterpret_cast<const unsigned char*>(p);
        int length;
        char32_t cp;
        // Kana, kanji and full-width forms: three bytes led by 0xE1..0xEF but
        // 0xED, which have no overlong or surrogate forms to rule out.
        if (b0 >= 0xE1 && b0 != 0xED && b0 <= 0xEF && (u[1] & 0xC0) == 0x80 && (u[2] & 0xC0) == 0x80) {
            // E3 81 82 gives 0x3000, 0x40 and 0x02, together U+3042.
            cp = (b0 & 0x0Fu) << 12 | (u[1] & 0x3Fu) << 6 | (u[2] & 0x3Fu);
            length = 3;
        } else {
            cp = ReadUtf8Char(p, &length);
        }
        p += length;
        unsigned code;
        if (cp == kInvalidUtf8) {
            sink.markReplaced();
            // The geta mark has a cell of its own, 0x81AC, so code is not 0 here and the check
            // further down would not report the loss.
            code = Ucs2ToSjis(kGeta);
        } else if (cp > 0xFFFF) {
            code = NonBmpToSjis(cp);
        } else {
            code = 0;
            // p already stands after cp, so this looks ahead. The byte test spares decoding the
            // next character twice in ordinary text, and p moves past the mark only when the two
            // share a cell.
            if (pairSecondAt(reinterpret_cast<const unsigned char*>(p))) {
                int nextLength;
                const char32_t next = ReadUtf8Char(p, &nextLength);
                if ((code = CodePointPairToSjis(cp, next)) != 0)
                    p += nextLength;
            }
            if (code == 0) {
                const uint16_t* page = UnicodeToSjisPages[cp >> 8];
                code = page ? page[cp & 0xFF] : 0;
            }
        }
        if (code == 0)
            sink.markReplaced();
        char bytes[2];
        // For code 0 PutSjisChar writes '?' and returns 1.
        if (!sink.put(bytes, PutSjisChar(bytes, code)))
            return;
    }
}

}  // namespace

std::u16string SjisToUtf16Text(const std::string& sjis, bool* replaced)
{
    // One unit per input byte is enough: a single byte gives one unit, and a two-byte cell at most
    // two.
    return convertInPlace<char16_t>(sjis.size(), replaced, [&](auto& sink) { sjisToUtf16TableCore(sjis, sink); });
}

std::string Utf16ToSjisText(const std::u16string& utf16, bool* replaced)
{
    // A unit gives at most two bytes, and two units that share a cell give two bytes between them.
    return convertBounded<char>(2 * utf16.size(), replaced, [&](auto& sink) { utf16ToSjisCore(utf16.c_str(), sink); });
}

std::string SjisToUtf8Text(const std::string& sjis, bool* replaced)
{
    return convertMeasured<char>(replaced, [&](auto& sink) { sjisToUtf8Core(sjis, sink); });
}

std::string Utf8ToSjisText(const std::string& utf8, bool* replaced)
{
    // The result can outgrow its input: a stray byte 80 becomes the two bytes of the geta mark.
    return convertMeasured<char>(replaced, [&](auto& sink) { utf8ToSjisCore(utf8, sink); });
}

}  // namespace encoding
