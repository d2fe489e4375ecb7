#include "HelpPage.h"

#include "TextUtil.h"

#include <algorithm>
#include <string>

namespace qelmora {

namespace fs = std::filesystem;

std::optional<fs::path> ResolveHelpPage(const fs::path& helpFolder, std::string_view pageName) {
    std::string name(pageName);
    std::replace(name.begin(), name.end(), '\\', '/');
    const fs::path relative(name);
    if (name.empty() || relative.is_absolute() || relative.has_root_name()) return std::nullopt;
    for (const fs::path& part : relative) {
        if (part == "..") return std::nullopt;
    }
    const std::string extension = platform::ToLowerAscii(relative.extension().string());
    if (extension != ".htm" && extension != ".html") return std::nullopt;

    std::error_code error;
    const fs::path folder = fs::canonical(helpFolder, error);
    if (error) return std::nullopt;
    const fs::path page = fs::canonical(folder / relative, error);
    if (error || !fs::is_regular_file(page, error)) return std::nullopt;
    // A symbolic link inside the folder may still point out of it.
    const auto [folderEnd, pageIt] = std::mismatch(folder.begin(), folder.end(), page.begin(), page.end());
    if (folderEnd != folder.end()) return std::nullopt;
    return page;
}

}  // namespace qelmora
