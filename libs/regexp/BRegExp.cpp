// TBRegExp over PCRE2 (8-bit library, UTF mode). See BRegExp.h for the contract.
//
// The Shift_JIS subject is a MappedText: its UTF-8 decoding with the way back to
// Shift_JIS offsets. Matching runs on the UTF-8 text; every piece of a result is cut
// from the original Shift_JIS bytes, so text outside the matches comes back byte for
// byte, whatever the mapping does with odd bytes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "BRegExp.h"

#include "MappedText.h"
#include "SjisLossless.h"
#include "TextUtil.h"

#include <pcre2.h>

namespace bregexp {

namespace {

// Needs the first byte of a character in valid UTF-8: "あ" begins with E3 and gives 3. A
// continuation byte (80 to BF) would count as the lead of two bytes, so the caller must stand on a
// character boundary.
size_t Utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

// Gives one or two bytes, or "?" when the conversion yields none.
std::string SjisOf(char32_t cp) {
    char bytes[2];
    const int n = encoding::UnicodeCharToSjisLossless(cp, bytes);
    return n > 0 ? std::string(bytes, size_t(n)) : std::string("?");
}

// The value 0 to 15, or -1 for anything that is no hex digit; callers test for >= 0 before they
// use it.
int HexValue(char32_t c) {
    if (c >= '0' && c <= '9') return int(c - '0');
    if (c >= 'a' && c <= 'f') return int(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return int(c - 'A' + 10);
    return -1;
}

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }

// Perl takes any printable ASCII punctuation as the delimiter of m and s.
bool IsDelimiter(char32_t c) {
    // Letters and digits are ruled out so that a missing delimiter is reported, and the backslash
    // because it is the escape character inside both parts.
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    return c > 0x20 && c < 0x7F && !letter && !IsDigit(c) && c != '\\';
}

}  // namespace

// A compiled pattern with the match data sized for it. It owns both handles and lives behind a
// unique_ptr in the cache, so they are freed once. The match data is overwritten by the next match
// of the same pattern, so results must be copied out before that.
struct TBRegExp::Compiled {
    ~Compiled() {
        if (matchData) pcre2_match_data_free(matchData);
        if (code) pcre2_code_free(code);
    }
    pcre2_code* code = nullptr;
    pcre2_match_data* matchData = nullptr;
    // Number of capture groups, not counting the whole match; results therefore run from 0 to
    // groups inclusive.
    uint32_t groups = 0;
};

// One piece of a replacement: literal Shift_JIS bytes or a group's text.
struct ReplacementPiece {
    std::string literal;
    // -1 marks a literal piece; 0 is the whole match and n is group n.
    int group = -1;
    MappedText mapped;  // the literal, decoded
};

struct TBRegExp::Command {
    std::string text;  // the command as given, for error messages
    std::string pattern;  // UTF-8
    // Only i, m, s and x, in the order written; they become part of the cache key. g is kept apart
    // in global, so "s/a/b/" and "s/a/b/g" share one compiled pattern.
    std::string flags;
    std::vector<ReplacementPiece> replacement;
    bool global = false;
};

namespace {

// Being noreturn, it may end a function or lambda that must return a value, as in the part lambda
// of parse.
[[noreturn]] void Fail(const std::string& command, const std::string& why) {
    throw BRegExpError("regular expression \"" + command + "\": " + why);
}

// Turns the replacement into pieces once per command, so that Subst only has to append them for
// each match. Anything that does not form a group reference or a known escape ends up as literal
// text.
std::vector<ReplacementPiece> ParseReplacement(const std::u32string& r) {
    std::vector<ReplacementPiece> pieces;
    // Neighbouring literals are joined into one piece, which matters beyond speed: \x82\xA0 adds
    // two single bytes that only together are the character "あ".
    auto literal = [&](const std::string& bytes) {
        if (pieces.empty() || pieces.back().group >= 0) pieces.push_back({});
        pieces.back().literal += bytes;
    };
    auto group = [&](int n) { pieces.push_back({"", n, {}}); };
    for (size_t i = 0; i < r.size(); ++i) {
        const char32_t c = r[i];
        if (c == '$' && i + 1 < r.size()) {
            const char32_t n = r[i + 1];
            if (IsDigit(n)) {
                int g = 0;
                size_t j = i + 1;
                // Stops once the number reaches 100, so it cannot overflow: "$1234" is group 123
                // followed by the text "4". A group the pattern does not have adds nothing in
                // Subst.
                for (; j < r.size() && IsDigit(r[j]) && g < 100; ++j) g = g * 10 + int(r[j] - '0');
                group(g);
                // The for loop adds one, so i is left on the last digit.
                i = j - 1;
                continue;
            }
            if (n == '&') {
                group(0);
                ++i;
                continue;
            }
            if (n == '{') {
                size_t j = i + 2;
                int g = 0;
                while (j < r.size() && IsDigit(r[j]) && g < 100) g = g * 10 + int(r[j++] - '0');
                // Needs at least one digit and the closing brace. Otherwise, as with "${}" or
                // "${a}", nothing is consumed and the text stays as written.
                if (j > i + 2 && j < r.size() && r[j] == '}') {
                    group(g);
                    i = j;
                    continue;
                }
            }
            // Only the dollar sign is taken; the next character gets its own turn, so "$$1" is a
            // dollar sign followed by group 1.
            literal("$");
            continue;
        }
        if (c == '\\' && i + 1 < r.size()) {
            // From here i stands on the escaped character. A backslash at the very end has nothing
            // to escape and is kept as a literal below.
            const char32_t e = r[++i];
            switch (e) {
            case 'n': literal("\n"); break;
            case 'r': literal("\r"); break;
            case 't': literal("\t"); break;
            case 'f': literal("\f"); break;
            case 'e': literal("\x1B"); break;
            case 'a': literal("\a"); break;
            // Built with a length, because the plain literal "\0" would convert to an empty
            // string. Only one digit is taken: "\012" is a NUL followed by "12".
            case '0': literal(std::string(1, '\0')); break;
            case 'x': {
                if (i + 1 < r.size() && r[i + 1] == '{') {
                    size_t j = i + 2;
                    char32_t cp = 0;
                    while (j < r.size() && HexValue(r[j]) >= 0) cp = cp * 16 + char32_t(HexValue(r[j++]));
                    if (j < r.size() && r[j] == '}') {
                        // Below 0x100 a code stands for the byte, as in a Perl byte string.
                        literal(cp < 0x100 ? std::string(1, char(cp)) : SjisOf(cp));
                        i = j;
                        break;
                    }
                }
                unsigned value = 0;
                int digits = 0;
                // At most two digits, so "\x414" is "A" followed by "4".
                while (digits < 2 && i + 1 < r.size() && HexValue(r[i + 1]) >= 0) {
                    value = value * 16 + unsigned(HexValue(r[++i]));
                    ++digits;
                }
                literal(std::string(1, char(value)));
                break;
            }
            default:
                // One digit only, unlike "$": "\12" is group 1 followed by the text "2".
                if (e >= '1' && e <= '9')
                    group(int(e - '0'));
                else
                    literal(SjisOf(e));
            }
            continue;
        }
        literal(SjisOf(c));
    }
    // Decoded only now that each literal is complete; decoding while bytes are still being added
    // could split a double-byte character written as two \x escapes.
    for (ReplacementPiece& piece : pieces)
        if (piece.group < 0) piece.mapped = MappedText(piece.literal);
    return pieces;
}

}  // namespace

// The match context of every match: the limit, and the stack of JIT-compiled patterns
// (PCRE2's default of 32 KB is too small for a long alternation on a long text).
struct TBRegExp::Matcher {
    // The JIT stack starts at 32 KB and may grow to 8 MB. If it cannot be created, nothing is
    // assigned and PCRE2 keeps its default. Context and stack serve each match of this object, so
    // one TBRegExp must not match on two threads at once.
    Matcher() : context(pcre2_match_context_create(nullptr)), jitStack(pcre2_jit_stack_create(32 * 1024, 8 << 20, nullptr)) {
        if (jitStack) pcre2_jit_stack_assign(context, nullptr, jitStack);
    }
    ~Matcher() {
        if (jitStack) pcre2_jit_stack_free(jitStack);
        pcre2_match_context_free(context);
    }
    Matcher(const Matcher&) = delete;
    Matcher& operator=(const Matcher&) = delete;
    pcre2_match_context* context;
    pcre2_jit_stack* jitStack;
};

TBRegExp::TBRegExp() : m_matcher(std::make_unique<Matcher>()) {}
TBRegExp::~TBRegExp() = default;

// Splits a command into pattern, replacement and flags, throwing on the first thing malformed. It
// works on decoded characters, so a trail byte equal to the delimiter or the backslash is not
// mistaken for one.
TBRegExp::Command TBRegExp::parse(std::string_view command, bool substitute) const {
    Command cmd;
    cmd.text = std::string(command);
    const std::u32string c = encoding::SjisToUnicodeLossless(command);
    size_t i = 0;
    if (substitute) {
        if (c.empty() || c[0] != 's') Fail(cmd.text, "a substitution must be written s/pattern/replacement/");
        i = 1;
    } else if (!c.empty() && c[0] == 'm') {
        i = 1;
    }
    // Without a leading "m" the delimiter is the first character itself, so "/a/" and "m/a/" read
    // the same.
    if (i >= c.size() || !IsDelimiter(c[i])) Fail(cmd.text, "no delimiter after the command letter");
    const char32_t delim = c[i++];

    // Up to the next delimiter that no backslash escapes.
    auto part = [&](const char* what) {
        std::u32string out;
        for (; i < c.size(); ++i) {
            // Both characters of an escape are kept, for PCRE2 or ParseReplacement to interpret.
            // Taking them as a pair also settles "\\/": the first backslash escapes the second,
            // and the slash closes the part.
            if (c[i] == '\\' && i + 1 < c.size()) {
                out += c[i];
                out += c[++i];
                continue;
            }
            if (c[i] == delim) {
                ++i;
                return out;
            }
            out += c[i];
        }
        Fail(cmd.text, std::string("the ") + what + " is not closed by its delimiter");
    };
    const std::u32string pattern = part("pattern");
    // Only the pattern must not be empty; an empty replacement deletes what matched.
    if (pattern.empty()) Fail(cmd.text, "empty pattern");
    for (char32_t cp : pattern) platform::AppendUtf8(cmd.pattern, cp);
    if (substitute) cmd.replacement = ParseReplacement(part("replacement"));
    for (; i < c.size(); ++i) {
        switch (c[i]) {
        case 'g': cmd.global = true; break;
        case 'i': case 'm': case 's': case 'x': cmd.flags += char(c[i]); break;
        default: Fail(cmd.text, "unknown flag \"" + SjisOf(c[i]) + "\"");
        }
    }
    return cmd;
}

// Returns the cached pattern or compiles it. The reference holds until a later call empties the
// cache, so an operation calls this once and does not keep the result.
const TBRegExp::Compiled& TBRegExp::compile(const Command& cmd) {
    pcre2_set_match_limit(m_matcher->context, m_matchLimit);  // for the matches that follow
    // No flag is a NUL, so the first one ends the flags: flags "i" with pattern "mx" and flags
    // "im" with pattern "x" get different keys.
    std::string key = cmd.flags + '\0' + cmd.pattern;
    if (auto it = m_cache.find(key); it != m_cache.end()) return *it->second;

    uint32_t options = PCRE2_UTF;
    for (char f : cmd.flags) {
        if (f == 'i') options |= PCRE2_CASELESS;
        if (f == 'm') options |= PCRE2_MULTILINE;
        if (f == 's') options |= PCRE2_DOTALL;
        if (f == 'x') options |= PCRE2_EXTENDED;
    }
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    // Set explicitly because PCRE2's default depends on how it was built. With LF only, "."
    // matches a CR, and "a$" does not match in "a\r\n".
    pcre2_set_newline(context, PCRE2_NEWLINE_LF);
    int error = 0;
    PCRE2_SIZE offset = 0;
    auto compiled = std::make_unique<Compiled>();
    compiled->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(cmd.pattern.data()), cmd.pattern.size(),
                                   options, &error, &offset, context);
    pcre2_compile_context_free(context);
    if (!compiled->code) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error, message, sizeof message);
        Fail(cmd.text, reinterpret_cast<char*>(message));
    }
    // Matching compiled to machine code where PCRE2 can; it falls back to its
    // interpreter by itself where it cannot.
    pcre2_jit_compile(compiled->code, PCRE2_JIT_COMPLETE);
    pcre2_pattern_info(compiled->code, PCRE2_INFO_CAPTURECOUNT, &compiled->groups);
    compiled->matchData = pcre2_match_data_create_from_pattern(compiled->code, nullptr);
    // A few rule files use many patterns; keep the cache bounded all the same.
    if (m_cache.size() >= 256) m_cache.clear();
    return *m_cache.emplace(std::move(key), std::move(compiled)).first->second;
}

// Each operation calls this before it parses, so a command that throws or finds nothing leaves no
// results of the previous one.
void TBRegExp::reset() {
    m_strings.clear();
    m_positions.clear();
    m_count = 0;
}

namespace {

// One pcre2_match call with the limit; true on a match, false on no match.
bool RunMatch(const std::string& command, pcre2_code* code, pcre2_match_data* data, const std::string& subject,
              size_t start, uint32_t options, pcre2_match_context* context) {
    // PCRE2's check of the subject is switched off, which would otherwise run over the text again
    // at each match. The subject must therefore be valid UTF-8 and start must lie on a character
    // boundary.
    const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), start,
                               options | PCRE2_NO_UTF_CHECK, data, context);
    if (rc == PCRE2_ERROR_NOMATCH) return false;
    // Reaching the match limit arrives here too; it must throw and not pass for "no match".
    if (rc < 0) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(rc, message, sizeof message);
        Fail(command, reinterpret_cast<char*>(message));
    }
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
    // With \K inside a lookahead the start can be 2 and the end 0; the callers cut text from start
    // to end and need them in order.
    if (ov[0] > ov[1]) Fail(command, "\\K moved the match start behind its end");
    return true;
}

}  // namespace

bool TBRegExp::Match(std::string_view command, std::string_view text) {
    reset();
    const Command cmd = parse(command, false);
    const Compiled& re = compile(cmd);
    const MappedText mapped{std::string(text)};
    if (!RunMatch(cmd.text, re.code, re.matchData, mapped.utf8(), 0, 0, m_matcher->context)) return false;
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(re.matchData);
    const uint32_t pairs = pcre2_get_ovector_count(re.matchData);
    // One entry for each group, matched or not, keeps the indices fixed: "m/(a)|(b)/" on "xb"
    // gives "b", "", "b" at positions 1, npos, 1. Offsets are turned back to Shift_JIS: for "b" in
    // "あb" PCRE2 reports 3 and the position is 2.
    for (uint32_t g = 0; g <= re.groups; ++g) {
        if (g < pairs && ov[2 * g] != PCRE2_UNSET) {
            m_strings.emplace_back(mapped.slice(ov[2 * g], ov[2 * g + 1]));
            m_positions.push_back(mapped.sjisOffset(ov[2 * g]));
        } else {
            m_strings.emplace_back();
            m_positions.push_back(npos);
        }
    }
    m_count = int(m_strings.size());
    return true;
}

bool TBRegExp::Subst(std::string_view command, std::string& text) {
    // The caller's string is moved from here on, so both the normal and the failing path must put
    // the text back.
    MappedText mapped(std::move(text));
    bool replaced = false;
    try {
        replaced = Subst(command, mapped);
    } catch (...) {
        text = mapped.takeSjis();  // unchanged: a failing command changes nothing
        throw;
    }
    text = mapped.takeSjis();
    return replaced;
}

bool TBRegExp::Subst(std::string_view command, MappedText& text) {
    reset();
    const Command cmd = parse(command, true);
    const Compiled& re = compile(cmd);
    // Refers into text, which therefore stays unmodified until the swap at the end. A match that
    // throws halfway leaves text as it was.
    const std::string& subject = text.utf8();
    MappedText out = std::move(m_spare);
    out.clear();
    size_t copiedTo = 0;  // UTF-8 offset up to which the text is in out
    size_t start = 0;
    uint32_t options = 0;
    int replaced = 0;
    while (start <= subject.size()) {
        if (!RunMatch(cmd.text, re.code, re.matchData, subject, start, options, m_matcher->context)) {
            // After an empty match only a non-empty one may start at the same place;
            // when there is none, step over one character and search on.
            if (options == 0 || start >= subject.size()) break;
            start += Utf8Length(static_cast<unsigned char>(subject[start]));
            options = 0;
            continue;
        }
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(re.matchData);
        const uint32_t pairs = pcre2_get_ovector_count(re.matchData);
        // Room is reserved at the first match only, so a command that matches nothing costs no
        // allocation here.
        if (replaced == 0) out.reserveLike(text);
        out.append(text, copiedTo, ov[0]);
        for (const ReplacementPiece& piece : cmd.replacement) {
            if (piece.group < 0)
                out.append(piece.mapped);
            else if (uint32_t(piece.group) < pairs && ov[2 * piece.group] != PCRE2_UNSET)
                out.append(text, ov[2 * piece.group], ov[2 * piece.group + 1]);
        }
        copiedTo = ov[1];
        ++replaced;
        if (!cmd.global) break;
        options = ov[0] == ov[1] ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0;
        start = ov[1];
    }
    m_count = replaced;
    if (replaced != 0) {
        out.append(text, copiedTo, subject.size());
        out.finish();
        std::swap(text, out);
    }
    // After a replacement this is the old text, otherwise the cleared spare; either way its memory
    // is kept for the next call.
    m_spare = std::move(out);
    return replaced != 0;
}

int TBRegExp::Split(std::string_view command, std::string_view text, int limit) {
    reset();
    const Command cmd = parse(command, false);
    const Compiled& re = compile(cmd);
    // Placed after parse and compile, so a malformed command throws even when the text is empty.
    if (text.empty()) return 0;
    const MappedText mapped{std::string(text)};
    const std::string& subject = mapped.utf8();
    size_t fieldStart = 0;
    int fields = 0;
    // fields counts the parts between matches, without captured groups: "m/(,)/" with limit 2 on
    // "a,b,c" gives "a", ",", "b,c". With limit 1 no match is tried and the whole text is one
    // part.
    while (limit <= 0 || fields < limit - 1) {
        // No empty match where the field starts: a zero-width match at the very start
        // gives no leading empty field, and an empty match never splits twice in place.
        if (!RunMatch(cmd.text, re.code, re.matchData, subject, fieldStart, PCRE2_NOTEMPTY_ATSTART, m_matcher->context))
            break;
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(re.matchData);
        if (ov[0] == ov[1] && ov[0] >= subject.size()) break;
        const uint32_t pairs = pcre2_get_ovector_count(re.matchData);
        m_strings.emplace_back(mapped.slice(fieldStart, ov[0]));
        m_positions.push_back(mapped.sjisOffset(fieldStart));
        ++fields;
        for (uint32_t g = 1; g <= re.groups; ++g) {
            const bool set = g < pairs && ov[2 * g] != PCRE2_UNSET;
            m_strings.emplace_back(set ? std::string(mapped.slice(ov[2 * g], ov[2 * g + 1])) : std::string());
            m_positions.push_back(set ? mapped.sjisOffset(ov[2 * g]) : npos);
        }
        fieldStart = ov[1];
    }
    m_strings.emplace_back(mapped.slice(fieldStart, subject.size()));
    m_positions.push_back(mapped.sjisOffset(fieldStart));
    // "a,b,," split at commas gives "a" and "b", and "," alone gives no parts at all. Empty
    // captured groups at the end go as well; the positions are dropped in step so that both lists
    // keep the same indices.
    if (limit == 0) {
        while (!m_strings.empty() && m_strings.back().empty()) {
            m_strings.pop_back();
            m_positions.pop_back();
        }
    }
    m_count = int(m_strings.size());
    return m_count;
}

const std::string& TBRegExp::Strings(int index) const {
    if (index < 0 || index >= m_count)
        throw BRegExpError("regular expression result: index out of range (" + std::to_string(index) + " of " +
                           std::to_string(m_count) + ")");
    return m_strings[size_t(index)];
}

size_t TBRegExp::Position(int index) const {
    Strings(index);
    return m_positions[size_t(index)];
}

}  // namespace bregexp
