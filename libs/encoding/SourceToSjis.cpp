// Detection, then one converter per encoding; see SourceToSjis.h.
#include "SourceToSjis.h"

#include "CharCodes.h"
#include "ChooseEncoding.h"
#include "DetectEncoding.h"
#include "EucConverters.h"
#include "JisConverters.h"
#include "SjisLossless.h"

#include <vector>

namespace encoding {

namespace {

std::string noSjisForm(std::string_view target)
{
    return " has no Shift_JIS form, which " + std::string(target) + " needs";
}

// JIS X 0208 (with the NEC symbols of row 13), half-width katakana and single
// bytes: what the MSX's kanji ROM and the Windows compilers' code page show.
// JIS X 0213 additions and the JIS X 0212 kanji read into plane 2 are not.
bool targetReads(unsigned code)
{
    return code < 0x100 || (SjisCharClass(code) & (1 | 2 | 16)) != 0;
}

// A converted text's first character that the target cannot show, named with
// its line; none for a text it can.
SourceSjis outsideTarget(SourceSjis text, std::string_view target)
{
    int line = 1;
    int length = 1;
    for (const char* p = text.sjis.c_str(); *p; p += length) {
        const unsigned code = ReadSjisCharRaw(p, &length);
        if (code == '\n' || (code == '\r' && p[1] != '\n'))
            ++line;
        if (targetReads(code))
            continue;
        const std::u32string character = SjisToUnicodeLossless(std::string_view(p, static_cast<std::size_t>(length)));
        return {{}, line,
            (character.size() == 1 ? NamedCharacter(character[0]) : "a character") + " is not in JIS X 0208, the character set "
                + std::string(target) + " reads"};
    }
    return text;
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

SourceSjis fromUnicode(const std::u32string& text, std::string_view target)
{
    SourceSjis out;
    const std::size_t bad = FirstWithoutSjisForm(text);
    if (bad == std::u32string::npos) {
        out.sjis = UnicodeToSjisLossless(text);
        return outsideTarget(std::move(out), target);
    }
    out.line = 1;
    for (std::size_t k = 0; k < bad; ++k) {
        if (text[k] == '\n' || (text[k] == '\r' && text[k + 1] != '\n'))
            ++out.line;
    }
    out.problem = NamedCharacter(text[bad]) + noSjisForm(target);
    return out;
}

// EUC-JP and JIS go through the whole-text converters; only when one replaced
// a character is the first line found that does so, by halving over the line
// ends (JIS carries its designation from line to line, so a line is never
// converted alone).
template <typename Convert>
SourceSjis fromPairs(std::string_view file, std::string_view target, Convert convert)
{
    SourceSjis out;
    bool replaced = false;
    out.sjis = convert(std::string(file), &replaced);
    if (!replaced)
        return outsideTarget(std::move(out), target);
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
    out.line = static_cast<int>(lo) + 1;
    out.problem = "a character" + noSjisForm(target) + " (\"?\" here): " + SjisToUtf8Lossless(shown);
    out.sjis.clear();
    return out;
}

}  // namespace

SourceSjis SourceToSjis(std::string_view file, std::string_view target)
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
        return {std::string(file), 0, {}};
    }
}

}  // namespace encoding
