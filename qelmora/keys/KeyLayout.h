// The on-screen keyboard's Layout key: from layout n to n + 1, or back to the empty
// layout (rows `BtnKey1`..`BtnKey8`) when layout n + 1 has no rows stored, so any
// number of layouts can be stepped through and the last one always leads home. An
// empty `BtnKeyLayout` is the empty layout and counts as 0.
//
//   if (auto next = NextKeyLayout(settings)) settings.setValue("BtnKeyLayout", *next);
#pragma once

#include "SettingsList.h"

#include <optional>
#include <string>

namespace qelmora {

// The layout that follows the current one, as stored in `BtnKeyLayout`; nullopt when
// the stored value is no whole number (the caller reports it, the layout stays).
std::optional<std::string> NextKeyLayout(const platform::SettingsList& settings);

// Whether the keyboard needs a Layout key: its step changes the layout, or reports that
// `BtnKeyLayout` is no layout number. With the empty layout alone it would do nothing.
bool LayoutKeyNeeded(const platform::SettingsList& settings);

}  // namespace qelmora
