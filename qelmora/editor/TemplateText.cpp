#include "TemplateText.h"

#include "AtomicFile.h"
#include "Prompts.h"
#include "SjisLines.h"
#include "SjisLossless.h"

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
    std::optional<std::string> bytes = TemplateBytes(path, why);
    if (!bytes) return std::nullopt;
    std::string text;
    for (const std::string& line : SjisLinesOf(std::move(*bytes))) text += line + "\r\n";
    while (!text.empty() && static_cast<unsigned char>(text.back()) < 0x20) text.pop_back();
    return text;
}

std::optional<std::string> TemplateBytes(const std::string& path, std::string& why) {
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
    return std::move(read->bytes);
}

std::string TemplateNamed(const std::string& path) {
    return "The template \"" + encoding::ShownUtf8(path) + "\" ";
}

bool MayTakeTemplate(platform::Prompts& prompts, const std::string& path, const std::string& question) {
    // A large template takes seconds and memory: the user says whether it is meant.
    const std::optional<platform::FileStart> size = platform::ReadFileStart(path, 0);
    if (!size || size->fileSize <= kTemplateAskBytes || size->fileSize > kLargestTemplate) return true;
    const std::string text =
        TemplateNamed(path) + "is " + std::to_string((size->fileSize + (1 << 19)) >> 20) + " MB. " + question;
    return prompts.message(text, "Template", platform::Buttons::YesNo,
                           {platform::Icon::Question, platform::Answer::No}) == platform::Answer::Yes;
}

}  // namespace qelmora
