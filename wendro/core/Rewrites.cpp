#include "Translator.h"

#include "TextUtil.h"

namespace wendro {

namespace {

using platform::Charset;
constexpr size_t npos = std::string::npos;

size_t Find(const std::string& t, const char* keyword) { return platform::FindText(t, keyword, 0, Charset::ShiftJis); }

size_t Next(const std::string& t, size_t i) { return i + platform::CharLength(t, i, Charset::ShiftJis); }

// The first ";" at or after start, as a character; npos when the text ends first.
size_t FindSemicolon(const std::string& t, size_t start) {
    for (size_t i = start; i < t.size(); i = Next(t, i))
        if (t[i] == ';') return i;
    return npos;
}

// for, switch and while share one shape: keyword(head){body} -> keyword head :body<end>:
void TranslateLoop(std::string& t, const char* keyword, const char* ending) {
    const size_t parenAt = std::char_traits<char>::length(keyword) - 1;
    for (size_t p = Find(t, keyword); p != npos; p = Find(t, keyword)) {
        t[p + parenAt] = ' ';
        size_t q = FindCloseParen(t, p);
        t[q] = ' ';
        size_t b = FindOpenBrace(t, q);
        t[b] = ':';
        size_t c = FindCloseBrace(t, b);
        t[c] = ':';
        t.insert(c, ending);
    }
}

const char* TypeSuffix(char before) {
    if (before == '$') return " as string";
    if (before == '#') return " as float";
    return " as integer";
}

}  // namespace

void TranslateComments(std::string& t) {
    for (size_t p = Find(t, "/*"); p != npos; p = Find(t, "/*")) {
        size_t q = FindCommentEnd(t, p);
        t.erase(p, q + 2 - p);
    }
}

void TranslateIf(std::string& t) {
    for (size_t p = Find(t, "if("); p != npos; p = Find(t, "if(")) {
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
        t.insert(c, "endif");
    }
}

void TranslateFor(std::string& t) { TranslateLoop(t, "for(", "next"); }
void TranslateSwitch(std::string& t) { TranslateLoop(t, "switch(", "\nendselect"); }
void TranslateWhile(std::string& t) { TranslateLoop(t, "while(", "endwhile"); }

void TranslateDo(std::string& t) {
    for (size_t p = Find(t, "do{"); p != npos; p = Find(t, "do{")) {
        t[p + 2] = ':';
        size_t c = FindCloseBrace(t, p);
        t[c] = ' ';
        t.insert(c, "loop");
    }
}

void TranslateDim(std::string& t) {
    for (size_t p = Find(t, "dim "); p != npos; p = Find(t, "dim ")) {
        // Without its ";" the scan would rewrite every later comma of the program.
        if (FindSemicolon(t, p) == npos) throw TranslateError("not ;", p);
        t[p] = 'D';
        for (size_t j = p; j < t.size() && t[j] != ';'; j = Next(t, j)) {
            if (t[j] == ',' && j > 0 && t[j - 1] == ']') {
                t[j] = ' ';
                t.insert(j, ":Dim");
                j += 4;
            }
        }
    }
}

void TranslateConst(std::string& t) {
    for (size_t p = Find(t, "const "); p != npos; p = Find(t, "const ")) {
        if (FindSemicolon(t, p) == npos) throw TranslateError("not ;", p);
        t[p] = '`';
        t.insert(p + 5, "\n#constant");
        size_t j = p;
        for (; t[j] != ';'; j = Next(t, j)) {
            if (t[j] == ',') {
                t[j] = ' ';
                t.insert(j, "\n#constant");
                j += 10;
            }
        }
        t[j] = '\n';
    }
}

void TranslateType(std::string& t) {
    for (size_t p = Find(t, "type "); p != npos; p = Find(t, "type ")) {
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
                const char* suffix = TypeSuffix(t[j - 1]);
                t.insert(j, suffix);
                j += std::char_traits<char>::length(suffix);
            }
        }
        t[j] = ' ';
        t.insert(j, std::string(TypeSuffix(t[j - 1])) + "\nendtype:");
    }
}

void TranslateSub(std::string& t) {
    for (size_t p = Find(t, "sub "); p != npos; p = Find(t, "sub ")) {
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
        t.insert(c, returnsString ? "\nendfunction \"\"" : "\nendfunction 0");
    }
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
