#include "TemplateText.h"

#include "SjisLines.h"

#include <filesystem>

namespace qelmora {

std::optional<std::string> TemplateText(const std::string& path) {
    // A FIFO put there would stall the editor when read.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    const std::optional<std::vector<std::string>> lines = LoadSjisLines(path);
    if (!lines) return std::nullopt;
    std::string text;
    for (const std::string& line : *lines) text += line + "\r\n";
    while (!text.empty() && static_cast<unsigned char>(text.back()) < 0x20) text.pop_back();
    return text;
}

}  // namespace qelmora
