#include "StoredWindowPlace.h"

#include "EditorSettings.h"
#include "qt/WindowPlace.h"

#include <QWidget>

#include <string>

namespace qelmora {

namespace {

std::string Key(std::string_view prefix, const char* name) { return std::string(prefix) + name; }

}  // namespace

void RestoreStoredPlace(QWidget& window, const platform::SettingsList& s, std::string_view prefix) {
    auto number = [&](const char* name, int fallback) {
        return ParseWholeNumber(s.value(Key(prefix, name))).value_or(fallback);
    };
    platform::RestoreWindowPlace(window, number("Left", window.x()), number("Top", window.y()),
                                 number("Width", window.width()), number("Height", window.height()));
}

void StorePlace(const QWidget& window, platform::SettingsList& s, std::string_view prefix) {
    s.setValue(Key(prefix, "Width"), std::to_string(window.width()));
    s.setValue(Key(prefix, "Height"), std::to_string(window.height()));
    s.setValue(Key(prefix, "Left"), std::to_string(window.x()));
    s.setValue(Key(prefix, "Top"), std::to_string(window.y()));
}

}  // namespace qelmora
