#include "SjisLines.h"

#include "SettingsList.h"
#include "SjisLossless.h"

#include <fstream>
#include <iterator>

namespace qelmora {

std::optional<std::vector<std::string>> LoadSjisLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    if (platform::IsValidUtf8(bytes)) bytes = encoding::Utf8ToSjisLossless(bytes);
    std::vector<std::string> lines;
    for (size_t start = 0; start < bytes.size();) {
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos) end = bytes.size();
        lines.push_back(bytes.substr(start, end - start));
        start = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

}  // namespace qelmora
