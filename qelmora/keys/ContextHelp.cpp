#include "ContextHelp.h"

#include "SjisLossless.h"
#include "TextUtil.h"

#include <algorithm>

namespace qelmora {

namespace {

bool IsWordByte(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The page an entry names: its text behind the last ","; an entry without a ","
// behind its first character gives its text without that character.
std::string_view PageOfEntry(std::string_view entry) {
    const size_t comma = entry.rfind(',');
    if (comma == std::string_view::npos || comma == 0) return entry.substr(std::min<size_t>(1, entry.size()));
    return entry.substr(comma + 1);
}

}  // namespace

std::optional<HelpRequest> ContextHelpRequest(std::string_view line, size_t column,
                                              const std::vector<std::string>& entries, const HelpFolders& folders) {
    if (column == 0 || column >= line.size() || !IsWordByte(line[column]) || !IsWordByte(line[column - 1]))
        return std::nullopt;
    // Walked a character at a time: the trail byte of a double-byte character can be
    // an ASCII letter and is no part of a word.
    size_t first = 0;
    size_t i = 0;
    while (i < column) {
        const size_t length = platform::CharLength(line, i, platform::Charset::ShiftJis);
        if (length != 1 || !IsWordByte(line[i])) first = i + length;
        i += length;
    }
    if (i != column || first == column) return std::nullopt;
    size_t end = column;
    while (end < line.size() && IsWordByte(line[end])) ++end;
    const std::string_view word = line.substr(first, end - first);

    const bool agk = folders.wl == "agk";
    const std::string& dir = agk ? folders.dirAGK : folders.dirDB;
    if (dir.empty()) return std::nullopt;
    const std::filesystem::path help = std::filesystem::path(dir) / "Help";
    for (const std::string& entry : entries) {
        if (!std::string_view(entry).starts_with(word)) continue;
        const bool tier = dir.find("Tier") != std::string::npos;
        // Word lists come from Windows: their page names use "\".
        std::string page = encoding::SjisToUtf8Lossless(PageOfEntry(entry));
        std::replace(page.begin(), page.end(), '\\', '/');
        return HelpRequest{help / (tier ? "Reference" : "commands"), page};
    }
    // No entry: the list of all commands (for AGK its menu page).
    return HelpRequest{help, agk ? "menu.htm" : "commands.html"};
}

}  // namespace qelmora
