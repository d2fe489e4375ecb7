// The editor's settings store: "qelmora.ini" beside the program, a flat Settings
// list (see platform/SettingsList.h). This file holds what the editor adds to the
// plain list: the first-run defaults, the upgrade of older files by their `Ver`, the
// look keys read back into numbers, and the sorted, private save.
//
// Leaves out: applying the look to widgets (the main window does that) and the
// console and Perl windows' own keys (those windows store them).
//
// The file holds scrambled passwords, so it is written with mode 0600; a value that
// holds a line break would split its line in two, so breaks become blanks on save.
//
//   SettingsList s;
//   bool existed = s.load(iniPath);
//   if (!existed) StoreFirstRunDefaults(s);
//   UpgradeSettings(s, appDir);
//   SaveEditorSettings(s, iniPath);
#pragma once

#include "SettingsList.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qelmora {

inline constexpr int kSettingsVersion = 109;

// A whole decimal number as the settings hold them: optional sign, digits, nothing
// else; nullopt for anything else (also for a value too large for an int).
std::optional<int> ParseWholeNumber(std::string_view text);

std::string DefaultCcz80Loader();

// The largest `ListBoxFontSize` a screen of that height shows: a row of the list at
// most a quarter of the screen.
inline int LargestSuggestionFontSize(int screenHeight) { return std::max(1, screenHeight * 3 / 16); }

// The first block of defaults, stored when there is no settings file yet.
void StoreFirstRunDefaults(platform::SettingsList& settings);

// The second block (when `ListBoxY` is missing), the upgrade block (when `Ver` is
// below 109; a non-numeric `Ver` counts as 0) and `Ver` = "109".
void UpgradeSettings(platform::SettingsList& settings, const std::string& appDir);

// The look keys in the order they are applied. Each is set while the keys read so
// far were whole numbers; the first missing or non-numeric key stops the reading
// (complete stays false), and what was read before it still applies.
struct EditorLook {
    std::optional<int> color;    // background, as the settings' colour number
    std::optional<int> charSet;
    std::optional<int> fontColor;
    std::optional<std::string> fontName;
    std::optional<int> fontSize;
    std::optional<bool> wrap;
    std::optional<int> width, height, left, top;
    bool complete = false;
};
EditorLook ReadEditorLook(const platform::SettingsList& settings);

// Stores the look as it is now (the keys WriteSettings writes for the editor itself).
void StoreEditorLook(platform::SettingsList& settings, int color, int charSet, int fontColor,
                     const std::string& fontName, int fontSize, bool wrap, int width,
                     int height, int left, int top);

// Sorts the list and writes it atomically with mode 0600. Throws std::runtime_error
// naming the file when it cannot be written; the old file is then untouched.
void SaveEditorSettings(platform::SettingsList& settings, const std::filesystem::path& path);

// Colours as the settings store them: 0x00BBGGRR, negative for a system colour.
inline constexpr int kColorBlack = 0x000000;
inline constexpr int kColorWhite = 0xFFFFFF;
inline constexpr int kColorTeal = 0x808000;

}  // namespace qelmora
