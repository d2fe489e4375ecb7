#include "SnippetText.h"

#include "SjisLineIndex.h"
#include "SjisLossless.h"
#include "TextUtil.h"

namespace qelmora {

namespace {

constexpr auto kSjis = platform::Charset::ShiftJis;

bool IsControl(char c) { return static_cast<unsigned char>(c) <= 0x20; }

}  // namespace

std::string SnippetKey(bool shift, char key) { return std::string(shift ? "KeyShiftAlt" : "KeyAlt") + key; }

std::vector<std::string> SnippetPieces(std::string_view utf8Value) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t bar = utf8Value.find('|', start);
        pieces.push_back(encoding::Utf8ToSjisLossless(utf8Value.substr(start, bar - start)));
        if (bar == std::string_view::npos) return pieces;
        start = bar + 1;
    }
}

std::optional<std::string> ExpandSnippetText(std::string_view piece, const SnippetValues& values) {
    struct Token {
        std::string_view text;
        const std::string* value;
    };
    static const std::string crlf = "\r\n", bar = "|", tab = "\t";
    std::optional<std::string> input;
    const Token tokens[] = {
        {"\\n", &crlf},
        {"\\v", &bar},
        {"\\t", &tab},
        {"%SELTEXT%", &values.selection},
        {"%TIME%", &values.time},
        {"%DATE%", &values.date},
        {"%CLIP%", values.clipboard.empty() ? nullptr : &values.clipboard},
        {"%INPUT%", nullptr},
    };
    std::string out;
    for (size_t i = 0; i < piece.size();) {
        const Token* hit = nullptr;
        for (const Token& token : tokens)
            if (piece.substr(i, token.text.size()) == token.text) hit = &token;
        if (hit && hit->text == "%INPUT%") {
            if (!input) {
                input = values.input ? values.input() : std::optional<std::string>(std::string());
                if (!input) return std::nullopt;
            }
            out += *input;
        } else if (hit && hit->value) {
            out += *hit->value;
        } else {
            const size_t length = platform::CharLength(piece, i, kSjis);
            out.append(piece.substr(i, length));
            i += length;
            continue;
        }
        i += hit->text.size();
    }
    return out;
}

SnippetCycle::Choice SnippetCycle::choose(const std::vector<std::string>& pieces) const {
    Choice choice;
    const int last = int(pieces.size()) - 1;
    if (m_index > last) {
        for (const std::string& piece : pieces) choice.piece += piece;
        choice.cycling = true;
        choice.nextIndex = 0;
    } else if (m_index < last) {
        choice.piece = pieces[size_t(m_index)];
        choice.cycling = true;
        choice.nextIndex = m_index + 1;
    } else {
        choice.piece = pieces[size_t(m_index)];
        choice.cycling = m_index > 0;
        choice.nextIndex = 0;
    }
    return choice;
}

void SnippetCycle::commit(const Choice& choice) {
    m_index = choice.nextIndex;
    if (choice.cycling) m_cycling = true;
}

void SnippetCycle::end() {
    m_cycling = false;
    m_index = 0;
}

std::string TrimControls(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsControl(text[begin])) ++begin;
    while (end > begin && IsControl(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

std::string ListForm(std::string_view value) {
    std::string out;
    int lines = 0;
    for (const std::string_view line : SplitLines(value)) {
        if (!line.empty() && line.front() != '\'' && line.back() != '\'') {
            out += '\'';
            out += line;
            out += "',";
        } else {
            out += line;
        }
        if (++lines % 5 == 0) out += "\r\n";
    }
    out = TrimControls(out);
    if (!out.empty() && out.back() == ',') out.pop_back();
    return out;
}

size_t FindFillMark(std::string_view text, size_t from) { return platform::FindText(text, "%%", from, kSjis); }

std::string SnippetCaption(char key, std::string_view utf8Value) {
    const std::string mnemonic = std::string("(&") + key + ")";
    if (utf8Value.empty()) return "---" + mnemonic;
    // Counted in characters (UTF-8 sequences), never cutting one.
    std::vector<size_t> starts;
    for (size_t i = 0; i < utf8Value.size(); ++i)
        if ((static_cast<unsigned char>(utf8Value[i]) & 0xC0) != 0x80) starts.push_back(i);
    const bool cut = starts.size() > 20;
    std::string shown(cut ? utf8Value.substr(0, starts[19]) : utf8Value);
    platform::ReplaceAll(shown, "&", "&&");
    return shown + (cut ? "..." : "") + mnemonic;
}

const std::vector<std::pair<std::string, std::string>>& HtmlPreset() {
    static const std::vector<std::pair<std::string, std::string>> preset = {
        {"KeyAltA", "<a href=\""},
        {"KeyShiftAltA", "</a>"},
        {"KeyAltB", "<b>%SELTEXT%</b>"},
        {"KeyAltC", "<center>"},
        {"KeyShiftAltC", "</center>"},
        {"KeyAltD", "%DATE%"},
        {"KeyAltF", "<font |<form name="},
        {"KeyShiftAltF", "</font>|</form>"},
        {"KeyAltH", "<html><head><title></title>\\n</head><body>"},
        {"KeyShiftAltH", "</body></html>"},
        {"KeyAltO", "<option value="},
        {"KeyAltR", "<br>"},
        {"KeyShiftAltR", "<br clear=all>"},
        {"KeyAltT", "<table>|<tr>|<td>"},
        {"KeyShiftAltT", "</table>|</tr>|</td>"},
        {"KeyAltU", "<u>%SELTEXT%</u>"},
        {"KeyAltY", "<i>%SELTEXT%</i>|<input type="},
    };
    return preset;
}

}  // namespace qelmora
