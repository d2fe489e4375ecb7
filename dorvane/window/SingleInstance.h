// One file manager per desktop: a second start hands its arguments to the running
// window (class "TFrmFile", caption exactly "dorvane") as one dropped-file block,
// brings it to the front and ends. "-n" anywhere asks for a new instance.
#pragma once

#include "WindowRegistry.h"

#include <string>
#include <vector>

namespace dorvane {

// True when the process must end because a running instance took over. Relative
// arguments are made absolute against startDir first: the running instance has a
// current folder of its own.
bool ForwardToRunningInstance(const std::vector<std::string>& args, const std::string& startDir,
                              const platform::WindowRegistry& registry);

}  // namespace dorvane
