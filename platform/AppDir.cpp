/*
 * Finds the program's folder through the /proc/self/exe link, and answers "./" when the link can't
 * be read.
 */
#include "AppDir.h"

#include <filesystem>

namespace platform {

std::string AppDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "./";
    std::string dir = exe.parent_path().string();
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

}  // namespace platform
