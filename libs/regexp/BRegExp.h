// TBRegExp: Perl-syntax match, substitute and split over Shift_JIS text.
//
// Texts, patterns and results are Shift_JIS bytes; every position is a byte offset
// into the Shift_JIS text. Inside, the text and the pattern go through the lossless
// Shift_JIS <-> Unicode mapping and PCRE2 runs in UTF mode, so a pattern works on
// characters: "." takes a whole double-byte character and no pattern can match the
// trail byte of one (the trail byte 0x5C of "ソ" is never a backslash). Bytes that are
// no character map to private-use characters and come back unchanged.
//
// Commands are written as in Perl: "m/pattern/flags" (the "m" may be left out) and
// "s/pattern/replacement/flags"; the character after "m" or "s" is the delimiter, and a
// backslash before it makes it part of the pattern. Flags: g (every match; substitute
// only), i, m, s, x. Newline is LF only. \d and \w are ASCII classes.
//
// The replacement of "s" knows $1..$99, ${n}, $& and the backslash escapes
// \\ \$ \@ \/ \n \r \t \f \e \a \0 \xHH \x{HHHH} and \1..\9; any other escaped
// character stands for itself. Global substitution and split follow Perl's rule for
// empty matches ("abc" =~ s/x*/-/g gives "-a-b-c-").
//
// A failing pattern, an empty pattern, a malformed command, a match that hits the
// match limit, and asking for a part that does not exist throw BRegExpError, whose
// message names the command.
//
//   bregexp::TBRegExp re;
//   if (re.Match("m/case ([^:]*):/", line)) value = re.Strings(1);
//   re.Subst("s/\"/\\\\x22/g", line);               // every " becomes \x22
//   int n = re.Split("m/##/", rule, 2);              // re.Strings(0), re.Strings(1)
#pragma once

#include "MappedText.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace bregexp {

class BRegExpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TBRegExp {
public:
    static constexpr size_t npos = std::string::npos;
    static constexpr uint32_t kDefaultMatchLimit = 10'000'000;

    TBRegExp();
    ~TBRegExp();
    TBRegExp(const TBRegExp&) = delete;
    TBRegExp& operator=(const TBRegExp&) = delete;

    // Stops a runaway pattern (nested quantifiers on a long text) with an error.
    void setMatchLimit(uint32_t limit) { m_matchLimit = limit; }

    // First match of "m/pattern/flags" in text. Afterwards Strings(0) is the whole
    // match and Strings(n) group n ("" for a group that took no part); Position(n)
    // is its byte offset in text (npos for a group that took no part).
    bool Match(std::string_view command, std::string_view text);

    // Applies "s/pattern/replacement/flags" to text in place; true when anything was
    // replaced. Count() is then the number of replacements.
    bool Subst(std::string_view command, std::string& text);
    // The same on a text kept decoded between substitutions (MappedText.h).
    bool Subst(std::string_view command, MappedText& text);

    // Perl's split: the parts of text between matches of "m/pattern/", captured groups
    // included as extra parts. limit > 0: at most limit parts, the last holding the
    // rest; limit 0: trailing empty parts dropped; limit < 0: kept. Returns Count().
    int Split(std::string_view command, std::string_view text, int limit = 0);

    // Results of the last operation.
    int Count() const { return m_count; }
    const std::string& Strings(int index) const;
    size_t Position(int index) const;

private:
    struct Compiled;
    struct Command;
    struct Matcher;
    Command parse(std::string_view command, bool substitute) const;
    const Compiled& compile(const Command& cmd);
    void reset();

    uint32_t m_matchLimit = kDefaultMatchLimit;
    std::unique_ptr<Matcher> m_matcher;
    std::map<std::string, std::unique_ptr<Compiled>, std::less<>> m_cache;
    std::vector<std::string> m_strings;
    std::vector<size_t> m_positions;
    int m_count = 0;
    // The text a substitution replaced: its memory serves the next one's result, so a
    // long text is not allocated (and faulted in) afresh for every rule.
    MappedText m_spare;
};

}  // namespace bregexp
