#include "Suggestion.h"

#include "TextUtil.h"

#include <algorithm>

namespace qelmora {

using platform::Charset;
using platform::CharLength;

namespace {

// ".", digits, "@" to "z" (letters, "[", "\", "]", "^", "_", "`") and DEL, plus every
// non-ASCII character.
bool IsWordCharacter(std::string_view text, size_t pos) {
    const auto c = static_cast<unsigned char>(text[pos]);
    return c >= 0x80 || c == '.' || (c >= '0' && c <= '9') || (c >= 0x40 && c <= 0x7A) || c == 0x7F;
}

char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool BeginsWithIgnoringAsciiCase(std::string_view entry, std::string_view prefix) {
    if (entry.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size();) {
        const size_t len = CharLength(prefix, i, Charset::ShiftJis);
        if (len == 1) {
            if (FoldAscii(entry[i]) != FoldAscii(prefix[i])) return false;
        } else if (entry.substr(i, len) != prefix.substr(i, len)) {
            return false;
        }
        i += len;
    }
    return true;
}

std::string_view CutAtComma(std::string_view entry) {
    const size_t comma = platform::FindText(entry, ",", 0, Charset::ShiftJis);
    return comma == std::string_view::npos ? entry : entry.substr(0, comma);
}

}  // namespace

SuggestionPrefix PrefixAtCaret(std::string_view text, size_t caret) {
    caret = std::min(caret, text.size());
    // "\n" is never a trail byte, so the line's start is a character start.
    const size_t lastBreak = caret == 0 ? std::string_view::npos : text.rfind('\n', caret - 1);
    const size_t lineStart = lastBreak == std::string_view::npos ? 0 : lastBreak + 1;
    size_t wordStart = lineStart;
    for (size_t i = lineStart; i < caret; i += CharLength(text, i, Charset::ShiftJis)) {
        if (!IsWordCharacter(text, i)) wordStart = i + 1;
    }
    return {wordStart, std::string(text.substr(wordStart, caret - wordStart))};
}

std::vector<std::string> MatchingSuggestions(const std::vector<std::string>& entries,
                                             std::string_view prefix) {
    std::vector<std::string> hits;
    for (const std::string& entry : entries) {
        if (BeginsWithIgnoringAsciiCase(entry, prefix)) hits.push_back(entry);
    }
    return hits;
}

SuggestionEdit AcceptSuggestion(const SuggestionPrefix& prefix, std::string_view entry) {
    const std::string_view word = CutAtComma(entry);
    if (word.starts_with(prefix.text))
        return {prefix.start + prefix.text.size(), 0, std::string(word.substr(prefix.text.size()))};
    return {prefix.start, prefix.text.size(), std::string(word)};
}

}  // namespace qelmora
