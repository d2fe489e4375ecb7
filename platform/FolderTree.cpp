/*
 * Lists one folder level, filtering entries by type and then sorting them; errors are never
 * reported, they only shorten the list.
 */
#include "FolderTree.h"

#include "TextUtil.h"

#include <algorithm>

namespace platform {

namespace fs = std::filesystem;

std::vector<FolderEntry> ListFolder(const fs::path& folder) {
    std::vector<FolderEntry> out;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return out;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        FolderEntry entry{it->path().filename().string(), it->path(), false};
        // Links are tested first because is_directory follows them and would let a linked folder
        // in.
        if (it->is_symlink(typeError)) {
            if (!fs::is_regular_file(it->path(), typeError)) continue;
        } else if (it->is_directory(typeError)) {
            entry.isFolder = true;
        } else if (!it->is_regular_file(typeError)) {
            continue;
        }
        out.push_back(std::move(entry));
    }
    std::sort(out.begin(), out.end(), [](const FolderEntry& a, const FolderEntry& b) {
        const std::string la = ToLowerAscii(a.name), lb = ToLowerAscii(b.name);
        // Names differing only in case, such as "A.txt" and "a.txt", compare by their exact bytes,
        // so their order does not depend on the directory's.
        return la != lb ? la < lb : a.name < b.name;
    });
    return out;
}

}  // namespace platform
