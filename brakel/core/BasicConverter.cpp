#include "BasicConverter.h"

#include "AtomicFile.h"
#include "LabelTable.h"
#include "TextUtil.h"

#include <system_error>

namespace fs = std::filesystem;

namespace brakel {

namespace {

constexpr auto kSjis = platform::Charset::ShiftJis;

size_t Find(std::string_view text, std::string_view what, size_t from = 0) {
    return platform::FindText(text, what, from, kSjis);
}

bool Contains(std::string_view text, std::string_view what) { return Find(text, what) != std::string_view::npos; }

// Trims blanks and control characters (every byte up to the blank) at both ends.
std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return std::string(s.substr(b, e - b));
}

bool StartsNumbered(std::string_view line) {
    size_t i = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
    return i > 0 && i < line.size() && line[i] == ' ';
}

void ApplyRules(const std::vector<std::string>& rules, std::string& text, bregexp::TBRegExp& re) {
    for (const std::string& rule : rules) {
        if (Trim(rule).empty()) continue;
        if (re.Split("m/##/", rule, 2) < 2)
            throw BasicConvertError("basrep.def: a rule needs \"##\" between pattern and replacement: " + rule);
        const std::string pattern = re.Strings(0);
        const std::string replacement = re.Strings(1);
        re.Subst("s/" + pattern + "/" + replacement + "/g", text);
    }
}

void RemoveBlockComments(std::string& text) {
    for (size_t open = Find(text, "/*"); open != std::string::npos; open = Find(text, "/*", open)) {
        // Searching from the star of "/*" makes "/*/" a whole comment.
        const size_t close = Find(text, "*/", open + 1);
        text.erase(open, close == std::string::npos ? std::string::npos : close + 2 - open);
    }
}

void ExpandSwitch(std::vector<std::string>& lines) {
    std::string var;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string asRead = lines[i];
        if (size_t p = Find(asRead, "switch "); p != std::string::npos) {
            var = asRead.substr(p + 7);
            lines[i].clear();
        }
        if (size_t p = Find(asRead, "case "); p != std::string::npos) {
            if (size_t colon = Find(asRead, ":", p + 5); colon != std::string::npos) {
                const std::string value = asRead.substr(p + 5, colon - p - 5);
                lines[i] = asRead.substr(0, p) + "if " + var + "=" + value + " then begin " + asRead.substr(colon + 1);
            }
        }
        if (size_t p = Find(lines[i], "break"); p != std::string::npos) {
            lines[i].erase(p, 5);
            lines.insert(lines.begin() + std::ptrdiff_t(i) + 1, "endif");
            ++i;
        }
    }
}

// One pass: every outermost begin...endif block becomes a subroutine behind the program.
std::vector<std::string> LiftBlocks(const std::vector<std::string>& program, int& blockNumber) {
    std::vector<std::string> main, subs;
    bool inBlock = false;
    int depth = 0;
    std::string opener;
    for (const std::string& raw : program) {
        std::string line = Trim(raw);
        if (inBlock) {
            const size_t p = Find(line, "endif");
            if (p != std::string::npos && depth <= 0) {
                if (p > 0) subs.push_back(line.substr(0, p));
                subs.push_back("return");
                std::string taken;
                if (!main.empty()) {
                    taken = main.back();
                    main.pop_back();
                }
                const size_t rest = Find(line, "endif ");
                line = rest != std::string::npos ? taken + line.substr(rest + 5) : taken;
                inBlock = false;
            } else {
                if (p != std::string::npos) --depth;
                if (Contains(line, "begin")) ++depth;
                subs.push_back(line);
                continue;
            }
        }
        if (const size_t p = Find(line, "begin"); p != std::string::npos) {
            const std::string label = "*afterfunc" + std::to_string(blockNumber);
            subs.push_back(label);
            if (const size_t q = Find(line, "begin "); q != std::string::npos) subs.push_back(line.substr(q + 6));
            opener = line;
            line = line.substr(0, p) + "gosub " + label;
            ++blockNumber;
            inBlock = true;
            depth = 0;
        }
        if (!line.empty()) main.push_back(line);
    }
    if (inBlock) throw BasicConvertError("\"endif\" is missing for the block opened by: " + opener);
    for (const std::string& s : subs)
        if (std::string t = Trim(s); !t.empty()) main.push_back(std::move(t));
    return main;
}

bool AnyLineContains(const std::vector<std::string>& lines, std::string_view what) {
    for (const auto& l : lines)
        if (Contains(l, what)) return true;
    return false;
}

}  // namespace

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

std::string ConvertStructuredBasic(const std::vector<std::string>& rules, std::string_view source,
                                   bregexp::TBRegExp& re) {
    std::vector<std::string> lines = SplitLines(source);
    if (lines.empty()) throw BasicConvertError("the source is empty");
    if (StartsNumbered(lines.front())) return JoinLines(lines);

    std::string text = JoinLines(lines);
    ApplyRules(rules, text, re);
    RemoveBlockComments(text);
    lines = SplitLines(text);
    ExpandSwitch(lines);

    int blockNumber = 1;
    int passes = 0;
    do {
        lines = LiftBlocks(lines, blockNumber);
        ++passes;
    } while (AnyLineContains(lines, "begin") && passes < kMaxBlockPasses);
    if (AnyLineContains(lines, "begin"))
        throw BasicConvertError("multiple begin over flow!\nblocks are nested deeper than " +
                                std::to_string(kMaxBlockPasses) + " levels");

    LabelTable labels;
    std::vector<std::string> numbered;
    int number = 1;
    for (const std::string& line : lines) {
        std::string body = line;
        if (!line.empty() && line[0] == '*') {
            const size_t colon = Find(line, ":");
            labels.add(line.substr(0, colon), number);
            if (colon == std::string::npos) continue;
            body = line.substr(colon + 1);
        }
        numbered.push_back(std::to_string(number) + " " + body);
        ++number;
    }
    return labels.replaceAll(JoinLines(numbered));
}

void ConvertStructuredBasicFile(const std::vector<std::string>& rules, const fs::path& sourcePath,
                                const fs::path& outputPath, bregexp::TBRegExp& re) {
    std::error_code ec;
    if (fs::equivalent(sourcePath, outputPath, ec))
        throw std::runtime_error("the converted program would overwrite its own source: " + sourcePath.string());
    auto source = platform::ReadFileBytes(sourcePath);
    if (!source) throw std::runtime_error("cannot open " + sourcePath.string());
    platform::WriteFileAtomic(outputPath, ConvertStructuredBasic(rules, *source, re));
}

}  // namespace brakel
