// Shift_JIS <-> UTF-16 <-> UTF-8 text converters.
#include "UnicodeConverters.h"

#include "CharCodes.h"
#include "ConvertOutput.h"
#include "EncodingTables.h"

namespace encoding {

namespace {

constexpr char16_t kGeta = u'\u3013';
constexpr char16_t kFallback = u'\u30FB';
constexpr unsigned kMiddleDot = 0x8145;

bool isSurrogate(char32_t u)
{
    return u >= 0xD800 && u <= 0xDFFF;
}

// The two units of a cell outside the BMP or of two code points; false for
// neither.
bool wideUnits(unsigned code, char16_t units[2])
{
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
            if (!sink.put(units, units[0] == kFallback ? 1 : 2))
                break;
            continue;
        }
        if (unit == kGeta && code != 0x81AC)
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
        } else if (IsPairSecond(p[1]) && (code = CodePointPairToSjis(p[0], p[1])) != 0) {
            ++p;
        } else {
            code = Ucs2ToSjis(*p);
        }
        if (code == 0)
            sink.markReplaced();
        char bytes[2];
        if (!sink.put(bytes, PutSjisChar(bytes, code)))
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
            cp = kGeta;
            sink.markReplaced();
        }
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

// The UTF-8 form of one Shift_JIS character, as SjisToUtf16 and then
// Utf16ToUtf8 write it.
struct Utf8Cell {
    char bytes[6];
    unsigned char length;
    bool replaced;
};

Utf8Cell utf8CellOf(const char* sjis)
{
    char16_t units[4];
    BoundedOutput<char16_t> unitSink(units);
    sjisToUtf16Core(sjis, unitSink);
    units[unitSink.count()] = 0;
    Utf8Cell cell{};
    BoundedOutput<char> byteSink(cell.bytes);
    utf16ToUtf8Core(units, byteSink);
    cell.length = static_cast<unsigned char>(byteSink.count());
    cell.replaced = unitSink.replaced() || byteSink.replaced();
    return cell;
}

// Every double-byte cell and every single byte from 0x80 up, built once:
// direct Shift_JIS -> UTF-8 is then one look-up per character.
struct Utf8Cells {
    Utf8Cells()
    {
        for (unsigned b = 0x80; b < 0x100; ++b) {
            const char one[2] = {static_cast<char>(b), 0};
            singles[b - 0x80] = utf8CellOf(one);
        }
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead)
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                const int index = sjisCellIndex(lead * 256 + trail);
                if (index < 0)
                    continue;
                const char two[3] = {static_cast<char>(lead), static_cast<char>(trail), 0};
                cells[index] = utf8CellOf(two);
            }
    }
    Utf8Cell singles[128];
    Utf8Cell cells[60 * 188];
};

template <typename Sink>
void sjisToUtf8Core(const char* in, Sink& sink)
{
    static const Utf8Cells table;
    const auto* p = reinterpret_cast<const unsigned char*>(in);
    while (*p) {
        if (*p < 0x80) {
            if (!sink.put(static_cast<char>(*p++)))
                return;
            continue;
        }
        const Utf8Cell* cell;
        if (isSjisLead(p[0]) && isSjisTrail(p[1])) {
            cell = &table.cells[sjisCellIndex(p[0] * 256u + p[1])];
            p += 2;
        } else {
            cell = &table.singles[*p++ - 0x80];
        }
        if (cell->replaced)
            sink.markReplaced();
        if (!sink.put(cell->bytes, cell->length))
            return;
    }
}

// Utf8ToUtf16 and then Utf16ToSjis in one step.
template <typename Sink>
void utf8ToSjisCore(const char* in, Sink& sink)
{
    const char* p = in;
    for (int mark = 0; mark < 2 && p[0] == '\xEF' && p[1] == '\xBB' && p[2] == '\xBF'; ++mark)
        p += 3;
    while (*p) {
        if (static_cast<unsigned char>(*p) < 0x80) {
            if (!sink.put(*p++))
                return;
            continue;
        }
        int length;
        const char32_t cp = ReadUtf8Char(p, &length);
        p += length;
        unsigned code;
        if (cp == kInvalidUtf8) {
            sink.markReplaced();
            code = Ucs2ToSjis(kGeta);
        } else if (cp > 0xFFFF) {
            code = NonBmpToSjis(cp);
        } else {
            code = 0;
            if (static_cast<unsigned char>(*p) >= 0xCB) {
                int nextLength;
                const char32_t next = ReadUtf8Char(p, &nextLength);
                if (IsPairSecond(next) && (code = CodePointPairToSjis(cp, next)) != 0)
                    p += nextLength;
            }
            if (code == 0)
                code = Ucs2ToSjis(cp);
        }
        if (code == 0)
            sink.markReplaced();
        char bytes[2];
        if (!sink.put(bytes, PutSjisChar(bytes, code)))
            return;
    }
}

}  // namespace

std::u16string SjisToUtf16Text(const std::string& sjis, bool* replaced)
{
    // At most one unit per byte: a two-byte cell gives one or two units.
    return convertBounded<char16_t>(sjis.size(), replaced, [&](auto& sink) { sjisToUtf16Core(sjis.c_str(), sink); });
}

std::string Utf16ToSjisText(const std::u16string& utf16, bool* replaced)
{
    return convertBounded<char>(2 * utf16.size(), replaced, [&](auto& sink) { utf16ToSjisCore(utf16.c_str(), sink); });
}

std::string SjisToUtf8Text(const std::string& sjis, bool* replaced)
{
    // A byte gives at most three UTF-8 bytes (a katakana, the geta mark), a
    // cell at most six (two code points of three).
    return convertBounded<char>(3 * sjis.size(), replaced, [&](auto& sink) { sjisToUtf8Core(sjis.c_str(), sink); });
}

std::string Utf8ToSjisText(const std::string& utf8, bool* replaced)
{
    // A malformed byte becomes the two-byte geta mark.
    return convertBounded<char>(2 * utf8.size(), replaced, [&](auto& sink) { utf8ToSjisCore(utf8.c_str(), sink); });
}

}  // namespace encoding
