// The pixel editor's settings file "pixmoor.ini": sizes read at start, and the option
// dialog's values checked and stored.
//
// At start the keys Width, Height, Width2, Height2, DotSize, ButtonW, ButtonH are read
// in that order; the first one missing or not an integer ends the reading, so it and
// all after it keep their defaults. Values read are then clamped to the Limits below:
// a dot size of 0 would divide by zero and a size of 0 would make an empty bitmap.
// "Save256" and "Png" are read when saving ("1" means on).
//
//   platform::SettingsList ini;
//   ini.load(dir + "pixmoor.ini");
//   quelpix::ViewSettings v = quelpix::ReadViewSettings(ini);
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "SettingsList.h"

namespace quelpix {

struct ViewSettings {
    int width = 32;    // image size at start and for New
    int height = 32;
    int width2 = 16;   // edit window in image pixels
    int height2 = 16;
    int dotSize = 37;  // screen pixels per image pixel
    int buttonW = 48;
    int buttonH = 40;
};

struct Range {
    int min, max;
    constexpr int clamp(int v) const { return v < min ? min : v > max ? max : v; }
    constexpr bool contains(int v) const { return v >= min && v <= max; }
};

namespace Limits {
constexpr Range ImageSide{1, 1024};
constexpr Range EditWindow{1, 256};
constexpr Range DotSize{1, 128};
constexpr Range Button{8, 256};
}  // namespace Limits

// Screen pixels the window's client area may take below the menu bar: the screen's
// available area less the window's title bar and frame.
struct ScreenArea {
    int width = 1 << 20;
    int height = 1 << 20;
};

// The edit view (Width2·DotSize x Height2·DotSize below the button row) made to fit
// the area by lowering Width2 and Height2, never below 1; DotSize stays, so a cell
// keeps the size the user chose.
ViewSettings FitToArea(ViewSettings view, ScreenArea area);

// A decimal integer, optionally signed, leading blanks allowed; nothing otherwise.
std::optional<int> ParseInt(std::string_view text);

ViewSettings ReadViewSettings(const platform::SettingsList& settings);

// The option dialog's fields as typed.
struct OptionInput {
    std::string width, height, width2, height2, dotSize, buttonW, buttonH;
    bool save256 = false;
    bool png = false;
};

OptionInput CurrentOptions(const ViewSettings& view, int imageWidth, int imageHeight,
                           const platform::SettingsList& settings);

// "Window=" + width2·dotSize + " x " + height2·dotSize, or "Window=???".
std::string WindowLabel(const OptionInput& input);

// When the typed edit window would not fit the area: the message saying the largest
// one that fits at the typed dot size. Nothing when it fits or a field is no integer.
std::optional<std::string> ViewFitProblem(const OptionInput& input, ScreenArea area);

// The first field that is not an integer within its limits, named as the dialog shows
// it with the range it takes; nothing when every field is right.
std::optional<std::string> OptionsProblem(const OptionInput& input);

// Checks every field (an integer within its limits) before storing any; on success the
// keys are set in settings and true is returned, otherwise settings are untouched.
bool StoreOptions(platform::SettingsList& settings, const OptionInput& input);

}  // namespace quelpix
