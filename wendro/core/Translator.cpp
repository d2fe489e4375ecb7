#include "Translator.h"

#include "AtomicFile.h"
#include "SjisLossless.h"
#include "SourceToSjis.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace wendro {

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Thrown for failures that carry no text position (include, rule): the marker goes to
// the start of the text.
struct StepError {
    std::string message;
};

// An include name is Shift_JIS, file names are UTF-8: the converted name, or nothing
// when the name holds bytes that are no Shift_JIS character. A source written for
// Windows separates folders with "\", which after the conversion can no longer be
// the trail byte of a character such as "\x83\x5C".
std::optional<std::string> SjisNameToUtf8(const std::string& name) {
    for (char32_t c : encoding::SjisToUnicodeLossless(name))
        if (c >= encoding::kSjisPrivateBase) return std::nullopt;
    std::string utf8 = encoding::SjisToUtf8Lossless(name);
    std::replace(utf8.begin(), utf8.end(), '\\', '/');
    return utf8;
}

// The included text as Shift_JIS, read as the source is (SourceToSjis.h); a character
// without a Shift_JIS form stops the translation with the file and its line.
std::string IncludedText(const std::string& content, const std::string& path, const std::string& target) {
    encoding::SourceSjis text = encoding::SourceToSjis(content, {target, encoding::CharacterSet::Cp932});
    if (text.line != 0) throw StepError{path + ", line " + std::to_string(text.line) + ": " + text.problem};
    return std::move(text.sjis);
}

// An included file, read only when it leaves the text within kMaxSourceBytes (used:
// the text so far); one that does not stops the translation with its size.
std::optional<std::string> ReadWithinBound(const std::string& path, const std::string& shown, size_t used) {
    std::error_code ec;
    const uint64_t size = std::filesystem::file_size(path, ec);
    if (!ec && size > kMaxSourceBytes) throw StepError{shown + ": " + platform::TooLargeToRead(size, kMaxSourceBytes)};
    if (!ec && used + size > kMaxSourceBytes)
        throw StepError{shown + ": it is " + std::to_string(size) + " bytes; with the source and the files included "
                        "before it, more than " + std::to_string(kMaxSourceBytes >> 20) + " MB would be translated"};
    return platform::ReadFileUpTo(path, kMaxSourceBytes - std::min(used, kMaxSourceBytes));
}

// The included file under the source folder: by its converted name first, then by its
// raw bytes (a file named by an older tool). *shown gets the path for the message area.
std::optional<std::string> ReadInclude(const std::string& dir, const std::string& name, size_t used,
                                       const std::string& target, std::string* shown) {
    const auto utf8 = SjisNameToUtf8(name);
    if (utf8)
        if (auto content = ReadWithinBound(dir + *utf8, dir + *utf8, used))
            return IncludedText(*content, dir + *utf8, target);
    if (utf8 != name) {
        const std::string named = dir + encoding::SjisToUtf8Lossless(name);
        if (auto content = ReadWithinBound(dir + name, named, used)) return IncludedText(*content, named, target);
    }
    *shown = dir + (utf8 ? *utf8 : encoding::SjisToUtf8Lossless(name));
    return std::nullopt;
}

}  // namespace

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) {
            lines.push_back(text.substr(pos));
            break;
        }
        lines.push_back(text.substr(pos, end - pos));
        pos = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

TranslateResult Translator::Translate(std::vector<std::string> lines, const std::string& sourceDir) const {
    std::string t;
    size_t errorPos = 0;
    std::string errorText;
    try {
        // Includes, one level: the included text is not searched for more includes.
        size_t used = 0;
        for (const auto& line : lines) used += line.size() + 2;
        for (auto& line : lines) {
            if (!StartsWith(line, "#include ")) continue;
            size_t close = line.size() > 10 ? line.find('"', 10) : std::string::npos;
            std::string name = line.size() > 10 ? line.substr(10, close == std::string::npos ? line.size() - 11
                                                                                         : close - 10)
                                                 : std::string();
            auto content = ReadInclude(sourceDir, name, used, m_target, &errorText);
            if (!content) throw StepError{errorText};
            std::string spliced;
            for (const auto& l : SplitLines(*content)) spliced += l + "\r\n";
            used += spliced.size();
            line = spliced;
        }

        std::vector<std::string> rules;
        std::vector<std::string> kept;
        for (auto& line : lines) {
            if (StartsWith(line, "#replace "))
                rules.push_back(line.substr(9));
            else
                kept.push_back(std::move(line));
        }
        for (const auto& line : kept) t += line + "\r\n";

        // The text is decoded once for all the rules of a list.
        auto applyRules = [&](const std::vector<std::string>& list) {
            bregexp::MappedText mapped(std::move(t));
            for (const auto& rule : list) {
                if (rule.find_first_not_of(" \t") == std::string::npos) continue;  // blank line
                try {
                    ApplyRule(mapped, rule);
                } catch (const std::runtime_error&) {
                    t = mapped.takeSjis();
                    throw StepError{encoding::SjisToUtf8Lossless(rule)};
                }
            }
            t = mapped.takeSjis();
        };
        applyRules(rules);
        RunRewriteChain(t);
        applyRules(m_ruleLines);
        return {true, t, "", 0};
    } catch (const TranslateError& e) {
        errorText = e.what();
        errorPos = e.pos();
    } catch (const StepError& e) {
        errorText = e.message;
        errorPos = 0;
    }
    t.insert(std::min(errorPos, t.size()), "<*>");
    return {false, t, errorText, t.find("<*>") + 1};
}

}  // namespace wendro
