// The settings families as the list editor edits them: which rows a family shows, how
// one entry is checked, how a whole list is checked and then stored.
//
// Families: 0 "Ext" (extension -> command), 1 "Pop" (caption -> shortcut,command,mode),
// 2 "Go" and 3 "Msk" (numbered: the row's name is the stored value, renumbered 1, 2, ...
// on every store), 4 "Menu" (menu caption -> shortcut text), 5 the other settings
// ("Ico" entries plus DefaultApp, MaxFiles and ButtonSize, each row naming its key).
//
// Every row is checked before anything is stored, so a bad row leaves the settings as
// they were. A key may not hold "=" (the file could not tell name from value) and no
// entry may hold a line break (it would split into two lines); values may hold "=".
//
//   auto rows = FillRows(settings, ListMode::Bookmark);
//   rows.push_back({"/home/me/work", ""});
//   if (auto problem = CheckRows(ListMode::Bookmark, rows)) show(*problem);
//   else StoreRows(settings, ListMode::Bookmark, rows);
#pragma once

#include "FileSettings.h"

#include <optional>
#include <string>
#include <vector>

namespace dorvane {

enum class ListMode { Ext = 0, Popup = 1, Bookmark = 2, Mask = 3, MenuShortcut = 4, Other = 5 };

struct ListRow {
    std::string name;
    std::string value;
    bool operator==(const ListRow&) const = default;
};

struct FamilyInfo {
    const char* caption;  // the list editor's caption
    const char* prefix;
    bool numbered;
};
const FamilyInfo& Family(ListMode mode);

// The entry editor's kind of entry: 0 extension, 1 popup command, 2 bookmark or mask,
// 3 menu shortcut, 4 other setting.
int EntryKind(ListMode mode);

// The rows the list editor starts with.
std::vector<ListRow> FillRows(const FileSettings& settings, ListMode mode);

// A popup command's value "shortcut,command,mode". The command may hold commas: the
// shortcut ends at the first comma and the open mode is the last part when it is 1, 2
// or 3. A value without a comma is a command alone, open mode 1.
struct PopupValue {
    std::string shortcut;
    std::string command;
    int openMode = 1;  // 1 each file apart, 2 one command line, 3 start then hand over
};
PopupValue ParsePopupValue(const std::string& value);
std::string JoinPopupValue(const PopupValue& v);

// One entry as the entry editor's OK checks it; the message and its caption, or
// nullopt when it may be taken. menuText is the chosen menu line (kind 3 only).
struct EntryProblem {
    std::string text;
    std::string caption;
};
std::optional<EntryProblem> CheckEntry(int entryKind, const std::string& name, const std::string& command,
                                       const std::string& menuText = "");

// The whole list before it is stored: the first problem, naming its row.
std::optional<std::string> CheckRows(ListMode mode, const std::vector<ListRow>& rows);

// Replaces the family by the rows (CheckRows first: this stores whatever it is given).
// Keys outside the prefix (mode 5's single keys) are only set, never removed.
void StoreRows(FileSettings& settings, ListMode mode, const std::vector<ListRow>& rows);

// "ｿｰﾄ(&S)" -> "ｿｰﾄ": a caption cut at its first "(&"; a plain "&" stays.
std::string StripAccelerator(const std::string& caption);

}  // namespace dorvane
