/*
 * Splits name and mask into upper-cased base and extension, then matches the two pairs separately.
 * Each pair is walked forward until the pattern's first "*", where MatchSuffix takes over from the
 * back. Because folding works on decoded code points, "?" consumes one character however many
 * bytes it has.
 */
#include "TWildMatch.h"

#include "Utf8Text.h"

#include <algorithm>
#include <string>

namespace dorvane {

namespace {

struct Parts {
    std::u32string base, ext;
};

Parts Split(std::string_view text) {
    std::u32string cps = DecodeUtf8(text);
    for (char32_t& c : cps) c = FoldUpper(c);
    size_t dot = cps.rfind(U'.');
    if (dot == std::u32string::npos) return {cps, {}};
    return {cps.substr(0, dot), cps.substr(dot + 1)};
}

// Compares from the back; pattern starts with the "*" that ends the reversed walk.
bool MatchSuffix(std::u32string_view text, std::u32string_view pattern) {
    size_t t = text.size(), p = pattern.size();
    while (t > 0) {
        if (p == 0) return false;
        char32_t pc = pattern[p - 1];
        if (pc == U'*') return true;
        if (pc != U'?' && pc != text[t - 1]) return false;
        --t;
        --p;
    }
    return p == 0 || pattern[p - 1] == U'*';
}

bool MatchPrefix(std::u32string_view text, std::u32string_view pattern) {
    if (!pattern.empty() && pattern[0] == U'*') return pattern.size() == 1 || MatchSuffix(text, pattern);
    size_t i = 0;
    for (; i < text.size(); ++i) {
        // Only the text not yet consumed goes to the walk from the back, so no character counts
        // twice: for "AB*BC" against "ABC", the suffix walk gets just "C" and fails at "B".
        if (i < pattern.size() && pattern[i] == U'*')
            return i + 1 == pattern.size() || MatchSuffix(text.substr(i), pattern.substr(i));
        if (i >= pattern.size() || (pattern[i] != U'?' && pattern[i] != text[i])) return false;
    }
    return i == pattern.size() || pattern[i] == U'*';
}

}  // namespace

bool TWildMatch::Match(std::string_view name, std::string_view mask) {
    Parts n = Split(name), m = Split(mask);
    if (n.base.empty() || m.base.empty()) return false;
    // Tested after the empty-base check, so "*" still rejects ".bashrc". Without this line "*"
    // would reject "README.TXT", its own extension part being empty.
    if (mask == "*" || mask == "*.*") return true;
    return MatchPrefix(n.base, m.base) && MatchPrefix(n.ext, m.ext);
}

}  // namespace dorvane
