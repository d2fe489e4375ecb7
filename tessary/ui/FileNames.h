// The file dialogs' proposed extension: a name typed without one gets it, as the
// Windows dialogs did; a name with any extension is kept as typed.
#pragma once

#include <filesystem>
#include <string>

namespace tessary {

inline std::string WithDefaultExtension(std::string path, const std::string& ext) {
    if (std::filesystem::path(path).extension().empty()) path += "." + ext;
    return path;
}

}  // namespace tessary
