#pragma once

#include <string>

namespace platform {

// The folder of the running program file, with a trailing "/": the suite is a
// portable tree and every program finds its files beside itself.
std::string AppDir();

}  // namespace platform
