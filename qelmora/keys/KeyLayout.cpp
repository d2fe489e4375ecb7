/*
 * Works out the layout step from the settings alone and changes nothing in them.
 */
#include "KeyLayout.h"

#include <charconv>

namespace qelmora {

namespace {

constexpr int kLayoutRows = 8;

bool HasRows(const platform::SettingsList& settings, const std::string& layout) {
    for (int row = 1; row <= kLayoutRows; ++row) {
        // One filled row is enough for a layout to exist; layout 2 has its first row in
        // "BtnKey21".
        if (!settings.value("BtnKey" + layout + std::to_string(row)).empty()) return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> NextKeyLayout(const platform::SettingsList& settings) {
    const std::string current = settings.value("BtnKeyLayout");
    int n = 0;
    if (!current.empty()) {
        const auto [end, error] = std::from_chars(current.data(), current.data() + current.size(), n);
        // The whole value must be a number: "2x" parses as 2 but stops before the end, so it is
        // refused.
        if (error != std::errc() || end != current.data() + current.size() || n < 0) return std::nullopt;
    }
    const std::string next = std::to_string(n + 1);
    return HasRows(settings, next) ? next : std::string();
}

bool LayoutKeyNeeded(const platform::SettingsList& settings) {
    const std::optional<std::string> next = NextKeyLayout(settings);
    // With "3" stored and no layout 4 the step gives "", which differs, so the key is needed.
    return !next || *next != settings.value("BtnKeyLayout");
}

}  // namespace qelmora
