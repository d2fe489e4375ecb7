#include "Translator.h"

#include "TextUtil.h"

#include <algorithm>
#include <set>
#include <vector>

namespace wendro {

namespace {

using platform::Charset;
constexpr size_t npos = std::string::npos;

size_t Next(const std::string& t, size_t i) { return i + platform::CharLength(t, i, Charset::ShiftJis); }

// The first ";" at or after start, as a character; npos when the text ends first.
size_t FindSemicolon(const std::string& t, size_t start) {
    for (size_t i = start; i < t.size(); i = Next(t, i))
        if (t[i] == ';') return i;
    return npos;
}

// The insertions of one rewrite pass. Inserting into the whole text at every hit made a
// pass cost the text's length times its hits (20,000 lines took 18 s); instead the pass
// replaces characters in place, notes each insertion at a position of the text it
// started with, and builds the new text once. The scanners over the text without them
// see what they would have seen with them: no inserted word holds a character that a
// scanner stops at, or a whole keyword.
//
// The keyword search differs on purpose where the text before an insertion and the
// inserted word together read as a keyword. Only the type pass can make one for
// itself: in `type t{mytype,x}` the field and its suffix read "mytype as integer",
// whose "type " the search from the text's start over the grown text would take for a
// second type block (its "t" made "T", the program's next "{" taken as its brace, or
// "not {"). find() takes no hit that spans an insertion point, so the field keeps its
// name: "Type t", "mytype as integer:x as integer", "endtype: ". The later passes
// search the grown text and find what that search finds ("mysub as integer" is a sub).
class Insertions {
public:
    explicit Insertions(std::string& t) : m_t(t) {}

    // The keyword at a character start at or after from. A hit that spans an insertion
    // point is none: there the inserted word stands between its parts.
    size_t find(const char* keyword, size_t from) const {
        const size_t length = std::char_traits<char>::length(keyword);
        for (size_t p = platform::FindText(m_t, keyword, from, Charset::ShiftJis); p != npos;
             p = platform::FindText(m_t, keyword, Next(m_t, p), Charset::ShiftJis)) {
            auto after = m_points.upper_bound(p);
            if (after == m_points.end() || *after >= p + length) return p;
        }
        return npos;
    }

    // Text to stand before the character at pos; several at one position keep their order.
    void add(size_t pos, std::string text) {
        m_points.insert(pos);
        m_added.push_back({pos, std::move(text)});
    }

    // Where the character at pos stands once the insertions are made.
    size_t shifted(size_t pos) const {
        size_t shift = 0;
        for (const auto& a : m_added)
            if (a.pos <= pos) shift += a.text.size();
        return pos + shift;
    }

    void apply() {
        std::stable_sort(m_added.begin(), m_added.end(), [](const Added& x, const Added& y) { return x.pos < y.pos; });
        size_t extra = 0;
        for (const auto& a : m_added) extra += a.text.size();
        std::string out;
        out.reserve(m_t.size() + extra);
        size_t from = 0;
        for (const auto& a : m_added) {
            out.append(m_t, from, a.pos - from);
            out += a.text;
            from = a.pos;
        }
        out.append(m_t, from);
        m_t.swap(out);
        m_added.clear();
        m_points.clear();
    }

private:
    struct Added {
        size_t pos;
        std::string text;
    };
    std::string& m_t;
    std::vector<Added> m_added;
    std::set<size_t> m_points;
};

// Runs one rewrite at every hit of the keyword. Each rewrite changes its keyword and
// nothing before it, so the search goes on from the last hit. A syntax error leaves the
// partly rewritten text, its position moved past the insertions before it.
template <class Rewrite>
void RewriteEach(std::string& t, const char* keyword, Rewrite rewrite) {
    Insertions ins(t);
    try {
        for (size_t p = ins.find(keyword, 0); p != npos; p = ins.find(keyword, p)) rewrite(p, ins);
    } catch (const TranslateError& e) {
        const size_t pos = ins.shifted(e.pos());
        ins.apply();
        throw TranslateError(e.what(), pos);
    }
    ins.apply();
}

// for, switch and while share one shape: keyword(head){body} -> keyword head :body<end>:
void TranslateLoop(std::string& t, const char* keyword, const char* ending) {
    const size_t parenAt = std::char_traits<char>::length(keyword) - 1;
    RewriteEach(t, keyword, [&](size_t p, Insertions& ins) {
        t[p + parenAt] = ' ';
        size_t q = FindCloseParen(t, p);
        t[q] = ' ';
        size_t b = FindOpenBrace(t, q);
        t[b] = ':';
        size_t c = FindCloseBrace(t, b);
        t[c] = ':';
        ins.add(c, ending);
    });
}

const char* TypeSuffix(char before) {
    if (before == '$') return " as string";
    if (before == '#') return " as float";
    return " as integer";
}

}  // namespace

// Built in one pass too. Removing a comment can bring a "/" before it next to a "*"
// after it, a new comment start that the search from the text's start would find next.
void TranslateComments(std::string& t) {
    std::string out;
    std::vector<bool> charStart;  // per byte of out: whether a character starts there
    out.reserve(t.size());
    charStart.reserve(t.size());
    size_t i = 0;
    while (i < t.size()) {
        const bool joined = t[i] == '*' && !out.empty() && out.back() == '/' && charStart.back();
        if (joined || t.compare(i, 2, "/*") == 0) {
            const size_t start = joined ? out.size() - 1 : out.size();
            size_t q = 0;
            try {
                q = FindCommentEnd(t, i);
            } catch (const TranslateError& e) {
                t = out + t.substr(i);
                throw TranslateError(e.what(), start);
            }
            if (joined) {
                out.pop_back();
                charStart.pop_back();
            }
            i = q + 2;
            continue;
        }
        const size_t n = Next(t, i) - i;
        out.append(t, i, n);
        charStart.push_back(true);
        if (n == 2) charStart.push_back(false);
        i += n;
    }
    t.swap(out);
}

void TranslateIf(std::string& t) {
    RewriteEach(t, "if(", [&](size_t p, Insertions& ins) {
        t[p + 2] = ' ';
        size_t q = FindCloseParen(t, p);
        t[q] = ':';
        size_t b = FindOpenBrace(t, q);
        t[b] = ' ';
        size_t c = FindCloseBrace(t, b);
        size_t e = FindElse(t, c + 1);
        if (e != npos) {
            t[c] = ' ';
            t[e + 4] = ':';
        }
        c = FindCloseBrace(t, c);
        t[c] = ':';
        ins.add(c, "endif");
    });
}

void TranslateFor(std::string& t) { TranslateLoop(t, "for(", "next"); }
void TranslateSwitch(std::string& t) { TranslateLoop(t, "switch(", "\nendselect"); }
void TranslateWhile(std::string& t) { TranslateLoop(t, "while(", "endwhile"); }

void TranslateDo(std::string& t) {
    RewriteEach(t, "do{", [&](size_t p, Insertions& ins) {
        t[p + 2] = ':';
        size_t c = FindCloseBrace(t, p);
        t[c] = ' ';
        ins.add(c, "loop");
    });
}

void TranslateDim(std::string& t) {
    RewriteEach(t, "dim ", [&](size_t p, Insertions& ins) {
        // Without its ";" the scan would rewrite every later comma of the program.
        if (FindSemicolon(t, p) == npos) throw TranslateError("not ;", p);
        t[p] = 'D';
        for (size_t j = p; j < t.size() && t[j] != ';'; j = Next(t, j)) {
            if (t[j] == ',' && j > 0 && t[j - 1] == ']') {
                t[j] = ' ';
                ins.add(j, ":Dim");
            }
        }
    });
}

void TranslateConst(std::string& t) {
    RewriteEach(t, "const ", [&](size_t p, Insertions& ins) {
        if (FindSemicolon(t, p) == npos) throw TranslateError("not ;", p);
        t[p] = '`';
        ins.add(p + 5, "\n#constant");
        size_t j = p;
        for (; t[j] != ';'; j = Next(t, j)) {
            if (t[j] == ',') {
                t[j] = ' ';
                ins.add(j, "\n#constant");
            }
        }
        t[j] = '\n';
    });
}

void TranslateType(std::string& t) {
    RewriteEach(t, "type ", [&](size_t p, Insertions& ins) {
        t[p] = 'T';
        size_t b = FindOpenBrace(t, p);
        size_t j = b + 1;
        while (j < t.size() && t[j] != '}') j = Next(t, j);
        // A type block that never closes would otherwise overwrite the text's last character.
        if (j >= t.size()) throw TranslateError("not }", b);
        t[b] = '\n';
        for (j = b; t[j] != '}'; j = Next(t, j)) {
            if (t[j] == ',') {
                t[j] = ':';
                ins.add(j, TypeSuffix(t[j - 1]));
            }
        }
        t[j] = ' ';
        ins.add(j, std::string(TypeSuffix(t[j - 1])) + "\nendtype:");
    });
}

void TranslateSub(std::string& t) {
    RewriteEach(t, "sub ", [&](size_t p, Insertions& ins) {
        t[p] = 'S';
        size_t b = FindOpenBrace(t, p);
        t[b] = ':';
        size_t c = FindCloseBrace(t, b);
        // Does the body's last statement return a string? ";" and "$" are never trail
        // bytes, so scanning backwards byte by byte is safe here.
        bool returnsString = false;
        size_t s1 = t.rfind(';', c);
        if (s1 != npos) {
            for (size_t k = s1; k-- > 0 && t[k] != ';';)
                if (t[k] == '$') returnsString = true;
        }
        t[c] = ':';
        ins.add(c, returnsString ? "\nendfunction \"\"" : "\nendfunction 0");
    });
}

void RunRewriteChain(std::string& t) {
    TranslateComments(t);
    TranslateIf(t);
    TranslateFor(t);
    TranslateDo(t);
    TranslateSwitch(t);
    TranslateWhile(t);
    TranslateDim(t);
    TranslateConst(t);
    TranslateType(t);
    TranslateSub(t);
}

}  // namespace wendro
