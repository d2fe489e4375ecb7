/*
 * Checks how settings kept as flat key=value pairs become list rows, and how edited rows are
 * checked and stored again. A settings object is built from text, FillRows picks out the rows of
 * one ListMode, and StoreRows replaces that family while other keys stay as they were. The popup
 * value parser and joiner are run as a pair, since a stored value packs three parts into one
 * string. CheckEntry is tested on a single entry and CheckRows on a whole list.
 */
#include "SettingsFamily.h"

#include <gtest/gtest.h>

namespace dorvane {
namespace {

// Each line needs an "=": without one, eq + 1 wraps to 0 and the whole line becomes both key and
// value. A newline at the end adds no extra entry.
FileSettings Loaded(const std::string& text) {
    FileSettings s;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end - start);
        // Splitting at the first "=" leaves any later one in the value.
        size_t eq = line.find('=');
        s.setValue(line.substr(0, eq), line.substr(eq + 1));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return s;
}

TEST(SettingsFamilyTest, RowsOfEachFamily) {
    // Go3 is left out on purpose: bookmark reading stops at the first gap, so /d under Go4 gives
    // no row.
    FileSettings s = Loaded("Extbas=qelmora %file\nGo1=/a\nGo2=/b\nGo4=/d\nIcobas=2\nMaxFiles=50\nMenu&Newtab=Ctrl+N");
    EXPECT_EQ(FillRows(s, ListMode::Ext), (std::vector<ListRow>{{"bas", "qelmora %file"}}));
    EXPECT_EQ(FillRows(s, ListMode::Bookmark), (std::vector<ListRow>{{"/a", " "}, {"/b", " "}}));
    // The key loses its "Menu" prefix but keeps the "&" that belongs to the item's text.
    EXPECT_EQ(FillRows(s, ListMode::MenuShortcut), (std::vector<ListRow>{{"&Newtab", "Ctrl+N"}}));
    // Icon keys keep their full name here, and the single settings are listed even when unset,
    // with an empty value.
    EXPECT_EQ(FillRows(s, ListMode::Other),
              (std::vector<ListRow>{{"Icobas", "2"}, {"DefaultApp", ""}, {"MaxFiles", "50"}, {"ButtonSize", ""}}));
}

TEST(SettingsFamilyTest, StoringRenumbersBookmarksAndKeepsOtherKeys) {
    FileSettings s = Loaded("Go1=/a\nGo2=/b\nGo3=/c\nDefaultApp=vi\nIcotxt=2");
    // Three bookmarks shrink to two in a new order, so Go1 and Go2 are rewritten and the old Go3
    // must read back empty, or /c would turn up twice.
    StoreRows(s, ListMode::Bookmark, {{"/c", " "}, {"/a", " "}});
    EXPECT_EQ(s.numbered("Go"), (std::vector<std::string>{"/c", "/a"}));
    EXPECT_EQ(s.value("Go3"), "");
    // Icotxt is missing from these rows and is dropped, unlike the missing DefaultApp.
    StoreRows(s, ListMode::Other, {{"Icobas", "3"}, {"MaxFiles", "40"}});
    EXPECT_EQ(s.value("Icotxt"), "");
    EXPECT_EQ(s.value("Icobas"), "3");
    EXPECT_EQ(s.value("DefaultApp"), "vi");  // a deleted single key stays
    EXPECT_EQ(s.view().maxFiles, 40);         // the page size takes it at once
}

TEST(SettingsFamilyTest, PopupValuesRoundTrip) {
    struct Row {
        const char* name;
        std::string value;
        PopupValue parsed;
        std::string written;
    };
    // The command may hold commas: ",sed -e s/a,b/ %file,3" gives an empty shortcut, mode 3 and
    // everything between as the command. With no comma the whole value is the command, and a
    // missing mode becomes 1.
    const Row rows[] = {
        {"full", "Ctrl+E,notepad.exe,2", {"Ctrl+E", "notepad.exe", 2}, "Ctrl+E,notepad.exe,2"},
        {"no comma", "notepad.exe", {"", "notepad.exe", 1}, ",notepad.exe,1"},
        {"commas in the command", ",sed -e s/a,b/ %file,3", {"", "sed -e s/a,b/ %file", 3}, ",sed -e s/a,b/ %file,3"},
        {"two parts", "Ctrl+Z,zip %file", {"Ctrl+Z", "zip %file", 1}, "Ctrl+Z,zip %file,1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PopupValue v = ParsePopupValue(row.value);
        EXPECT_EQ(v.shortcut, row.parsed.shortcut);
        EXPECT_EQ(v.command, row.parsed.command);
        EXPECT_EQ(v.openMode, row.parsed.openMode);
        EXPECT_EQ(JoinPopupValue(v), row.written);
    }
}

TEST(SettingsFamilyTest, EntryChecks) {
    struct Row {
        const char* name;
        int kind;
        std::string entry, command, menu;
        std::string problem;  // "" when taken
    };
    // The kind decides which fields count: 0 needs a name and a command, 2 only the entry, 3 looks
    // at the menu line and lets the command be empty, 4 needs a value.
    const Row rows[] = {
        {"extension", 0, "bas", "qelmora %file", "", ""},
        {"extension without command", 0, "bas", "", "", "Blanks exists / er"},
        {"empty name", 1, "", "x", "", "Blanks exists / er"},
        {"value may hold =", 1, "Zip", "zip --level=9 %file", "", ""},
        {"name holding =", 0, "a=b", "x", "", "A name cannot hold \"=\" / er"},
        {"line break in the command", 0, "bas", "a\nb", "", "An entry cannot hold a line break / er"},
        {"line break in a bookmark", 2, "/a\r\n/b", "", "", "An entry cannot hold a line break / er"},
        {"bookmark needs no command", 2, "/work", "", "", ""},
        {"mask may hold =", 2, "*=*", "", "", ""},
        {"menu header", 3, "", "Ctrl+N", "----- &File", "Can't select / err"},
        {"submenu line", 3, "", "Ctrl+N", "- Setting", "Can't select / err"},
        {"menu item", 3, "", "Ctrl+N", "&Newtab", ""},
        {"menu item without shortcut", 3, "", "", "&Newtab", ""},
        {"other setting without value", 4, "MaxFiles", "", "", "Blanks exists / er"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto p = CheckEntry(row.kind, row.entry, row.command, row.menu);
        EXPECT_EQ(p ? p->text + " / " + p->caption : "", row.problem);
    }
}

TEST(SettingsFamilyTest, ListChecksStopBadRowsBeforeAnythingIsStored) {
    struct Row {
        const char* name;
        ListMode mode;
        std::vector<ListRow> rows;
        bool ok;
    };
    // Extensions are compared without regard to case, so "bas" and "BAS" clash, while bookmarks
    // may repeat.
    const Row rows[] = {
        {"good other settings", ListMode::Other, {{"Icobas", "2"}, {"MaxFiles", "100"}, {"ButtonSize", "48"}}, true},
        {"file limit not a number", ListMode::Other, {{"Icobas", "2"}, {"MaxFiles", "many"}}, false},
        {"file limit zero", ListMode::Other, {{"MaxFiles", "0"}}, false},
        {"icon out of range", ListMode::Other, {{"Icobas", "16"}}, false},
        {"unknown key", ListMode::Other, {{"Width", "5"}}, false},
        {"same extension twice", ListMode::Ext, {{"bas", "a"}, {"BAS", "b"}}, false},
        {"name holding =", ListMode::Popup, {{"a=b", ",x,1"}}, false},
        {"same bookmark twice is fine", ListMode::Bookmark, {{"/a", " "}, {"/a", " "}}, true},
        {"line break in a value", ListMode::Ext, {{"bas", "a\nb"}}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // CheckRows returns a value only when it finds a problem, hence the negation.
        EXPECT_EQ(!CheckRows(row.mode, row.rows).has_value(), row.ok);
    }
}

TEST(SettingsFamilyTest, StripAccelerator) {
    // A bracketed accelerator at the end goes as a whole; an "&" inside the text itself stays.
    EXPECT_EQ(StripAccelerator("ｿｰﾄ(&S)"), "ｿｰﾄ");
    EXPECT_EQ(StripAccelerator("&Newtab"), "&Newtab");
}

}  // namespace
}  // namespace dorvane
