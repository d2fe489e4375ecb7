/*
 * Carries a settings family between the stored keys and the editor's rows. The kFamilies entry for
 * a mode drives each step: its prefix selects the keys, and its numbered flag says whether a row's
 * name is a key or the stored value. Rows come out of FillRows, pass CheckRows after editing, and
 * go back through StoreRows, which deletes the family before writing it and checks nothing itself.
 * Popup values have a text form of their own, split and joined here.
 */
#include "SettingsFamily.h"

#include "Utf8Text.h"

#include <set>

namespace dorvane {

namespace {

// Indexed by the ListMode number, so the order must stay that of the enum.
const FamilyInfo kFamilies[6] = {
    {"拡張子別ｱﾌﾟﾘｹｰｼｮﾝ", "Ext", false}, {"ﾎﾟｯﾌﾟｱｯﾌﾟﾒﾆｭｰ", "Pop", false}, {"栞の編集", "Go", true},
    {"ﾏｽｸの編集", "Msk", true},           {"ﾒﾆｭｰのｼｮｰﾄｶｯﾄ", "Menu", false}, {"その他", "Ico", false},
};

// These keys lie outside the "Ico" prefix, so FillRows has to add them by name and CheckRows has
// to know them.
const char* const kOtherKeys[3] = {"DefaultApp", "MaxFiles", "ButtonSize"};

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// The range each checked key of the other settings accepts (as read at start).
bool OtherValueProblem(const std::string& key, const std::string& value, std::string& why) {
    int v = 0;
    // Lowered so that "MAXFILES" meets the same range check as "MaxFiles".
    const std::string lower = LowerUtf8(key);
    if (lower == "maxfiles" && !FileSettings::ParseInt(value, 1, 1000000, v)) {
        why = "MaxFiles must be a whole number from 1 to 1000000";
        return true;
    }
    if (lower == "buttonsize" && !FileSettings::ParseInt(value, 8, 512, v)) {
        why = "ButtonSize must be a whole number from 8 to 512";
        return true;
    }
    if (lower.starts_with("ico") && !FileSettings::ParseInt(value, 0, 15, v)) {
        why = key + " must be an icon number from 0 to 15";
        return true;
    }
    // DefaultApp and unknown keys end up here: no range applies, and CheckRows decides whether the
    // key belongs.
    return false;
}

}  // namespace

// There is no bounds check, so mode must be one of the six enumerators.
const FamilyInfo& Family(ListMode mode) { return kFamilies[int(mode)]; }

int EntryKind(ListMode mode) {
    switch (mode) {
    case ListMode::Ext: return 0;
    case ListMode::Popup: return 1;
    case ListMode::Bookmark:
    case ListMode::Mask: return 2;
    case ListMode::MenuShortcut: return 3;
    case ListMode::Other: return 4;
    }
    // Reached only by a number outside the enum.
    return 0;
}

std::vector<ListRow> FillRows(const FileSettings& settings, ListMode mode) {
    const FamilyInfo& f = Family(mode);
    std::vector<ListRow> rows;
    if (f.numbered) {
        // The stored value goes into the name column; StoreRows reads it back from there and
        // ignores the blank.
        for (const std::string& v : settings.numbered(f.prefix)) rows.push_back({v, " "});
        return rows;
    }
    // Other rows show the full key, prefix included, because keys without that prefix share the
    // list; StoreRows therefore adds no prefix for this mode.
    for (const auto& [name, value] : settings.family(f.prefix))
        rows.push_back({mode == ListMode::Other ? f.prefix + name : name, value});
    if (mode == ListMode::Other)
        for (const char* key : kOtherKeys) rows.push_back({key, settings.value(key)});
    return rows;
}

PopupValue ParsePopupValue(const std::string& value) {
    PopupValue v;
    size_t first = value.find(',');
    if (first == std::string::npos) {
        v.command = value;
        return v;
    }
    // "Ctrl+K,cmd a,b,2" gives shortcut "Ctrl+K", rest "cmd a,b,2", then mode 2 and command "cmd
    // a,b".
    v.shortcut = value.substr(0, first);
    std::string rest = value.substr(first + 1);
    size_t last = rest.rfind(',');
    if (last != std::string::npos) {
        std::string mode = rest.substr(last + 1);
        // Anything else after the last comma belongs to the command: "X,cmd,4" keeps "cmd,4" and
        // open mode 1.
        if (mode == "1" || mode == "2" || mode == "3") {
            v.openMode = mode[0] - '0';
            rest.resize(last);
        }
    }
    v.command = rest;
    return v;
}

std::string JoinPopupValue(const PopupValue& v) {
    // The mode is written even when it is 1, so a command "cmd,2" becomes "S,cmd,2,1" and reads
    // back whole. The shortcut must hold no comma, since parsing ends it at the first one.
    return v.shortcut + "," + v.command + "," + std::to_string(v.openMode);
}

std::optional<EntryProblem> CheckEntry(int entryKind, const std::string& name, const std::string& command,
                                       const std::string& menuText) {
    std::string n = name, c = command;
    if (entryKind == 3) {
        // For a menu shortcut the chosen menu line replaces the name; an empty line or one
        // starting with "-" cannot be chosen.
        if (menuText.empty() || menuText.front() == '-') return EntryProblem{"Can't select", "err"};
        n = menuText;
    }
    // Bookmarks, masks and menu shortcuts may leave the command empty.
    if (n.empty() || ((entryKind == 0 || entryKind == 1 || entryKind == 4) && c.empty()))
        return EntryProblem{"Blanks exists", "er"};
    if (HasLineBreak(n) || HasLineBreak(c)) return EntryProblem{"An entry cannot hold a line break", "er"};
    // A numbered entry's name is stored as the value, so only the other kinds name a key.
    if (entryKind != 2 && n.find('=') != std::string::npos) return EntryProblem{"A name cannot hold \"=\"", "er"};
    return std::nullopt;
}

std::optional<std::string> CheckRows(ListMode mode, const std::vector<ListRow>& rows) {
    const FamilyInfo& f = Family(mode);
    std::set<std::string> seen;
    for (size_t i = 0; i < rows.size(); ++i) {
        const ListRow& r = rows[i];
        const std::string where = "Row " + std::to_string(i + 1) + " (" + r.name + "): ";
        if (r.name.empty()) return where + "the name is empty";
        if (HasLineBreak(r.name) || HasLineBreak(r.value)) return where + "an entry cannot hold a line break";
        // Numbered rows hold values, not keys, so "=" and repeats are allowed in them.
        if (f.numbered) continue;
        if (r.name.find('=') != std::string::npos) return where + "a name cannot hold \"=\"";
        // Names are looked up ignoring case: a second row of the same name would be lost.
        if (!seen.insert(LowerUtf8(r.name)).second) return where + "the name is there twice";
        std::string why;
        if (mode == ListMode::Other && OtherValueProblem(r.name, r.value, why)) return where + why;
        // Names starting with "Ico" are open-ended; any other name must match one of the three
        // single keys, ignoring case.
        if (mode == ListMode::Other && !r.name.starts_with("Ico")) {
            bool known = false;
            for (const char* key : kOtherKeys) known = known || CompareNoCase(r.name, key) == 0;
            if (!known) return where + "only Ico entries, DefaultApp, MaxFiles and ButtonSize belong here";
        }
    }
    return std::nullopt;
}

void StoreRows(FileSettings& settings, ListMode mode, const std::vector<ListRow>& rows) {
    const FamilyInfo& f = Family(mode);
    // Deleting first keeps old keys from surviving: after five bookmarks shrink to three, the
    // fourth and fifth would otherwise remain.
    settings.deleteWithPrefix(f.prefix);
    for (size_t i = 0; i < rows.size(); ++i) {
        const ListRow& r = rows[i];
        if (mode == ListMode::Other) {
            settings.setValue(r.name, r.value);
            int v = 0;
            // The view's own limit is updated along with the stored text; a value out of range
            // leaves it as it was.
            if (CompareNoCase(r.name, "MaxFiles") == 0 && FileSettings::ParseInt(r.value, 1, 1000000, v))
                settings.view().maxFiles = v;
        } else if (f.numbered) {
            // Numbers follow the row order, so the first bookmark becomes "Go1".
            settings.setValue(f.prefix + std::to_string(i + 1), r.name);
        } else {
            settings.setValue(f.prefix + r.name, r.value);
        }
    }
}

std::string StripAccelerator(const std::string& caption) {
    size_t at = caption.find("(&");
    return at == std::string::npos ? caption : caption.substr(0, at);
}

}  // namespace dorvane
