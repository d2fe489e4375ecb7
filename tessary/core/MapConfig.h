// The sizes the map editor starts with, read from its settings file "edit.ini":
// the map ("Width" x "Height" cells) and the view ("VW" x "VH" cells on screen).
//
// Reading follows the order of the file's keys: "Bitmap" (a character sheet to load
// instead of the default one), then "Width", "Height", "VW", "VH". The first value
// that fails (a sheet that does not load, a value that is missing or not a whole
// number) ends the reading; what was read before it stays, the rest keep their
// defaults. Nothing is reported: a hand-edited file must never stop the program.
//
// Numbers are bounded: a map side is 1..MaxMapSide cells and a view side
// 1..MaxViewSide and never more than the map, so a value such as 99999999 cannot
// overflow the map's allocation or the window's pixel size.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "SettingsList.h"

namespace tessary {

constexpr int MaxMapSide = 1024;
constexpr int MaxViewSide = 64;

struct MapConfig {
    int width = 32;
    int height = 24;
    int viewWidth = 16;
    int viewHeight = 15;

    friend bool operator==(const MapConfig&, const MapConfig&) = default;
};

// A whole number, blanks around it allowed; values beyond int saturate. Nothing for
// an empty or non-numeric text.
std::optional<long long> ParseSettingInt(std::string_view text);

// The defaults "Width"=32, "Height"=24, "VW"=16, "VH"=15 in this order; when the
// file exists its lines replace them all. Returns whether the file was read.
bool LoadEditIni(platform::SettingsList& settings, const std::filesystem::path& path);

// The view lowered, where it must be, so that its cells fit into room pixels (the
// screen's area less the window's frame, button row and strip); never below 1 x 1.
// The settings are not changed: a larger screen shows the whole view again.
MapConfig FitViewToRoom(MapConfig config, int roomWidth, int roomHeight);

// Option's check of the typed view size: the message naming the largest view that
// fits the room, when the typed one (within 1..MaxViewSide) does not; nothing when it
// fits or a value is no number (such a value ends the reading at the next start).
std::optional<std::string> ViewFitProblem(const std::string& viewWidth, const std::string& viewHeight,
                                          int roomWidth, int roomHeight);

// loadSheet is called with the "Bitmap" value when it is not empty and answers
// whether the sheet was loaded.
MapConfig ReadMapConfig(const platform::SettingsList& settings,
                        const std::function<bool(const std::string&)>& loadSheet);

}  // namespace tessary
