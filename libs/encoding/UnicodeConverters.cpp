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
        if (unit == kGeta ? code != 0x81AC : unit == kFallback && code != kMiddleDot)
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
        unsigned code = Ucs2ToSjis(*p);
        if (code == 0) {
            sink.markReplaced();
            if (*p >= 0xD800 && *p <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF)
                ++p;
        }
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
        char16_t unit;
        if (cp == kInvalidUtf8) {
            unit = kGeta;
            sink.markReplaced();
        } else if (cp > 0xFFFF) {
            unit = u'?';
            sink.markReplaced();
        } else {
            unit = static_cast<char16_t>(cp);
        }
        if (!sink.put(unit))
            break;
    }
    return sink.finish();
}

}  // namespace encoding
