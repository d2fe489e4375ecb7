/*
 * Turns a page name into the real path of a help page, or refuses it. The name is first checked as
 * text, then resolved on disk, where links are followed and the result is compared with the help
 * folder. A refusal fills `why`, while a failed lookup leaves it empty as cleared at the start.
 */
#include "HelpPage.h"

#include "TextUtil.h"

#include <algorithm>
#include <string>

namespace qelmora {

namespace fs = std::filesystem;

std::optional<fs::path> ResolveHelpPage(const fs::path& helpFolder, std::string_view pageName, std::string* why) {
    const auto refuse = [why](const char* reason) -> std::optional<fs::path> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (why) why->clear();
    std::string name(pageName);
    // This has to come before the path is built: on Linux a backslash is an ordinary file name
    // character, so "..\x.htm" would be a single part and pass the ".." check below.
    std::replace(name.begin(), name.end(), '\\', '/');
    const fs::path relative(name);
    if (name.empty()) return refuse("The word list names no page.");
    if (relative.is_absolute() || relative.has_root_name())
        return refuse("The page is named by an absolute path; only pages inside the help folder are opened.");
    for (const fs::path& part : relative) {
        if (part == "..") return refuse("The page name holds \"..\"; only pages inside the help folder are opened.");
    }
    const std::string extension = platform::ToLowerAscii(relative.extension().string());
    if (extension != ".htm" && extension != ".html") return refuse("Only .htm and .html pages are opened.");

    std::error_code error;
    const fs::path folder = fs::canonical(helpFolder, error);
    if (error) return std::nullopt;
    // canonical fails for a path that does not exist, so a missing page returns here with `why`
    // still empty.
    const fs::path page = fs::canonical(folder / relative, error);
    if (error) return std::nullopt;
    if (!fs::is_regular_file(page, error)) return refuse("The name is a folder, not a page.");
    // A symbolic link inside the folder may still point out of it.
    const auto [folderEnd, pageIt] = std::mismatch(folder.begin(), folder.end(), page.begin(), page.end());
    // Whole path parts are compared, so with the folder /a/help a page in /a/help2 counts as
    // outside.
    if (folderEnd != folder.end())
        return refuse("The page is a link that leads out of the help folder; only pages inside it are opened.");
    return page;
}

}  // namespace qelmora
