// Single instance of the editor: a start that finds a running editor window
// (class "TFrmQel1", caption "Qelmora") brings it to the front, hands it all of its
// file arguments in one Dropped-file block and ends without a window.
//
// The names are made absolute here, by the sender: the running editor has another
// working folder, in which a relative name would mean another file or none.
//
//   if (ForwardToRunningInstance(WindowRegistry(), args, cwd)) return 0;
#pragma once

#include "WindowRegistry.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qelmora {

inline constexpr const char* kMainWindowClass = "TFrmQel1";
inline constexpr const char* kMainWindowCaption = "Qelmora";

// True when a running editor took this start over; false (start normally) when
// none runs or it could not be reached.
bool ForwardToRunningInstance(const platform::WindowRegistry& registry, const std::vector<std::string>& args,
                              const std::filesystem::path& cwd);

}  // namespace qelmora
