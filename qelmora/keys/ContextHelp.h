// F1's context help for DarkBASIC Pro and AGK sources: the word at the caret (ASCII
// letters and digits on both sides of the caret), the first word-list entry that
// begins with it, and the help page that entry names behind its last ",". The page is
// only a request: ResolveHelpPage decides whether it may be opened.
//
//   auto request = ContextHelpRequest(line, column, suggestList, {wl, dirDB, dirAGK});
//   if (request) auto page = ResolveHelpPage(request->folder, request->page);
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelmora {

struct HelpFolders {
    std::string wl;      // the chosen word list: "agk" picks dirAGK
    std::string dirDB;   // UTF-8 paths, as the settings hold them
    std::string dirAGK;
};

struct HelpRequest {
    std::filesystem::path folder;  // where the page must lie
    std::string page;              // UTF-8, relative to folder, "\\" written as "/"
    bool operator==(const HelpRequest&) const = default;
};

// line is Shift_JIS, column a byte offset into it. nullopt when the characters on
// both sides of the caret are not both ASCII letters or digits, or the help folder
// is not set.
std::optional<HelpRequest> ContextHelpRequest(std::string_view line, size_t column,
                                              const std::vector<std::string>& entries, const HelpFolders& folders);

}  // namespace qelmora
