/*
 * Walks the tree with a growing list of folders instead of recursion, so depth costs no stack and
 * one directory is open at a time. Hits are reported from inside the walk, on the caller's thread,
 * so a slow onHit holds up the search.
 */
#include "FolderSearch.h"

#include "FileSettings.h"
#include "FolderPath.h"
#include "TWildMatch.h"

#include <dirent.h>
#include <sys/stat.h>

namespace dorvane {

std::vector<std::string> SplitMasks(const std::string& text) {
    std::vector<std::string> masks;
    for (std::string& m : SplitToList(text, ';'))
        if (!m.empty()) masks.push_back(std::move(m));
    return masks;
}

void SearchFolder(const std::string& folder, const std::vector<std::string>& masks,
                  const std::function<void(const SearchHit&)>& onHit, const std::atomic<bool>& stop) {
    // Breadth first: the matches near the top come first.
    std::vector<std::string> pending{folder};
    for (size_t next = 0; next < pending.size() && !stop; ++next) {
        // A copy, because push_back below may move the strings while this one is still in use.
        const std::string dir = pending[next];
        DIR* d = opendir(dir.c_str());
        if (!d) continue;
        const std::string base = WithSlash(dir);
        while (dirent* de = readdir(d)) {
            if (stop) break;
            const std::string name = de->d_name;
            if (name == "." || name == "..") continue;
            struct stat st {};
            if (lstat((base + name).c_str(), &st) != 0) continue;
            const bool isFolder = S_ISDIR(st.st_mode);
            // Queued before the masks are tried, so a folder whose own name does not fit is still
            // searched.
            if (isFolder) pending.push_back(base + name);
            // Ends at the first fit: "a.bas" is reported once for "*.bas;a*".
            for (const std::string& mask : masks)
                if (TWildMatch::Match(name, mask)) {
                    onHit({dir, name, isFolder, uint64_t(st.st_size), int64_t(st.st_mtime)});
                    break;
                }
        }
        closedir(d);
    }
}

}  // namespace dorvane
