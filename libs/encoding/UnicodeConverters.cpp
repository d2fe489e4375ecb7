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

std::ptrdiff_t SjisToUtf16(char16_t* out, const char* in, std::ptrdiff_t size, bool* replaced)
{
    ConvertOutput<char16_t> sink(out, size, replaced);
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
    return sink.finish();
}

std::ptrdiff_t Utf16ToSjis(char* out, const char16_t* in, std::ptrdiff_t size, bool* replaced)
{
    ConvertOutput<char> sink(out, size, replaced);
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
    return sink.finish();
}

std::ptrdiff_t Utf16ToUtf8(char* out, const char16_t* in, std::ptrdiff_t size, bool* replaced)
{
    ConvertOutput<char> sink(out, size, replaced);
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
    return sink.finish();
}

std::ptrdiff_t Utf8ToUtf16(char16_t* out, const char* in, std::ptrdiff_t size, bool* replaced)
{
    ConvertOutput<char16_t> sink(out, size, replaced);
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
    return sink.finish();
}

}  // namespace encoding
