#include "TemplateText.h"

#include "AtomicFile.h"
#include "SjisLines.h"

#include <algorithm>
#include <cstdio>

namespace qelmora {

namespace {

bool IsNoTextByte(unsigned char b) {
    switch (b) {
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case 0x1A:  // the end mark of DOS and MSX-DOS text files
    case 0x1B:  // the escapes of ISO-2022-JP
        return false;
    default:
        return b < 0x20 || b == 0x7F;
    }
}

}  // namespace

std::optional<std::string> TemplateText(const std::string& path, std::string& why) {
    std::optional<platform::FileStart> read = platform::ReadFileStart(path, kLargestTemplate);
    if (!read) {
        why = "cannot be opened";
        return std::nullopt;
    }
    if (read->fileSize > kLargestTemplate) {
        why = "is larger than " + std::to_string(kLargestTemplate >> 20) + " MB (" + std::to_string(read->fileSize) +
              " bytes)";
        return std::nullopt;
    }
    if (read->bytes.find('\0') != std::string::npos) {
        why = "is no text file (it holds NUL bytes)";
        return std::nullopt;
    }
    const auto odd = std::find_if(read->bytes.begin(), read->bytes.end(),
                                  [](char c) { return IsNoTextByte(static_cast<unsigned char>(c)); });
    if (odd != read->bytes.end()) {
        char code[8];
        std::snprintf(code, sizeof code, "0x%02X", unsigned(static_cast<unsigned char>(*odd)));
        why = "is no text file (it holds the control byte " + std::string(code) + ")";
        return std::nullopt;
    }
    std::string text;
    for (const std::string& line : SjisLinesOf(std::move(read->bytes))) text += line + "\r\n";
    while (!text.empty() && static_cast<unsigned char>(text.back()) < 0x20) text.pop_back();
    return text;
}

}  // namespace qelmora
