// "dorvan.ini": the file manager's settings, one flat name=value list kept unsorted so
// the user's own lines (and lines this program does not know) stay where they are.
//
// Fixed keys are read into ViewSettings with their checks; the families ("Ext", "Pop",
// "Go", "Msk", "Menu", "Ico" + suffix) stay in the list and are read where they are
// used. A first start without the file, or a key missing from it, gets the defaults
// below written into the list; a value that is not a number or is out of range is
// reported (one message per key) and replaced by its default, never left to divide by
// zero later.
//
// Colours keep their stored Windows form: 0x00BBGGRR, or a negative system colour
// (0xFF000000 | index) that the window maps to the desktop's palette. "FCharset" is kept
// and written back but has no effect on Linux.
#pragma once

#include "SettingsList.h"

#include <filesystem>
#include <string>
#include <vector>

namespace dorvane {

struct ViewSettings {
    int width = 900, height = 640, left = 80, top = 60;
    int sort = 0;  // 0 name, 1 size, 2 kind, 3 date
    std::string mask;
    int dirWidth = 420;
    bool details = false;
    bool hiddenFiles = true;
    bool viewLimits = false;
    int fCharset = 1;
    int fColor = -16777208;  // the system's window text colour
    int fHeight = -13;
    std::string fName;
    int fSize = 10;
    int bgColor = -16777211;  // the system's window colour
    int maxFiles = 200;
    int buttonSize = 72;
};

class FileSettings {
public:
    // The settings list of the program; "DefaultApp" here is the suite's editor.
    static std::string DefaultAppDefault() { return "%appdir../qelmora"; }

    // Loads the file (a missing file is a first start, not an error) and reads the
    // fixed keys. Problems are messages for the user; the values in view are usable
    // whatever they say.
    void load(const std::filesystem::path& path);
    // Reads MaxFiles and ButtonSize again from the list (after the settings dialog).
    void readLimits();
    const std::vector<std::string>& problems() const { return m_problems; }
    bool existed() const { return m_existed; }

    // Stores the window state as the closing window does and writes the file atomically;
    // throws std::runtime_error naming the file when it cannot be written.
    void store(const ViewSettings& view);
    void save(const std::filesystem::path& path);

    ViewSettings& view() { return m_view; }
    const ViewSettings& view() const { return m_view; }

    std::string value(std::string_view name) const { return m_list.value(name); }
    void setValue(std::string_view name, std::string_view value) { m_list.setValue(name, value); }
    platform::SettingsList& list() { return m_list; }
    const platform::SettingsList& list() const { return m_list; }

    // Removes every line that starts with prefix (case counts).
    void deleteWithPrefix(std::string_view prefix);
    // Lines that start with prefix (case counts), in file order, as name (prefix cut)
    // and value.
    std::vector<std::pair<std::string, std::string>> family(std::string_view prefix) const;
    // Values of prefix + 1, 2, ... up to the first empty one ("Go", "Msk").
    std::vector<std::string> numbered(std::string_view prefix) const;

    // "Ico" + extension as an icon number 0..15; 1 when missing or not valid.
    int iconFor(std::string_view extensionLower) const;

    // An integer setting checked against a range; nullopt-like: returns false when the
    // text is not a whole number in [lo, hi].
    static bool ParseInt(const std::string& text, int lo, int hi, int& out);

private:
    int readInt(const char* key, int lo, int hi, int fallback);
    platform::SettingsList m_list;
    ViewSettings m_view;
    std::vector<std::string> m_problems;
    bool m_existed = false;
};

// Splits at every separator; the last part is kept also when empty ("a;b;" -> 3 parts,
// "" -> one empty part). No length limit.
std::vector<std::string> SplitToList(std::string_view text, char separator);

}  // namespace dorvane
