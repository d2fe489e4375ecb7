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

constexpr const char* kWhy = " has no Shift_JIS form, which the MSX needs";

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

SourceSjis fromUnicode(const std::u32string& text)
{
    SourceSjis out;
    const std::size_t bad = FirstWithoutSjisForm(text);
    if (bad == std::u32string::npos) {
        out.sjis = UnicodeToSjisLossless(text);
        return out;
    }
    out.line = 1;
    for (std::size_t k = 0; k < bad; ++k) {
        if (text[k] == '\n' || (text[k] == '\r' && text[k + 1] != '\n'))
            ++out.line;
    }
    out.problem = NamedCharacter(text[bad]) + kWhy;
    return out;
}

// EUC-JP and JIS go through the whole-text converters; only when one replaced
// a character is the first line found that does so, by halving over the line
// ends (JIS carries its designation from line to line, so a line is never
// converted alone).
template <typename Convert>
SourceSjis fromPairs(std::string_view file, Convert convert)
{
    SourceSjis out;
    bool replaced = false;
    out.sjis = convert(std::string(file), &replaced);
    if (!replaced)
        return out;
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
    out.problem = std::string("a character") + kWhy + " (\"?\" here): " + SjisToUtf8Lossless(shown);
    out.sjis.clear();
    return out;
}

}  // namespace

SourceSjis SourceToSjis(std::string_view file)
{
    if (file.starts_with("\xEF\xBB\xBF"))
        return fromUnicode(Utf8CodePoints(file.substr(3)));
    if (file.starts_with("\xFF\xFE") || file.starts_with("\xFE\xFF"))
        return fromUnicode(Utf16CodePoints(utf16Units(file.substr(2), file[0] == '\xFE')));
    switch (ChooseEncoding(file)) {
    case kEncodingUtf8:
        return fromUnicode(Utf8CodePoints(file));
    case kEncodingUtf16:
        return fromUnicode(Utf16CodePoints(utf16Units(file, false)));
    case kEncodingEuc:
        return fromPairs(file, [](const std::string& s, bool* r) { return EucToSjisText(s, r); });
    case kEncodingJis:
        return fromPairs(file, [](const std::string& s, bool* r) { return JisToSjisText(s, r); });
    default:
        return {std::string(file), 0, {}};
    }
}

}  // namespace encoding
