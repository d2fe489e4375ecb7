#include "EditorSettings.h"

#include <algorithm>
#include <charconv>

namespace quelpix {

std::optional<int> ParseInt(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

ViewSettings ReadViewSettings(const platform::SettingsList& settings) {
    ViewSettings v;
    struct Key {
        const char* name;
        int ViewSettings::*field;
        Range range;
    };
    const Key keys[] = {
        {"Width", &ViewSettings::width, Limits::ImageSide},
        {"Height", &ViewSettings::height, Limits::ImageSide},
        {"Width2", &ViewSettings::width2, Limits::EditWindow},
        {"Height2", &ViewSettings::height2, Limits::EditWindow},
        {"DotSize", &ViewSettings::dotSize, Limits::DotSize},
        {"ButtonW", &ViewSettings::buttonW, Limits::Button},
        {"ButtonH", &ViewSettings::buttonH, Limits::Button},
    };
    for (const auto& k : keys) {
        auto n = ParseInt(settings.value(k.name));
        if (!n) break;
        v.*k.field = k.range.clamp(*n);
    }
    return v;
}

namespace {

// Cells of side dot that fit into room pixels, at least one.
int CellsThatFit(int room, int dot) { return std::max(1, room / dot); }

}  // namespace

ViewSettings FitToArea(ViewSettings view, ScreenArea area) {
    view.width2 = std::min(view.width2, CellsThatFit(area.width, view.dotSize));
    view.height2 = std::min(view.height2, CellsThatFit(area.height - view.buttonH, view.dotSize));
    return view;
}

std::optional<std::string> ViewFitProblem(const OptionInput& input, ScreenArea area) {
    auto w = ParseInt(input.width2), h = ParseInt(input.height2), d = ParseInt(input.dotSize),
         bh = ParseInt(input.buttonH);
    if (!w || !h || !d || !bh || *d < 1) return std::nullopt;
    ViewSettings typed;
    typed.width2 = *w;
    typed.height2 = *h;
    typed.dotSize = *d;
    typed.buttonH = *bh;
    ViewSettings fits = FitToArea(typed, area);
    if (fits.width2 == typed.width2 && fits.height2 == typed.height2) return std::nullopt;
    return "An edit window of " + std::to_string(*w) + " x " + std::to_string(*h) + " cells of " +
           std::to_string(*d) + " pixels does not fit the screen; at that dot size at most " +
           std::to_string(fits.width2) + " x " + std::to_string(fits.height2) + " cells fit.";
}

OptionInput CurrentOptions(const ViewSettings& view, int imageWidth, int imageHeight,
                           const platform::SettingsList& settings) {
    OptionInput in;
    in.width = std::to_string(imageWidth);
    in.height = std::to_string(imageHeight);
    in.width2 = std::to_string(view.width2);
    in.height2 = std::to_string(view.height2);
    in.dotSize = std::to_string(view.dotSize);
    in.buttonW = std::to_string(view.buttonW);
    in.buttonH = std::to_string(view.buttonH);
    in.save256 = settings.value("Save256") == "1";
    in.png = settings.value("Png") == "1";
    return in;
}

std::string WindowLabel(const OptionInput& input) {
    auto d = ParseInt(input.dotSize), w = ParseInt(input.width2), h = ParseInt(input.height2);
    if (!d || !w || !h) return "Window=???";
    return "Window=" + std::to_string(int64_t(*w) * *d) + " x " + std::to_string(int64_t(*h) * *d);
}

bool StoreOptions(platform::SettingsList& settings, const OptionInput& input) {
    struct Field {
        const char* key;
        const std::string* text;
        Range range;
    };
    const Field fields[] = {
        {"Width", &input.width, Limits::ImageSide},     {"Height", &input.height, Limits::ImageSide},
        {"Width2", &input.width2, Limits::EditWindow},  {"Height2", &input.height2, Limits::EditWindow},
        {"DotSize", &input.dotSize, Limits::DotSize},   {"ButtonW", &input.buttonW, Limits::Button},
        {"ButtonH", &input.buttonH, Limits::Button},
    };
    int values[std::size(fields)];
    for (size_t i = 0; i < std::size(fields); ++i) {
        auto n = ParseInt(*fields[i].text);
        if (!n || !fields[i].range.contains(*n)) return false;
        values[i] = *n;
    }
    // The file keeps the order in which the keys were first stored.
    for (size_t i = 0; i < 5; ++i) settings.setValue(fields[i].key, std::to_string(values[i]));
    settings.setValue("Save256", input.save256 ? "1" : "0");
    settings.setValue("Png", input.png ? "1" : "0");
    for (size_t i = 5; i < std::size(fields); ++i) settings.setValue(fields[i].key, std::to_string(values[i]));
    return true;
}

}  // namespace quelpix
