#include "TemplateText.h"

#include "SjisLines.h"

namespace qelmora {

std::optional<std::string> TemplateText(const std::string& path, std::string& why) {
    const std::optional<std::vector<std::string>> lines = LoadSjisLines(path);
    if (!lines) {
        why = "cannot be opened";
        return std::nullopt;
    }
    std::string text;
    for (const std::string& line : *lines) {
        if (line.find('\0') != std::string::npos) {
            why = "is no text file (it holds NUL bytes)";
            return std::nullopt;
        }
        text += line + "\r\n";
    }
    while (!text.empty() && static_cast<unsigned char>(text.back()) < 0x20) text.pop_back();
    return text;
}

}  // namespace qelmora
