// One file manager per user and display: a second start hands its arguments to the
// running window (class "TFrmFile", caption exactly "dorvane") as one dropped-file
// block, brings it to the front and ends; two starts close together still give one
// window (platform/InstanceClaim.h). "-n" anywhere asks for a new instance.
#pragma once

#include "InstanceClaim.h"
#include "WindowRegistry.h"

#include <string>
#include <vector>

namespace dorvane {

// handedOver when the process must end because a running instance took over; else
// the lock this window holds while it runs (none with "-n"). Relative arguments are
// made absolute against startDir first: the running instance has a current folder of
// its own.
platform::InstanceClaim ClaimFileManager(const std::vector<std::string>& args, const std::string& startDir,
                                         const platform::WindowRegistry& registry);

}  // namespace dorvane
