// Detection, then one converter per encoding, then the target's character set;
// see SourceToSjis.h.
#include "SourceToSjis.h"

#include "CharCodes.h"
#include "ChooseEncoding.h"
#include "DetectEncoding.h"
#include "EncodingTables.h"
#include "EucConverters.h"
#include "JisConverters.h"
#include "SjisLossless.h"

#include <iconv.h>

#include <cstdio>
#include <vector>

namespace encoding {

namespace {

// CP932 as Windows reads and writes it, taken once from glibc's table of the same
// code page: which double-byte cells hold a character, and the cell Windows writes
// for each character (髙 is both EE E0 and FB FC; Windows writes FB FC).
class Cp932 {
public:
    static const Cp932& instance()
    {
        static const Cp932 table;
        return table;
    }

    bool holds(unsigned cell) const { return character(cell) != 0; }
    // What CP932 reads for a double-byte cell, 0 for none.
    char32_t character(unsigned cell) const
    {
        const int index = sjisCellIndex(cell);
        return index < 0 ? 0 : m_characters[static_cast<std::size_t>(index)];
    }
    // The code (one byte below 0x100) Windows writes for c, 0 for none.
    unsigned code(char32_t c) const { return c < m_codes.size() ? m_codes[c] : 0; }

private:
    Cp932() : m_characters(60 * 188, 0), m_codes(0x10000, 0)
    {
        const iconv_t decode = iconv_open("UTF-32LE", "CP932");
        const iconv_t encode = iconv_open("CP932", "UTF-32LE");
        if (decode != iconv_t(-1) && encode != iconv_t(-1)) {
            for (unsigned b = 0xA1; b <= 0xDF; ++b)
                learn(decode, encode, b);
            for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
                for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                    if (isSjisLead(static_cast<unsigned char>(lead)) && isSjisTrail(static_cast<unsigned char>(trail)))
                        learn(decode, encode, lead * 256 + trail);
                }
            }
        }
        if (decode != iconv_t(-1))
            iconv_close(decode);
        if (encode != iconv_t(-1))
            iconv_close(encode);
    }

    static char32_t convertOne(iconv_t cd, const char* in, std::size_t inLength, char* out, std::size_t* outLength)
    {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in);
        char* dst = out;
        std::size_t left = *outLength;
        if (iconv(cd, &src, &inLength, &dst, &left) == static_cast<std::size_t>(-1) || inLength != 0)
            return 0;
        *outLength -= left;
        return 1;
    }

    // One code: what it reads as, whether that is a character (the user-defined
    // area reads as private use, which no standard font shows), and the code
    // Windows writes for that character.
    void learn(iconv_t decode, iconv_t encode, unsigned code)
    {
        const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        const bool single = code < 0x100;
        char32_t c = 0;
        std::size_t length = sizeof c;
        if (!convertOne(decode, single ? bytes + 1 : bytes, single ? 1 : 2, reinterpret_cast<char*>(&c), &length)
            || length != sizeof c || c >= 0x10000 || (c >= 0xE000 && c <= 0xF8FF))
            return;
        if (!single)
            m_characters[static_cast<std::size_t>(sjisCellIndex(code))] = c;
        char written[2];
        std::size_t writtenLength = sizeof written;
        if (!convertOne(encode, reinterpret_cast<const char*>(&c), sizeof c, written, &writtenLength))
            return;
        m_codes[c] = writtenLength == 1 ? static_cast<unsigned char>(written[0])
                                        : static_cast<unsigned char>(written[0]) * 256u + static_cast<unsigned char>(written[1]);
    }

    std::vector<char32_t> m_characters;
    std::vector<uint16_t> m_codes;
};

std::string setName(CharacterSet set) { return set == CharacterSet::Cp932 ? "CP932" : "JIS X 0208"; }

std::string notInSet(SourceTarget target)
{
    return " is not in " + setName(target.set) + ", the character set " + std::string(target.name) + " reads";
}

bool isLineEnd(char32_t c, char32_t next) { return c == '\n' || (c == '\r' && next != '\n'); }

// JIS X 0208, half-width katakana and single bytes: what the MSX's kanji ROM
// shows. The JIS X 0213 additions (among them the NEC symbols of row 13, which
// JIS X 0213 took over) and the plane-2 kanji are not.
bool inJisX0208(unsigned code) { return code < 0x100 || (SjisCharClass(code) & (1 | 2 | 16)) != 0; }

// A double-byte cell for a message: its character as the editor shows it
// (Shift_JIS-2004), and where the cell is the file's own, its bytes.
std::string cellName(unsigned code, bool fileBytes)
{
    char bytes[16];
    std::snprintf(bytes, sizeof bytes, "%02X %02X", (code >> 8) & 0xFF, code & 0xFF);
    const char cell[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    const std::u32string character = SjisToUnicodeLossless(std::string_view(cell, 2));
    if (character.size() != 1 || character[0] >= kSjisPrivateBase)
        return std::string("the Shift_JIS cell ") + bytes;
    std::string named = NamedCharacter(character[0]);
    if (fileBytes)
        named.insert(named.size() - 1, std::string(", Shift_JIS ") + bytes);
    return named;
}

// The first double-byte cell of a Shift_JIS text that the target cannot read,
// named with its line; none for a text it can. fileBytes: the text is the file's.
SourceSjis checkCells(std::string sjis, SourceTarget target, bool fileBytes)
{
    const Cp932* cp932 = target.set == CharacterSet::Cp932 ? &Cp932::instance() : nullptr;
    int line = 1;
    int length = 1;
    for (std::size_t i = 0; i < sjis.size(); i += static_cast<std::size_t>(length)) {
        const unsigned code = ReadSjisCharRaw(sjis.c_str() + i, &length);
        if (isLineEnd(code, i + 1 < sjis.size() ? static_cast<unsigned char>(sjis[i + 1]) : 0))
            ++line;
        if (code < 0x100 || (cp932 ? cp932->holds(code) : inJisX0208(code)))
            continue;
        return {{}, line, cellName(code, fileBytes) + notInSet(target)};
    }
    return {std::move(sjis), 0, {}};
}

// Little-endian units; a big-endian text arrives swapped. An odd last byte
// is a unit cut short: a lone surrogate reads as no character.
std::u16string utf16Units(std::string_view bytes, bool bigEndian)
{
    std::u16string units;
    units.reserve(bytes.size() / 2 + 1);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto lo = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
        const auto hi = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
        units += static_cast<char16_t>(lo | hi << 8);
    }
    if (bytes.size() % 2 != 0)
        units += u'\xDC00';
    return units;
}

SourceSjis refusedAt(const std::u32string& text, std::size_t at, std::string problem)
{
    int line = 1;
    for (std::size_t k = 0; k < at; ++k) {
        if (isLineEnd(text[k], text[k + 1]))
            ++line;
    }
    return {{}, line, std::move(problem)};
}

// For the MSX: the Shift_JIS-2004 form, then its cells checked.
SourceSjis forMsx(const std::u32string& text, SourceTarget target)
{
    const std::size_t bad = FirstWithoutSjisForm(text);
    if (bad != std::u32string::npos)
        return refusedAt(text, bad, NamedCharacter(text[bad]) + " has no Shift_JIS form, which " + std::string(target.name) + " needs");
    return checkCells(UnicodeToSjisLossless(text), target, false);
}

// The code for the Windows compilers: the character's CP932 code as Windows writes
// it, else the JIS X 0208 cell whose other spelling it is (U+301C and U+FF5E are both
// 81 60; "¥" is the byte 5C, shown as a yen sign there); 0 for none.
unsigned cp932Code(const Cp932& cp932, char32_t c)
{
    if (c < 0x80)
        return static_cast<unsigned>(c);
    if (const unsigned code = cp932.code(c))
        return code;
    char cell[2];
    const int n = UnicodeCharToSjisLossless(c, cell);
    const auto lead = static_cast<unsigned char>(cell[0]);
    if (n == 1)
        return lead;
    if (n == 2 && inJisX0208(lead * 256u + static_cast<unsigned char>(cell[1])))
        return lead * 256u + static_cast<unsigned char>(cell[1]);
    return 0;
}

void putCode(std::string& out, unsigned code)
{
    if (code >= 0x100)
        out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
}

SourceSjis forCp932(const std::u32string& text, SourceTarget target)
{
    const Cp932& cp932 = Cp932::instance();
    SourceSjis out;
    out.sjis.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned code = cp932Code(cp932, text[i]);
        if (code == 0 && text[i] != 0)
            return refusedAt(text, i, NamedCharacter(text[i]) + notInSet(target));
        putCode(out.sjis, code);
    }
    return out;
}

SourceSjis fromUnicode(const std::u32string& text, SourceTarget target)
{
    return target.set == CharacterSet::Cp932 ? forCp932(text, target) : forMsx(text, target);
}

// EUC-JP and JIS go through the whole-text converters; only when one replaced
// a character is the first line found that does so, by halving over the line
// ends (JIS carries its designation from line to line, so a line is never
// converted alone). A text without such a character goes on as Shift_JIS-2004
// characters, read as the editor reads them.
template <typename Convert>
SourceSjis fromPairs(std::string_view file, SourceTarget target, Convert convert)
{
    bool replaced = false;
    std::string sjis = convert(std::string(file), &replaced);
    if (!replaced) {
        return target.set == CharacterSet::Cp932 ? forCp932(SjisToUnicodeLossless(sjis), target)
                                                 : checkCells(std::move(sjis), target, false);
    }
    std::vector<std::size_t> lineEnds;
    for (std::size_t i = 0; i < file.size(); ++i) {
        if (file[i] == '\n' || (file[i] == '\r' && (i + 1 == file.size() || file[i + 1] != '\n')))
            lineEnds.push_back(i + 1);
    }
    lineEnds.push_back(file.size());
    std::size_t lo = 0, hi = lineEnds.size() - 1;  // the first line whose prefix replaces
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        bool midReplaced = false;
        convert(std::string(file.substr(0, lineEnds[mid])), &midReplaced);
        if (midReplaced)
            hi = mid;
        else
            lo = mid + 1;
    }
    const std::size_t start = lo == 0 ? 0 : lineEnds[lo - 1];
    std::string shown = convert(std::string(file.substr(start, lineEnds[lo] - start)), nullptr);
    while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r'))
        shown.pop_back();
    return {{}, static_cast<int>(lo) + 1,
        "a character has no Shift_JIS form, which " + std::string(target.name) + " needs (\"?\" here): " + SjisToUtf8Lossless(shown)};
}

}  // namespace

SourceSjis SourceToSjis(std::string_view file, SourceTarget target)
{
    if (file.starts_with("\xEF\xBB\xBF"))
        return fromUnicode(Utf8CodePoints(file.substr(3)), target);
    if (file.starts_with("\xFF\xFE") || file.starts_with("\xFE\xFF"))
        return fromUnicode(Utf16CodePoints(utf16Units(file.substr(2), file[0] == '\xFE')), target);
    switch (const int code = ChooseEncoding(file)) {
    case kEncodingUtf8:
        return fromUnicode(Utf8CodePoints(file), target);
    case kEncodingUtf16:
    case kEncodingUtf16Be:
        return fromUnicode(Utf16CodePoints(utf16Units(file, code == kEncodingUtf16Be)), target);
    case kEncodingEuc:
        return fromPairs(file, target, [](const std::string& s, bool* r) { return EucToSjisText(s, r); });
    case kEncodingJis:
        return fromPairs(file, target, [](const std::string& s, bool* r) { return JisToSjisText(s, r); });
    default:
        return checkCells(std::string(file), target, true);
    }
}

std::u16string Cp932ToUtf16(std::string_view cp932)
{
    const Cp932& table = Cp932::instance();
    const std::string text(cp932);  // NUL-terminated for the reader
    std::u16string out;
    out.reserve(text.size());
    int length = 1;
    for (std::size_t i = 0; i < text.size(); i += static_cast<std::size_t>(length)) {
        const unsigned code = ReadSjisCharRaw(text.c_str() + i, &length);
        if (code < 0x80) {
            out += static_cast<char16_t>(code);
        } else if (const char32_t c = code >= 0x100 ? table.character(code) : 0) {
            out += static_cast<char16_t>(c);
        } else {
            out += SjisToUtf16Lossless(std::string_view(text).substr(i, static_cast<std::size_t>(length)));
        }
    }
    return out;
}

std::string Utf16ToCp932(std::u16string_view text)
{
    const Cp932& table = Cp932::instance();
    std::string out;
    out.reserve(text.size() * 2);
    const std::u32string points = Utf16CodePoints(text);
    for (std::size_t i = 0; i < points.size(); ++i) {
        // A character and the combining mark after it that are one Shift_JIS-2004 cell
        // (か and U+309A are 82 F5) came from that cell.
        if (i + 1 < points.size()) {
            if (const unsigned pair = UnicodePairToSjisLossless(points[i], points[i + 1])) {
                putCode(out, pair);
                ++i;
                continue;
            }
        }
        if (const unsigned code = cp932Code(table, points[i]); code != 0 || points[i] == 0)
            putCode(out, code);
        else
            out += UnicodeToSjisLossless(std::u32string_view(&points[i], 1));
    }
    return out;
}

}  // namespace encoding
