// Lossless Shift_JIS <-> Unicode mapping (see SjisLossless.h for the rules and
// the private-use range).
#include "SjisLossless.h"

#include "CharCodes.h"
#include "ChooseEncoding.h"
#include "EncodingTables.h"

#include <algorithm>
#include <cstdio>

namespace encoding {

namespace {

// Converts Shift_JIS to Unicode and back so that bytes without a usable character survive as
// private-use code points. The decoders share decodeAll, which steps through the bytes with
// SjisCharToUnicodeLossless. The encoders first collect code points, then pass through
// UnicodeToSjisLossless and appendSjis. Both directions rely on cellCodePoint: the decoder takes
// its answer, and the encoder accepts a private-use cell only when that answer is the same code
// point, so a change there alters both.
constexpr char32_t kFallback = 0x30FB;
constexpr unsigned kMiddleDot = 0x8145;  // the one cell whose real value is U+30FB

// The code point a valid double-byte cell shows as.
char32_t cellCodePoint(unsigned code, int index)
{
    const char32_t unit = SjisToUnicodeTable[index / 188][index % 188];
    // The table also gives U+30FB for cells it has no BMP character for, so for any code but
    // 0x8145 it means: try the supplementary planes, then fall back to private use.
    if (unit == kFallback && code != kMiddleDot) {
        const char32_t wide = SjisToNonBmp(code);
        return wide != 0 ? wide : kSjisPrivateBase + code;
    }
    // A character is kept only if it encodes back to this very cell. 0x81AF fails the test and
    // becomes U+F81AF, otherwise it would return as another code.
    if (unit != 0 && Ucs2ToSjis(unit) == code)
        return unit;
    return kSjisPrivateBase + code;
}

// Bytes that never start a character of their own.
bool isPrivateByte(unsigned b)
{
    // This set must match the bytes that reach the last return of SjisCharToUnicodeLossless,
    // because the encoder accepts no other private-use bytes.
    return b == 0x80 || b == 0xA0 || b >= 0xFD || isSjisLead(static_cast<unsigned char>(b));
}

constexpr char32_t kSemiVoicedMark = 0x309A;

template <typename Sink>
void decodeAll(std::string_view sjis, Sink&& sink)
{
    std::size_t pos = 0;
    while (pos < sjis.size()) {
        const SjisLosslessChar c = SjisCharToUnicodeLossless(sjis, pos);
        sink(c.codePoint);
        if (c.second != 0)
            sink(c.second);
        pos += static_cast<std::size_t>(c.length);
    }
}

// Appends the Shift_JIS form of cp, or of cp and next together; returns
// whether next was taken too.
bool appendSjis(std::string& out, char32_t cp, char32_t next, bool& replaced)
{
    // The pair is tried before the single character: U+304B U+309A must give 82 F5, while taken
    // singly the mark would become "?".
    if (const unsigned pair = UnicodePairToSjisLossless(cp, next)) {
        out += static_cast<char>(pair >> 8);
        out += static_cast<char>(pair & 0xFF);
        return true;
    }
    char bytes[2];
    const int n = UnicodeCharToSjisLossless(cp, bytes);
    if (n == 0) {
        out += '?';
        replaced = true;
    } else {
        out.append(bytes, static_cast<std::size_t>(n));
    }
    return false;
}

}  // namespace

SjisLosslessChar SjisCharToUnicodeLossless(std::string_view sjis, std::size_t pos)
{
    const auto b0 = static_cast<unsigned char>(sjis[pos]);
    if (b0 < 0x80)
        return {b0, 1};
    // 0xA1 + 0xFEC0 is U+FF61 and 0xDF + 0xFEC0 is U+FF9F.
    if (b0 >= 0xA1 && b0 <= 0xDF)
        return {static_cast<char32_t>(b0 + 0xFEC0), 1};
    if (isSjisLead(b0) && pos + 1 < sjis.size()) {
        const auto b1 = static_cast<unsigned char>(sjis[pos + 1]);
        if (isSjisTrail(b1)) {
            const unsigned code = b0 * 256u + b1;
            char16_t first, second;
            // Only pairs ending in U+309A are split in two. Other two-character cells, such as
            // 0x8685, go on to cellCodePoint and stay one code point.
            if (SjisToCodePointPair(code, &first, &second) && second == kSemiVoicedMark)
                return {first, 2, second};
            return {cellCodePoint(code, sjisCellIndex(code)), 2};
        }
    }
    return {kSjisPrivateBase + b0, 1};
}

unsigned UnicodePairToSjisLossless(char32_t first, char32_t second)
{
    return second == kSemiVoicedMark ? CodePointPairToSjis(first, second) : 0;
}

int UnicodeCharToSjisLossless(char32_t cp, char out[2])
{
    unsigned code = 0;
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp >= kSjisPrivateBase && cp <= kSjisPrivateBase + 0xFFFF) {
        const unsigned c = cp - kSjisPrivateBase;
        if (c < 0x100) {
            // U+F0041 is refused, since the byte 0x41 already decodes to "A" and needs no private
            // form.
            if (!isPrivateByte(c))
                return 0;
            out[0] = static_cast<char>(c);
            return 1;
        }
        const int index = sjisCellIndex(c);
        // U+F82A0 is refused for the same reason: cell 0x82A0 decodes to U+3042, so only that code
        // point may stand for it.
        if (index < 0 || cellCodePoint(c, index) != cp)
            return 0;
        code = c;
    } else if (cp > 0xFFFF) {
        code = NonBmpToSjis(cp);
    } else {
        code = Ucs2ToSjis(cp);
    }
    // Zero can only mean "no form" here, as U+0000 has already returned from the ASCII branch.
    if (code == 0)
        return 0;
    if (code < 0x100) {
        out[0] = static_cast<char>(code);
        return 1;
    }
    out[0] = static_cast<char>(code >> 8);
    out[1] = static_cast<char>(code & 0xFF);
    return 2;
}

std::u32string SjisToUnicodeLossless(std::string_view sjis)
{
    std::u32string text;
    text.reserve(sjis.size());
    decodeAll(sjis, [&](char32_t cp) { text += cp; });
    return text;
}

std::string SjisToUtf8Lossless(std::string_view sjis)
{
    std::string text;
    // Two bytes of a kanji usually become three in UTF-8. Half-width katakana grow from one to
    // three, so the string may still reallocate.
    text.reserve(sjis.size() + sjis.size() / 2);
    decodeAll(sjis, [&](char32_t cp) {
        char bytes[5];
        text.append(bytes, static_cast<std::size_t>(PutUtf8Char(bytes, cp)));
    });
    return text;
}

std::string ShownUtf8(std::string_view bytes)
{
    return IsCleanUtf8(bytes) ? std::string(bytes) : SjisToUtf8Lossless(bytes);
}

std::u16string SjisToUtf16Lossless(std::string_view sjis)
{
    std::u16string text;
    text.reserve(sjis.size());
    decodeAll(sjis, [&](char32_t cp) {
        if (cp < 0x10000) {
            text += static_cast<char16_t>(cp);
        } else {
            // U+F81AF less 0x10000 is 0xE81AF, which splits into 0x3A0 and 0x1AF and gives the
            // units DBA0 DDAF.
            text += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            text += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
    });
    return text;
}

std::string UnicodeToSjisLossless(std::u32string_view text, bool* replaced)
{
    std::string out;
    out.reserve(text.size() * 2);
    bool lost = false;
    // A true result adds one to i and so skips the mark already written. The 0 passed after the
    // last character never matches a mark.
    for (std::size_t i = 0; i < text.size(); ++i)
        i += appendSjis(out, text[i], i + 1 < text.size() ? text[i + 1] : 0, lost);
    if (replaced)
        *replaced = lost;
    return out;
}

std::size_t FirstWithoutSjisForm(std::u32string_view text)
{
    std::string scratch;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool lost = false;
        scratch.clear();
        // A pair that is taken never sets lost, so when lost is set i has not moved and is still
        // the failing character's index.
        i += appendSjis(scratch, text[i], i + 1 < text.size() ? text[i + 1] : 0, lost);
        if (lost)
            return i;
    }
    return std::u32string_view::npos;
}

std::string NamedCharacter(char32_t codePoint)
{
    if (codePoint == kInvalidUtf8)
        return "bytes that are no character";
    char utf8[5];
    PutUtf8Char(utf8, codePoint);
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(codePoint));
    return std::string("the character \"") + utf8 + "\" (" + code + ")";
}

// Both readers below collect code points first, a malformed sequence as
// kInvalidUtf8 (which has no Shift_JIS form), so that a character and a
// combining mark after it meet in UnicodeToSjisLossless.
std::string Utf8ToSjisLossless(std::string_view utf8, bool* replaced)
{
    return UnicodeToSjisLossless(Utf8CodePoints(utf8), replaced);
}

std::u32string Utf8CodePoints(std::string_view utf8)
{
    std::u32string text;
    text.reserve(utf8.size());
    std::size_t pos = 0;
    // ReadUtf8Char stops at a NUL byte; copy the text through a terminated
    // window of at most four bytes where the input ends, so no byte past the
    // end is ever read.
    while (pos < utf8.size()) {
        const auto b0 = static_cast<unsigned char>(utf8[pos]);
        // ASCII is taken directly, which also carries NUL bytes through as U+0000.
        if (b0 < 0x80) {
            text += b0;
            ++pos;
            continue;
        }
        char window[5] = {};
        const std::size_t n = std::min<std::size_t>(4, utf8.size() - pos);
        std::copy_n(utf8.data() + pos, n, window);
        int length = 1;
        text += ReadUtf8Char(window, &length);
        pos += static_cast<std::size_t>(length);
    }
    return text;
}

std::string Utf16ToSjisLossless(std::u16string_view utf16, bool* replaced)
{
    return UnicodeToSjisLossless(Utf16CodePoints(utf16), replaced);
}

std::u32string Utf16CodePoints(std::u16string_view utf16)
{
    std::u32string text;
    text.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t cp = utf16[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00
            && utf16[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kInvalidUtf8;
        }
        text += cp;
    }
    return text;
}

}  // namespace encoding
