#include "SjisLines.h"

#include "AtomicFile.h"
#include "SettingsList.h"
#include "SjisLineIndex.h"
#include "SjisLossless.h"

namespace qelmora {

std::optional<std::vector<std::string>> LoadSjisLines(const std::string& path) {
    // Only a regular file: a FIFO in place of a word list or a template would block
    // the editor (at its start, for a word list) until something wrote to it.
    std::optional<std::string> read = platform::ReadFileBytes(path);
    if (!read) return std::nullopt;
    return SjisLinesOf(std::move(*read));
}

std::vector<std::string> SjisLinesOf(std::string bytes) {
    if (platform::IsValidUtf8(bytes)) bytes = encoding::Utf8ToSjisLossless(bytes);
    std::vector<std::string> lines;
    for (const std::string_view line : SplitLines(bytes)) lines.emplace_back(line);
    // A break at the end closes the last line rather than beginning an empty one.
    if (lines.back().empty()) lines.pop_back();
    return lines;
}

}  // namespace qelmora
