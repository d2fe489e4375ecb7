/*
 * Keeps the settings as a list of "key=value" lines and a typed copy of the view settings beside
 * it. load() fills both, putting defaults into the list for numbers that are missing or out of
 * range and noting the bad ones in m_problems. store() carries a changed view back into the list,
 * and only save() writes the list to disk. The prefix functions work on the list directly, so keys
 * without a typed field survive.
 */
#include "FileSettings.h"

#include <charconv>
#include <climits>

namespace dorvane {

// Always gives at least one part: "" gives one empty part, and "a,,b" gives "a", "" and "b".
std::vector<std::string> SplitToList(std::string_view text, char separator) {
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// from_chars takes no leading "+" or blanks, so they are skipped first: " +42 " gives 42. "12px"
// fails because parsing must reach the end, and a number too large for int fails too. out changes
// only on success.
bool FileSettings::ParseInt(const std::string& text, int lo, int hi, int& out) {
    const char* b = text.data();
    const char* e = b + text.size();
    while (b < e && *b == ' ') ++b;
    while (e > b && e[-1] == ' ') --e;
    if (b < e && *b == '+') ++b;
    int v = 0;
    auto [end, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || end != e || b == e || v < lo || v > hi) return false;
    out = v;
    return true;
}

// A missing value takes the fallback silently, a bad one with a message. Values are not clamped:
// "Sort=7" with the range 0 to 3 gives the fallback, not 3.
int FileSettings::readInt(const char* key, int lo, int hi, int fallback) {
    std::string text = m_list.value(key);
    int v = fallback;
    if (text.empty()) {
        m_list.setValue(key, std::to_string(fallback));
        return fallback;
    }
    if (!ParseInt(text, lo, hi, v)) {
        m_problems.push_back("dorvan.ini: \"" + std::string(key) + "=" + text + "\" is not a number from " +
                             std::to_string(lo) + " to " + std::to_string(hi) + "; " +
                             std::to_string(fallback) + " is used");
        m_list.setValue(key, std::to_string(fallback));
        return fallback;
    }
    return v;
}

void FileSettings::load(const std::filesystem::path& path) {
    m_problems.clear();
    std::error_code ec;
    m_existed = std::filesystem::exists(path, ec);
    if (m_existed && !m_list.load(path)) {
        m_problems.push_back("dorvan.ini cannot be read: " + path.string() + "; the defaults are used");
        m_list.lines().clear();
    }
    // A missing file is no problem to report, but lines from an earlier load must go.
    if (!m_existed) m_list.lines().clear();

    const ViewSettings d;
    ViewSettings& v = m_view;
    v.width = readInt("Width", 100, 100000, d.width);
    v.height = readInt("Height", 100, 100000, d.height);
    v.left = readInt("Left", -100000, 100000, d.left);
    v.top = readInt("Top", -100000, 100000, d.top);
    v.sort = readInt("Sort", 0, 3, d.sort);
    v.mask = m_list.value("Mask");
    v.dirWidth = readInt("DirWidth", 16, 10000, d.dirWidth);
    // The tests differ on purpose of the default: a missing "Detail" means off, a missing
    // "HiddenFile" means on.
    v.details = m_list.value("Detail") == "1";
    v.hiddenFiles = m_list.value("HiddenFile") != "0";
    v.viewLimits = m_list.value("Hyojisu") == "1";
    readLimits();
    if (m_list.value("DefaultApp").empty()) m_list.setValue("DefaultApp", DefaultAppDefault());
    v.fCharset = readInt("FCharset", 0, 255, d.fCharset);
    v.fColor = readInt("FColor", INT_MIN, INT_MAX, d.fColor);
    v.fHeight = readInt("FHeight", -500, 500, d.fHeight);
    v.fName = m_list.value("FName").substr(0, 31);
    v.fSize = readInt("FSize", 1, 500, d.fSize);
    v.bgColor = readInt("BGColor", INT_MIN, INT_MAX, d.bgColor);
}

void FileSettings::readLimits() {
    const ViewSettings d;
    m_view.maxFiles = readInt("MaxFiles", 1, 1000000, d.maxFiles);
    m_view.buttonSize = readInt("ButtonSize", 8, 512, d.buttonSize);
}

// Changes memory only. MaxFiles and ButtonSize are not set here, so the list keeps the values
// readLimits() left in it.
void FileSettings::store(const ViewSettings& view) {
    m_view = view;
    auto set = [this](const char* key, const std::string& value) { m_list.setValue(key, value); };
    set("Width", std::to_string(view.width));
    set("Height", std::to_string(view.height));
    set("Left", std::to_string(view.left));
    set("Top", std::to_string(view.top));
    set("FCharset", std::to_string(view.fCharset));
    set("FColor", std::to_string(view.fColor));
    set("FHeight", std::to_string(view.fHeight));
    set("FName", view.fName);
    set("FSize", std::to_string(view.fSize));
    set("Mask", view.mask);
    set("DirWidth", std::to_string(view.dirWidth));
    set("Sort", std::to_string(view.sort));
    set("Detail", view.details ? "1" : "0");
    set("HiddenFile", view.hiddenFiles ? "1" : "0");
    set("Hyojisu", view.viewLimits ? "1" : "0");
}

// Writes the list, not m_view, so a changed view must pass through store() first.
void FileSettings::save(const std::filesystem::path& path) { m_list.save(path, platform::SettingsList::AsIs); }

// Compares plain text at the line start, so "Ico" would also remove a line "Icons=1", and an empty
// prefix removes every line.
void FileSettings::deleteWithPrefix(std::string_view prefix) {
    auto& lines = m_list.lines();
    std::erase_if(lines, [&](const std::string& l) { return l.starts_with(prefix); });
}

// With the prefix "Ico" the line "Icotxt=3" gives the pair "txt" and "3". Only the first "="
// splits, so a value may contain more.
std::vector<std::pair<std::string, std::string>> FileSettings::family(std::string_view prefix) const {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const std::string& line : m_list.lines()) {
        if (!line.starts_with(prefix)) continue;
        size_t eq = line.find('=');
        std::string name = line.substr(prefix.size(), eq == std::string::npos ? std::string::npos : eq - prefix.size());
        rows.emplace_back(name, eq == std::string::npos ? std::string() : line.substr(eq + 1));
    }
    return rows;
}

// Stops at the first number without a value: with 1, 2 and 4 set, only the first two are returned.
std::vector<std::string> FileSettings::numbered(std::string_view prefix) const {
    std::vector<std::string> values;
    for (int n = 1;; ++n) {
        std::string v = m_list.value(std::string(prefix) + std::to_string(n));
        if (v.empty()) break;
        values.push_back(v);
    }
    return values;
}

// Icon 1 stands in for a missing, unreadable or out-of-range entry: "Icobas=4" gives 4 for "bas",
// "Icobas=16" gives 1.
int FileSettings::iconFor(std::string_view extensionLower) const {
    if (extensionLower.empty()) return 1;
    int icon = 1;
    if (!ParseInt(m_list.value("Ico" + std::string(extensionLower)), 0, 15, icon)) return 1;
    return icon;
}

}  // namespace dorvane
