// The text work of snippets: texts stored under `KeyAlt` or `KeyShiftAlt` and a digit
// or capital letter, put in place of the selection by their key or the Tag > Alt menu.
//
// A stored snippet is UTF-8 and holds pieces separated by "|". It is split there
// first and each piece converted to Shift_JIS afterwards: in Shift_JIS the trail byte
// of a character such as "ポ" is "|" itself. Inside a piece, expanded in one pass
// (inserted values are never read again, so a selection holding "%DATE%" stays):
//   \n  CR LF        \v  "|"          \t  TAB
//   %SELTEXT%  the selection at the first press     %DATE% %TIME%  now
//   %CLIP%     the clipboard (left as it is when the clipboard holds no text)
//   %INPUT%    a line asked for once; Cancel inserts nothing
//
//   auto pieces = SnippetPieces("if (|) {\\n}");   // "if (" and ") {\\n}"
//   SnippetCycle cycle;  auto choice = cycle.choose(pieces);   // "if (", cycling
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qelmora {

// The settings key of a snippet: "KeyAlt" or "KeyShiftAlt" followed by the character.
std::string SnippetKey(bool shift, char key);

// The pieces of a stored snippet, each in Shift_JIS (lossless mapping).
std::vector<std::string> SnippetPieces(std::string_view utf8Value);

struct SnippetValues {
    std::string selection;  // Shift_JIS, as all the texts here
    std::string date;
    std::string time;
    std::string clipboard;  // empty: "%CLIP%" stays in the text
    // Asked at most once, when the piece holds "%INPUT%"; nullopt is Cancel.
    std::function<std::optional<std::string>()> input;
};

// The piece with its escapes and placeholders expanded; nullopt when the input was
// cancelled.
std::optional<std::string> ExpandSnippetText(std::string_view piece, const SnippetValues& values);

// The cycling through the pieces of one key pressed again while Alt stays down. The
// index is shared by all keys: a snippet with fewer pieces pressed during a cycle
// inserts all its pieces joined.
class SnippetCycle {
public:
    struct Choice {
        std::string piece;
        bool cycling = false;  // the inserted text stays selected for the next press
        int nextIndex = 0;
    };
    Choice choose(const std::vector<std::string>& pieces) const;
    // After the choice was inserted.
    void commit(const Choice& choice);
    // Alt released: the shown piece stays.
    void end();
    bool cycling() const { return m_cycling; }

private:
    int m_index = 0;
    bool m_cycling = false;
};

// Drops leading and trailing blanks and control characters (bytes up to 0x20).
std::string TrimControls(std::string_view text);

// The Shift+F12 list form: every line that is not empty and not already quoted
// becomes 'line', (CR LF after every fifth line), the last comma dropped.
std::string ListForm(std::string_view value);

// The first "%%" at or after from, at character starts; npos when none.
size_t FindFillMark(std::string_view text, size_t from);

// The menu caption of a snippet or user command (UTF-8): the value, cut to 19
// characters and "..." when longer than 20, "---" when empty, then "(&c)". An "&" of
// the value is doubled so that the menu shows it as itself.
std::string SnippetCaption(char key, std::string_view utf8Value);

// The HTML preset of the assignment dialog: seventeen keys and their values.
const std::vector<std::pair<std::string, std::string>>& HtmlPreset();

// The letters the assignment dialog offers.
inline constexpr std::string_view kAssignLetters = "ABCDFHJKMNOPRTUWXYZ";

// The Special String menu of the assignment dialog, by its items' order.
inline constexpr const char* kSpecialStrings[] = {"\\n", "\\t", "\\v", "%CLIP%", "%SELTEXT%", "%INPUT%", "%DATE%",
                                                  "%TIME%"};

}  // namespace qelmora
