// Completion of the path box: the entries whose names begin with what was typed after
// the last "/" (as bytes, or as the list shows the name), folders first and then files,
// each group sorted ignoring case. Text and names are bytes.
//
// When the typed folder is the tab's own folder, the tab's entry table answers (no
// reading); otherwise that folder is read by listing it, never through a pattern, so
// names with "*" or "?" complete like any other. Text that does not start with "/" is
// taken inside the tab's folder, never the process's current folder.
//
//   auto c = CompletePath("/home/me/wo", "/home/me/", entries, false);
//   // c.folder == "/home/me/", c.items: {"work", folder}, {"words.txt", file}
#pragma once

#include "TabSlot.h"

#include <string>
#include <vector>

namespace dorvane {

struct CompletionItem {
    std::string name;
    bool isFolder = false;
    bool operator==(const CompletionItem&) const = default;
};

struct Completion {
    std::string folder;  // the folder the names are in, with its trailing "/"
    std::vector<CompletionItem> items;
};

// tabFolderSlash: the current tab's folder with "/" ("" for the drive list);
// tabEntries: its entry table.
Completion CompletePath(const std::string& text, const std::string& tabFolderSlash,
                        const std::vector<Entry>& tabEntries, bool showHidden);

}  // namespace dorvane
