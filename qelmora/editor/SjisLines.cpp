#include "SjisLines.h"

#include "AtomicFile.h"
#include "SettingsList.h"
#include "SjisLossless.h"

namespace qelmora {

std::optional<std::vector<std::string>> LoadSjisLines(const std::string& path) {
    // Only a regular file: a FIFO in place of a word list or a template would block
    // the editor (at its start, for a word list) until something wrote to it.
    std::optional<std::string> read = platform::ReadFileBytes(path);
    if (!read) return std::nullopt;
    std::string bytes = std::move(*read);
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
