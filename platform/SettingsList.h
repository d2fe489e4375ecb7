// SettingsList: the flat name=value settings file every program of the suite keeps
// beside itself. No sections, no comments, CR LF line ends; names are looked up
// ignoring letter case and the first matching line counts; lines with other names
// keep their place. Files are written in UTF-8; a file that is not valid UTF-8 is an
// older Shift_JIS one and is read through a Shift_JIS decoder.
//
//   platform::SettingsList s;
//   s.load(AppDir() + "qelmora.ini");
//   s.setValue("RetcodeSJIS", "Win");
//   s.save(AppDir() + "qelmora.ini", platform::SettingsList::Sorted);
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class SettingsList {
public:
    enum SaveOrder { AsIs, Sorted };

    // Replaces the list with the file's lines; false (and an empty list) when the
    // file cannot be read, with the reason in *why when given.
    bool load(const std::filesystem::path& path, std::string* why = nullptr);
    // Atomic; throws std::runtime_error naming the file when it cannot be written.
    // Sorted also sorts the list itself, case-insensitively by whole line. mode, when
    // given, is the file's permission bits (see WriteFileAtomic).
    void save(const std::filesystem::path& path, SaveOrder order = AsIs, int mode = -1);

    void setText(std::string_view text);
    std::string text() const;

    // The value after the first "=" of the first line whose name matches; "" when none.
    std::string value(std::string_view name) const;
    bool contains(std::string_view name) const;
    // Replaces the first matching line in place or appends one; "" deletes the line.
    // Line breaks in the value become blanks, so a value can never split the file.
    void setValue(std::string_view name, std::string_view value);
    int indexOfName(std::string_view name) const;

    void sort();

    std::vector<std::string>& lines() { return m_lines; }
    const std::vector<std::string>& lines() const { return m_lines; }

private:
    std::vector<std::string> m_lines;
};

// The name part of a name=value line (the whole line when it has no "=").
std::string_view NameOf(std::string_view line);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool IsValidUtf8(std::string_view text);

}  // namespace platform
