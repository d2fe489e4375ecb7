#include "ConsoleText.h"

#include "EucConverters.h"
#include "JisConverters.h"
#include "SettingsList.h"
#include "SjisLossless.h"
#include "TextUtil.h"

#include <filesystem>

namespace qelmora {

namespace {

using Converter = std::ptrdiff_t (*)(char*, const char*, std::ptrdiff_t, bool*);

std::string Convert(Converter convert, const std::string& in) {
    std::ptrdiff_t n = convert(nullptr, in.c_str(), 0, nullptr);
    if (n < 0) return in;
    std::string out(size_t(n) + 4, '\0');
    n = convert(out.data(), in.c_str(), std::ptrdiff_t(out.size()), nullptr);
    if (n < 0) return in;
    out.resize(size_t(n));
    return out;
}

bool HasHighBytes(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

}  // namespace

std::string DecodeConsoleOutput(std::string_view bytes, std::string_view encodingName, bool useKanji) {
    std::string t(bytes);
    for (char& c : t)
        if (c == '\0') c = ' ';
    if (useKanji && encodingName == "EUC")
        t = Convert(encoding::EucToSjis, t);
    else if (useKanji && encodingName == "JIS")
        t = Convert(encoding::JisToSjis, t);
    else if (HasHighBytes(t) && platform::IsValidUtf8(t))
        t = encoding::Utf8ToSjisLossless(t);
    std::string out;
    out.reserve(t.size());
    for (size_t i = 0; i < t.size(); ++i) {
        if (t.compare(i, 3, "\r\r\n") == 0) {
            out += " \r\n";
            i += 2;
        } else {
            out += t[i];
        }
    }
    return out;
}

std::string NextExportPath(const std::string& folder) {
    for (int n = 1;; ++n) {
        std::string base = folder + "temp" + std::to_string(n);
        std::error_code ec;
        if (!std::filesystem::exists(base + ".csv", ec) && !std::filesystem::exists(base + ".cst", ec))
            return base + ".csv";
    }
}

std::string ExportText(std::string_view sjis) {
    std::string out;
    for (const auto& line : SplitTextLines(sjis)) out += encoding::SjisToUtf8Lossless(line) + "\r\n";
    return out;
}

}  // namespace qelmora
