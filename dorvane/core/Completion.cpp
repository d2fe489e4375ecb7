#include "Completion.h"

#include "FolderPath.h"
#include "FolderReader.h"
#include "ShownName.h"
#include "Utf8Text.h"

#include <algorithm>

namespace dorvane {

Completion CompletePath(const std::string& text, const std::string& tabFolderSlash,
                        const std::vector<Entry>& tabEntries, bool showHidden) {
    Completion c;
    size_t slash = text.rfind('/');
    std::string typedFolder = slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
    const std::string prefix = slash == std::string::npos ? text : text.substr(slash + 1);
    std::vector<Entry> read;
    const std::vector<Entry>* entries = &tabEntries;
    if (typedFolder.empty() || WithSlash(CleanFolderPath(typedFolder, tabFolderSlash).value_or("")) == tabFolderSlash) {
        if (tabFolderSlash.empty()) return c;  // the drive list has no names to complete
        c.folder = tabFolderSlash;
    } else {
        auto folder = CleanFolderPath(typedFolder, tabFolderSlash);
        if (!folder) return c;
        c.folder = WithSlash(*folder);
        read = ReadFolder(*folder, showHidden).entries;
        entries = &read;
    }
    // Names are matched as the list shows them, so a typed kanji completes a Shift_JIS
    // name and "\x" one with a byte that is no character.
    const std::string shownPrefix = ShownNameText(prefix);
    std::vector<CompletionItem> folders, files;
    for (const Entry& e : *entries) {
        if (e.isDrive || !(e.name.starts_with(prefix) || ShownNameText(e.name).starts_with(shownPrefix))) continue;
        (e.isFolder ? folders : files).push_back({e.name, e.isFolder});
    }
    auto byName = [](const CompletionItem& a, const CompletionItem& b) { return CompareNoCase(a.name, b.name) < 0; };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    c.items = std::move(folders);
    c.items.insert(c.items.end(), files.begin(), files.end());
    return c;
}

}  // namespace dorvane
