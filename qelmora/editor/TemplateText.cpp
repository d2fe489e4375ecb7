#include "TemplateText.h"

#include "SjisLines.h"

namespace qelmora {

std::optional<std::string> TemplateText(const std::string& path) {
    const std::optional<std::vector<std::string>> lines = LoadSjisLines(path);
    if (!lines) return std::nullopt;
    std::string text;
    for (const std::string& line : *lines) text += line + "\r\n";
    while (!text.empty() && static_cast<unsigned char>(text.back()) < 0x20) text.pop_back();
    return text;
}

}  // namespace qelmora
