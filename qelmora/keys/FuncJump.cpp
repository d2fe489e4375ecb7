/*
 * Lists the lines of a text that open with a configured prefix, in one pass. BuildJumpList gets
 * the prefixes from JumpPrefixes, tests each line against them and cuts the caption from what
 * follows the match. All of it works on Shift_JIS bytes.
 */
#include "FuncJump.h"

#include "TextUtil.h"

namespace qelmora {

using platform::Charset;

namespace {

std::string_view CutAt(std::string_view text, std::string_view mark) {
    // The byte of "{" can also be the second byte of a Shift_JIS character, hence the charset
    // argument.
    const size_t at = platform::FindText(text, mark, 0, Charset::ShiftJis);
    return at == std::string_view::npos ? text : text.substr(0, at);
}

}  // namespace

std::vector<std::string> JumpPrefixes(std::string_view funcJump) {
    std::vector<std::string> prefixes;
    for (int n = 0;; ++n) {
        std::string field = platform::GetBarField(n, funcJump, Charset::ShiftJis);
        // An empty prefix would match every line, so it must never enter the list.
        if (field.empty()) return prefixes;
        prefixes.push_back(std::move(field));
    }
}

std::vector<JumpItem> BuildJumpList(std::string_view text, std::string_view funcJump) {
    const std::vector<std::string> prefixes = JumpPrefixes(funcJump);
    std::vector<JumpItem> items;
    if (prefixes.empty()) return items;
    size_t lineStart = 0;
    for (int line = 0; lineStart <= text.size(); ++line) {
        // Without a further break the line ends at text.size(), and lineStart then becomes size +
        // 1, which ends the loop.
        const size_t lineEnd = std::min(text.find('\n', lineStart), text.size());
        std::string_view row = text.substr(lineStart, lineEnd - lineStart);
        if (row.ends_with('\r')) row.remove_suffix(1);
        for (const std::string& prefix : prefixes) {
            if (!row.starts_with(prefix)) continue;
            std::string_view rest = row.substr(prefix.size());
            if (!rest.empty()) rest.remove_prefix(platform::CharLength(rest, 0, Charset::ShiftJis));
            items.push_back({std::string(CutAt(CutAt(rest, "{"), "(")), line});
            // One item per line: the first matching prefix in the setting's order wins.
            break;
        }
        lineStart = lineEnd + 1;
    }
    return items;
}

}  // namespace qelmora
