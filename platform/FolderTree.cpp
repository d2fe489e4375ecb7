#include "FolderTree.h"

#include "TextUtil.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <utility>

namespace platform {

namespace {

namespace fs = std::filesystem;

using FolderId = std::pair<dev_t, ino_t>;

// False when folder is no folder or was entered before; out is then left alone.
bool Scan(const fs::path& folder, std::set<FolderId>& entered, std::vector<FolderEntry>& out) {
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (!entered.insert({st.st_dev, st.st_ino}).second) return false;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        FolderEntry entry{it->path().filename().string(), it->path(), false, {}};
        if (it->is_symlink(typeError)) {
            if (!fs::is_regular_file(it->path(), typeError)) continue;
        } else if (it->is_directory(typeError)) {
            entry.isFolder = true;
            if (!Scan(entry.path, entered, entry.children)) continue;
        } else if (!it->is_regular_file(typeError)) {
            continue;
        }
        out.push_back(std::move(entry));
    }
    std::sort(out.begin(), out.end(), [](const FolderEntry& a, const FolderEntry& b) {
        const std::string la = ToLowerAscii(a.name), lb = ToLowerAscii(b.name);
        return la != lb ? la < lb : a.name < b.name;
    });
    return true;
}

}  // namespace

std::vector<FolderEntry> ScanFolderTree(const std::filesystem::path& folder) {
    std::vector<FolderEntry> entries;
    std::set<FolderId> entered;
    Scan(folder, entered, entries);
    return entries;
}

}  // namespace platform
