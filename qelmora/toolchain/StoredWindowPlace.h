// A tool window's place in the settings file: four numbers under one prefix ("C"
// gives CLeft, CTop, CWidth, CHeight), the frame's position and the inside size, the
// pair the editor's own window keeps too, so a window comes back where it was and
// does not creep by its title bar each time.
#pragma once

#include "SettingsList.h"

#include <string_view>

class QWidget;

namespace qelmora {

// A number that is not one keeps the window's own value for it.
void RestoreStoredPlace(QWidget& window, const platform::SettingsList& s, std::string_view prefix);
void StorePlace(const QWidget& window, platform::SettingsList& s, std::string_view prefix);

}  // namespace qelmora
