#include "TextScan.h"

#include "TextLines.h"
#include "TextUtil.h"

#include <vector>

namespace qelmora {

namespace {

using platform::Charset;
using platform::CharLength;

// The character at pos when it is a single byte, else 0.
char SingleByteAt(std::string_view text, size_t pos) {
    return CharLength(text, pos, Charset::ShiftJis) == 1 ? text[pos] : '\0';
}

char PartnerOf(char bracket) {
    switch (bracket) {
    case '(': return ')';
    case '[': return ']';
    case '{': return '}';
    case ')': return '(';
    case ']': return '[';
    case '}': return '{';
    default: return '\0';
    }
}

// Counts one character of the walk; true when it is the partner at depth 0.
bool Closes(char c, char bracket, char partner, int& depth) {
    if (c == bracket) {
        ++depth;
    } else if (c == partner) {
        if (depth == 0) return true;
        --depth;
    }
    return false;
}

}  // namespace

size_t FindForward(std::string_view text, std::string_view pattern, size_t from, bool matchCase) {
    if (pattern.empty()) return std::string_view::npos;
    return FindInOutput(text, pattern, from, matchCase);
}

BracketMatch MatchBracket(std::string_view text, size_t pos) {
    BracketMatch result;
    if (pos >= text.size()) return result;
    const char bracket = SingleByteAt(text, pos);
    const char partner = PartnerOf(bracket);
    if (!partner) return result;
    result.isBracket = true;
    int depth = 0;
    if (bracket == '(' || bracket == '[' || bracket == '{') {
        for (size_t i = pos + 1; i < text.size(); i += CharLength(text, i, Charset::ShiftJis))
            if (Closes(SingleByteAt(text, i), bracket, partner, depth)) {
                result.partner = i;
                break;
            }
        return result;
    }
    // Backward, a line at a time: a line break is never part of a character, so the
    // characters of each line are found by walking it from its start.
    std::vector<size_t> starts;
    for (size_t end = pos; end > 0;) {
        const size_t breakAt = text.find_last_of("\r\n", end - 1);
        const size_t lineBegin = breakAt == std::string_view::npos ? 0 : breakAt + 1;
        starts.clear();
        for (size_t i = lineBegin; i < end; i += CharLength(text, i, Charset::ShiftJis)) starts.push_back(i);
        for (auto it = starts.rbegin(); it != starts.rend(); ++it)
            if (Closes(SingleByteAt(text, *it), bracket, partner, depth)) {
                result.partner = *it;
                return result;
            }
        end = lineBegin == 0 ? 0 : lineBegin - 1;  // past the break byte
    }
    return result;
}

ReplaceNotation ParseReplaceNotation(std::string_view line, int caretColumn) {
    ReplaceNotation n;
    const size_t end = std::min(line.size(), size_t(std::max(caretColumn, 0)));
    n.end = int(end);
    size_t open = std::string_view::npos;
    for (size_t i = 0; i < end; i += CharLength(line, i, Charset::ShiftJis))
        if (SingleByteAt(line, i) == '{') open = i;
    n.start = open == std::string_view::npos ? 0 : int(open);
    bool inReplacement = false;
    for (size_t i = open == std::string_view::npos ? 0 : open + 1; i < end;) {
        const size_t len = CharLength(line, i, Charset::ShiftJis);
        if (!inReplacement && SingleByteAt(line, i) == '}')
            inReplacement = true;
        else
            (inReplacement ? n.replacement : n.find).append(line.substr(i, len));
        i += len;
    }
    return n;
}

std::string QuestionExcerpt(std::string_view sjis, size_t maxChars) {
    const std::string_view line = sjis.substr(0, sjis.find_first_of("\r\n"));
    size_t end = 0;
    for (size_t chars = 0; end < line.size() && chars < maxChars; ++chars) end += CharLength(line, end, Charset::ShiftJis);
    if (end >= sjis.size()) return std::string(sjis);
    return std::string(line.substr(0, end)) + "\x81\x63";  // the ellipsis
}

}  // namespace qelmora
