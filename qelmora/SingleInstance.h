// Single instance of the editor: one editor per user and display. A start that finds
// a running editor window (class "TFrmQel1", caption "Qelmora") on its display brings
// it to the front, hands it all of its file arguments in one Dropped-file block and
// ends without a window; the decision is taken under the suite's instance lock, so two
// starts close together still give one editor (platform/InstanceClaim.h).
//
// The names are made absolute here, by the sender: the running editor has another
// working folder, in which a relative name would mean another file or none.
//
//   auto claim = ClaimEditor(WindowRegistry(), args, cwd);
//   if (claim.handedOver) return 0;
#pragma once

#include "InstanceClaim.h"
#include "WindowRegistry.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qelmora {

inline constexpr const char* kMainWindowClass = "TFrmQel1";
inline constexpr const char* kMainWindowCaption = "Qelmora";

// The file arguments as the running editor must read them.
std::vector<std::string> AbsoluteNames(const std::vector<std::string>& args, const std::filesystem::path& cwd);

// True when a running editor took this start over; false (start normally) when
// none runs or it could not be reached. Takes no lock: see ClaimEditor.
bool ForwardToRunningInstance(const platform::WindowRegistry& registry, const std::vector<std::string>& args,
                              const std::filesystem::path& cwd);

// The start's decision: hand over to the running editor, or be the one (holding the
// returned lock while the window lives).
platform::InstanceClaim ClaimEditor(const platform::WindowRegistry& registry, const std::vector<std::string>& args,
                                    const std::filesystem::path& cwd);

}  // namespace qelmora
