/*
 * Finds the closers and openers the rewrites replace, over text that is Shift_JIS. Each scan
 * advances by whole characters, so a trail byte equal to a brace or parenthesis never matches,
 * provided start is a character start.
 */
#include "Translator.h"

#include "TextUtil.h"

namespace wendro {

namespace {

using platform::Charset;

size_t Next(const std::string& t, size_t i) { return i + platform::CharLength(t, i, Charset::ShiftJis); }

// The opener must lie before start or already be overwritten, as depth begins at 0: from the start
// of "a(b)c)" depth goes to 1, back to 0, and index 5 is returned.
size_t FindClosing(const std::string& t, size_t start, char open, char close, const char* message) {
    int depth = 0;
    for (size_t i = start; i < t.size(); i = Next(t, i)) {
        if (t[i] == open) {
            ++depth;
        } else if (t[i] == close) {
            if (depth == 0) return i;
            --depth;
        }
    }
    throw TranslateError(message, start);
}

}  // namespace

size_t FindOpenBrace(const std::string& t, size_t start) {
    for (size_t i = start; i < t.size(); i = Next(t, i))
        if (t[i] == '{') return i;
    throw TranslateError("not {", start);
}

size_t FindCloseBrace(const std::string& t, size_t start) { return FindClosing(t, start, '{', '}', "not }"); }

size_t FindCloseParen(const std::string& t, size_t start) { return FindClosing(t, start, '(', ')', "not )"); }

size_t FindCommentEnd(const std::string& t, size_t start) {
    // Stopping one byte early keeps the t[i + 1] read inside the text.
    for (size_t i = start; i + 1 < t.size(); i = Next(t, i))
        if (t[i] == '*' && t[i + 1] == '/') return i;
    throw TranslateError("not */", start);
}

size_t FindElse(const std::string& t, size_t start) {
    size_t i = start;
    // Blanks, control characters and every non-ASCII character are stepped over.
    while (i < t.size() && static_cast<signed char>(t[i]) < 33) i = Next(t, i);
    if (i < t.size() && t.compare(i, 5, "else{") == 0) return i;
    return std::string::npos;
}

}  // namespace wendro
