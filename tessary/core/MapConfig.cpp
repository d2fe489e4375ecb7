/*
 * Turns settings text into bounded map and view sizes. LoadEditIni supplies the settings,
 * ReadMapConfig takes the four sizes from them, and FitViewToRoom can then lower the view to the
 * pixels at hand. ViewFitProblem runs typed sizes through the same parsing and cell arithmetic, so
 * a size it passes is one that FitViewToRoom would leave alone.
 */
#include "MapConfig.h"

#include <algorithm>
#include <climits>

#include "ScreenMap.h"

namespace tessary {

std::optional<long long> ParseSettingInt(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A lone sign ends up empty here and is refused, not read as 0.
    if (text.empty()) return std::nullopt;
    long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        // Saturate rather than wrap: the caller bounds the value anyway.
        v = std::min<long long>(v * 10 + (c - '0'), INT_MAX);
    }
    return negative ? -v : v;
}

bool LoadEditIni(platform::SettingsList& settings, const std::filesystem::path& path) {
    settings.setText("");
    settings.setValue("Width", "32");
    settings.setValue("Height", "24");
    settings.setValue("VW", "16");
    settings.setValue("VH", "15");
    // With the error code, exists does not throw; a path that cannot be checked counts as no file.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return false;
    // Loading into a second list keeps the defaults in settings when load fails.
    platform::SettingsList file;
    if (!file.load(path)) return false;
    settings = file;
    return true;
}

MapConfig ReadMapConfig(const platform::SettingsList& settings,
                        const std::function<bool(const std::string&)>& loadSheet) {
    MapConfig c;
    // A lambda, so that a failed value can return early and the view limits below still apply.
    auto read = [&]() {
        std::string bitmap = settings.value("Bitmap");
        if (!bitmap.empty() && !loadSheet(bitmap)) return;
        int* targets[] = {&c.width, &c.height, &c.viewWidth, &c.viewHeight};
        const char* keys[] = {"Width", "Height", "VW", "VH"};
        for (int i = 0; i < 4; ++i) {
            auto v = ParseSettingInt(settings.value(keys[i]));
            if (!v) return;
            int limit = i < 2 ? MaxMapSide : MaxViewSide;
            *targets[i] = int(std::clamp<long long>(*v, 1, limit));
        }
    };
    read();
    // Needed after a partial read too: Width 10 followed by an unreadable Height leaves the view
    // at 16, cut to 10 here.
    c.viewWidth = std::min(c.viewWidth, c.width);
    c.viewHeight = std::min(c.viewHeight, c.height);
    return c;
}

namespace {

// Whole cells only: 600 pixels hold 16 (592 pixels), and 30, 0 or a negative room still gives 1.
int CellsThatFit(int room) { return std::max(1, room / CellSize); }

}  // namespace

MapConfig FitViewToRoom(MapConfig config, int roomWidth, int roomHeight) {
    config.viewWidth = std::min(config.viewWidth, CellsThatFit(roomWidth));
    config.viewHeight = std::min(config.viewHeight, CellsThatFit(roomHeight));
    return config;
}

std::optional<std::string> ViewFitProblem(const std::string& viewWidth, const std::string& viewHeight,
                                          int roomWidth, int roomHeight) {
    auto w = ParseSettingInt(viewWidth), h = ParseSettingInt(viewHeight);
    if (!w || !h) return std::nullopt;
    const int typedW = int(std::clamp<long long>(*w, 1, MaxViewSide));
    const int typedH = int(std::clamp<long long>(*h, 1, MaxViewSide));
    const int fitW = std::min(typedW, CellsThatFit(roomWidth)), fitH = std::min(typedH, CellsThatFit(roomHeight));
    if (fitW == typedW && fitH == typedH) return std::nullopt;
    return "A view of " + std::to_string(typedW) + " x " + std::to_string(typedH) +
           " cells does not fit the screen; at most " + std::to_string(CellsThatFit(roomWidth)) + " x " +
           std::to_string(CellsThatFit(roomHeight)) + " cells fit.";
}

}  // namespace tessary
