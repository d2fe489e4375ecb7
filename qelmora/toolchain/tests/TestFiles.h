// Whole files read and written in a few words, for the build part's tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "WriteRecord.h"

namespace qelmora {

inline std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes the file's folders first.
inline void Write(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// An old output of the tool chain beside a source, in the record the launcher of the
// suite at appDir keeps.
inline void BuiltBefore(const std::string& appDir, const std::filesystem::path& p, const std::string& text) {
    Write(p, text);
    std::filesystem::create_directories(appDir + "brakel");
    buildrecord::WriteRecord(appDir + "brakel/" + buildrecord::kProductsRecord).remember(p);
}

}  // namespace qelmora
