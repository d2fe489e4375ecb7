/*
 * Probes numbered names on disk and rebuilds shown text line by line; writing is left to the
 * caller.
 */
#include "ConsoleText.h"

#include <filesystem>

namespace qelmora {

std::string NextExportPath(const std::string& folder) {
    for (int n = 1;; ++n) {
        // No separator is added, so folder must end in one.
        std::string base = folder + "temp" + std::to_string(n);
        std::error_code ec;
        // A failed check counts as absent, which ends the search.
        if (!std::filesystem::exists(base + ".csv", ec) && !std::filesystem::exists(base + ".cst", ec))
            return base + ".csv";
    }
}

std::string ExportText(std::string_view shown) {
    std::string out;
    for (const auto& line : SplitTextLines(shown)) out += line + "\r\n";
    return out;
}

}  // namespace qelmora
