// The ".g" translator core shared by Wendro (DarkBASIC Pro) and Wendro2 (AGK).
//
// There is no parser: a fixed chain of plain text rewrites turns the C-like block
// notation into BASIC. Includes are spliced in (one level), "#replace" rules from the
// source and the program's rule file are applied as Perl substitutions, block comments
// are removed, and if/for/do/switch/while/dim/const/type/sub are rewritten by
// character replacements and insertions. Keywords are found anywhere (also inside
// longer words and strings), case-sensitively, and only in their exact form.
//
// Text is Shift_JIS: every scan steps over double-byte characters whole, so a brace
// or keyword letter in the trail byte of a character such as 0x837D never counts.
// A syntax error stops the chain with a message and a position, where the viewer
// shows the marker "<*>".
//
//   Translator t(rules);   // rules: the lines of "replace.def"
//   auto r = t.Translate(sourceLines, "/home/me/game/");
//   if (!r.ok) show(r.errorText, r.text /* holds "<*>" */);
#pragma once

#include "MappedText.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace wendro {

// Raised inside the chain; the position is a 0-based byte offset into the working text.
class TranslateError : public std::runtime_error {
public:
    TranslateError(const std::string& message, size_t pos) : std::runtime_error(message), m_pos(pos) {}
    size_t pos() const { return m_pos; }

private:
    size_t m_pos;
};

struct TranslateResult {
    bool ok = false;
    std::string text;       // the BASIC text, or the partly rewritten text with "<*>"
    std::string errorText;  // the line for the message area when !ok (UTF-8)
    size_t caret = 0;       // when !ok: just after the "<" of the first marker
};

// Scanners over the working text, from start (a character start) to the end.
size_t FindOpenBrace(const std::string& t, size_t start);
size_t FindCloseBrace(const std::string& t, size_t start);
size_t FindCloseParen(const std::string& t, size_t start);
size_t FindCommentEnd(const std::string& t, size_t start);
// The position of "else{" after blanks, control characters and non-ASCII characters;
// npos when the next word is something else.
size_t FindElse(const std::string& t, size_t start);

// One rule line: pattern, a comma, replacement; applied as s/pattern/replacement/g to
// a text decoded once for all the rules of a translation.
// Throws std::runtime_error when the line has no comma or the pattern is rejected.
void ApplyRule(bregexp::MappedText& text, const std::string& rule);

// The rewrites of the chain, each applied to every occurrence.
void TranslateComments(std::string& t);
void TranslateIf(std::string& t);
void TranslateFor(std::string& t);
void TranslateDo(std::string& t);
void TranslateSwitch(std::string& t);
void TranslateWhile(std::string& t);
void TranslateDim(std::string& t);
void TranslateConst(std::string& t);
void TranslateType(std::string& t);
void TranslateSub(std::string& t);
// Comments, then if, for, do, switch, while, dim, const, type and sub, in that order.
void RunRewriteChain(std::string& t);

class Translator {
public:
    // target: the compiler the translation is for, as a refused include names it.
    explicit Translator(std::vector<std::string> ruleLines, std::string target = "DarkBASIC Pro")
        : m_ruleLines(std::move(ruleLines)), m_target(std::move(target)) {}

    // sourceLines: the source's lines (Shift_JIS); sourceDir: base of include names, a
    // UTF-8 path with a trailing "/". An include that would take the whole text past
    // kMaxSourceBytes stops the translation with its name and size, unread.
    TranslateResult Translate(std::vector<std::string> sourceLines, const std::string& sourceDir) const;

private:
    std::vector<std::string> m_ruleLines;
    std::string m_target;
};

// The most a translation reads: the source and its includes together. The chain takes
// a few times the text in memory; 16 MB is some 500,000 lines, beyond any program, and
// a disk image given by mistake is refused from its size instead of taking gigabytes.
inline constexpr size_t kMaxSourceBytes = size_t(16) << 20;

// Splits file content into lines at CR LF, LF or CR.
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace wendro
