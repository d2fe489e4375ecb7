#include "BasicConverter.h"

#include "AtomicFile.h"
#include "LabelTable.h"
#include "SjisSource.h"
#include "TextUtil.h"

#include <algorithm>
#include <system_error>
#include <unordered_map>

namespace fs = std::filesystem;

namespace brakel {

namespace {

constexpr auto kSjis = platform::Charset::ShiftJis;
// MSX BASIC's highest line number and longest program line.
constexpr int kMaxLineNumber = 65529;
constexpr size_t kMaxLineLength = 255;

// A program line and the source line it came from (1-based), for error messages.
struct Line {
    std::string text;
    int source;
};
using Program = std::vector<Line>;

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

// A line number at the start of the first line, after any blanks.
bool StartsNumbered(std::string_view line) {
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t digits = i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
    return i > digits && i < line.size() && line[i] == ' ';
}

// The most of a source line an error quotes: a line may be a megabyte of comment.
constexpr size_t kExcerptBytes = 80;

// About kExcerptBytes of a Shift_JIS line around the byte at focus (the line's start
// when unknown), cut at character boundaries, with "..." where it was cut.
std::string Excerpt(std::string_view line, size_t focus) {
    if (line.size() <= kExcerptBytes) return std::string(line);
    if (focus >= line.size()) focus = 0;
    const size_t wanted = focus > kExcerptBytes / 2 ? focus - kExcerptBytes / 2 : 0;
    size_t begin = 0;
    while (begin < wanted) begin += platform::CharLength(line, begin, kSjis);
    size_t end = begin;
    while (end < line.size() && end - begin < kExcerptBytes) end += platform::CharLength(line, end, kSjis);
    end = std::min(end, line.size());
    return (begin > 0 ? "..." : "") + std::string(line.substr(begin, end - begin)) + (end < line.size() ? "..." : "");
}

class SourceError {
public:
    SourceError(const std::vector<std::string>& sourceLines, std::string name)
        : m_lines(sourceLines), m_name(std::move(name)) {}
    // near: a piece of the source line the fault is at, which the quoted excerpt shows.
    [[noreturn]] void raise(int source, const std::string& what, std::string_view near = {}) const {
        std::string message = m_name + ", line " + std::to_string(source) + ": " + what;
        if (source >= 1 && size_t(source) <= m_lines.size()) {
            const std::string line = Trim(m_lines[size_t(source) - 1]);
            message += "\n" + SjisForMessage(Excerpt(line, near.empty() ? 0 : Find(line, near)));
        }
        throw BasicConvertError(message);
    }

private:
    const std::vector<std::string>& m_lines;
    std::string m_name;
};

void ApplyRules(const std::vector<std::string>& rules, std::string& text, bregexp::TBRegExp& re) {
    for (const std::string& rule : rules) {
        if (Trim(rule).empty()) continue;
        if (re.Split("m/##/", rule, 2) < 2)
            throw BasicConvertError("basrep.def: a rule needs \"##\" between pattern and replacement: " +
                                    SjisForMessage(rule));
        const std::string pattern = re.Strings(0);
        const std::string replacement = re.Strings(1);
        re.Subst("s/" + pattern + "/" + replacement + "/g", text);
    }
}

// Removes every /* */ comment and splits the rest into lines that remember their
// source line. Searching for "*/" from the star of "/*" makes "/*/" a whole comment;
// an unterminated comment would remove the rest of the program: an error. "/", "*",
// CR and LF are never the trail byte of a Shift_JIS character, so the scan may go by
// bytes.
Program WithoutComments(std::string_view text, const std::vector<int>& origins, const SourceError& error) {
    Program program;
    size_t line = 0;  // index of the text line at the scan position
    auto sourceOf = [&](size_t l) { return l < origins.size() ? origins[l] : int(l) + 1; };
    auto countLineEnds = [&](size_t from, size_t to) {
        for (size_t j = from; j < to; ++j)
            if (text[j] == '\n' || (text[j] == '\r' && (j + 1 >= text.size() || text[j + 1] != '\n'))) ++line;
    };
    std::string current;
    int currentSource = sourceOf(0);
    bool open = false;  // a line has begun
    size_t i = 0;
    while (i < text.size()) {
        const size_t stop = text.find_first_of("\r\n/", i);
        if (!open) {
            currentSource = sourceOf(line);
            open = true;
        }
        current.append(text.substr(i, (stop == std::string_view::npos ? text.size() : stop) - i));
        if (stop == std::string_view::npos) break;
        i = stop;
        if (text[i] == '/') {
            if (i + 1 < text.size() && text[i + 1] == '*') {
                const size_t close = text.find("*/", i + 1);
                if (close == std::string_view::npos)
                    error.raise(sourceOf(line), "the comment opened by \"/*\" here is not closed by \"*/\"", "/*");
                const size_t end = close + 2;
                countLineEnds(i, end);
                i = end;
            } else {
                current += '/';
                ++i;
            }
            continue;
        }
        i += (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
        ++line;
        program.push_back({std::move(current), currentSource});
        current.clear();
        open = false;
    }
    if (!current.empty()) program.push_back({std::move(current), currentSource});
    return program;
}

// switch/case/break into if ... then begin ... endif, into a new list (inserting into
// the middle of the old one for every "break" made 100,000 cases take seconds).
Program ExpandSwitch(Program lines) {
    Program out;
    out.reserve(lines.size());
    std::string var;
    for (Line& line : lines) {
        const std::string asRead = line.text;
        if (size_t p = Find(asRead, "switch "); p != std::string::npos) {
            var = asRead.substr(p + 7);
            line.text.clear();
        }
        if (size_t p = Find(asRead, "case "); p != std::string::npos) {
            if (size_t colon = Find(asRead, ":", p + 5); colon != std::string::npos) {
                const std::string value = asRead.substr(p + 5, colon - p - 5);
                line.text = asRead.substr(0, p) + "if " + var + "=" + value + " then begin " + asRead.substr(colon + 1);
            }
        }
        const size_t brk = Find(line.text, "break");
        if (brk != std::string::npos) line.text.erase(brk, 5);
        out.push_back(std::move(line));
        if (brk != std::string::npos) out.push_back({"endif", out.back().source});
    }
    return out;
}

// The statements after "begin": behind a blank or a colon ("begin:print 1").
std::string AfterBegin(const std::string& line, size_t p) {
    const size_t after = p + 5;
    if (after < line.size() && (line[after] == ' ' || line[after] == ':')) return line.substr(after + 1);
    return {};
}

// One pass: every outermost begin...endif block becomes a subroutine behind the program.
Program LiftBlocks(const Program& program, int& blockNumber, const SourceError& error) {
    Program main, subs;
    bool inBlock = false;
    int depth = 0;
    int opener = 0;
    for (const Line& raw : program) {
        Line line{Trim(raw.text), raw.source};
        if (inBlock) {
            const size_t p = Find(line.text, "endif");
            if (p != std::string::npos && depth <= 0) {
                if (p > 0) subs.push_back({line.text.substr(0, p), line.source});
                subs.push_back({"return", line.source});
                Line taken{"", line.source};
                if (!main.empty()) {
                    taken = main.back();
                    main.pop_back();
                }
                const size_t rest = Find(line.text, "endif ");
                line.text = rest != std::string::npos ? taken.text + line.text.substr(rest + 5) : taken.text;
                line.source = taken.source;
                inBlock = false;
            } else {
                if (p != std::string::npos) --depth;
                if (Contains(line.text, "begin")) ++depth;
                subs.push_back(std::move(line));
                continue;
            }
        } else if (Contains(line.text, "endif") && !Contains(line.text, "begin")) {
            error.raise(line.source, "\"endif\" without a block opened by \"begin\"", "endif");
        }
        if (const size_t p = Find(line.text, "begin"); p != std::string::npos) {
            if (const size_t e = Find(line.text, "endif"); e != std::string::npos && e < p)
                error.raise(line.source, "\"endif\" without a block opened by \"begin\"", "endif");
            const std::string label = "*afterfunc" + std::to_string(blockNumber);
            subs.push_back({label, line.source});
            subs.push_back({AfterBegin(line.text, p), line.source});
            opener = line.source;
            line.text = line.text.substr(0, p) + "gosub " + label;
            ++blockNumber;
            inBlock = true;
            depth = 0;
        }
        if (!line.text.empty()) main.push_back(std::move(line));
    }
    if (inBlock) error.raise(opener, "\"endif\" is missing for the block opened here", "begin");
    for (Line& s : subs)
        if (std::string t = Trim(s.text); !t.empty()) main.push_back({std::move(t), s.source});
    return main;
}

bool AnyLineContains(const Program& lines, std::string_view what) {
    for (const auto& l : lines)
        if (Contains(l.text, what)) return true;
    return false;
}

bool IsNameByte(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

// A "*name" left in a numbered line where a line number belongs (after goto, gosub,
// then, else, restore, run, return, a comma of an on ... goto list, or as a statement
// of its own): a label that was never defined. A star after anything else is a
// multiplication; strings and comments are skipped.
std::string UndefinedLabel(std::string_view line) {
    static const char* const kBefore[] = {"goto", "gosub", "then", "else", "restore", "run", "return"};
    std::string prev;  // the last word or sign before the current position, lower case
    for (size_t i = 0; i < line.size();) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == '"') {
            const size_t close = line.find('"', i + 1);
            i = close == std::string_view::npos ? line.size() : close + 1;
            prev = "\"";
            continue;
        }
        if (c == '\'') return {};
        if (c == '*' && i + 1 < line.size() && IsNameByte(static_cast<unsigned char>(line[i + 1]))) {
            bool label = prev.empty() || prev == ":" || prev == ",";
            for (const char* k : kBefore) label = label || prev == k;
            if (label) {
                size_t e = i + 1;
                while (e < line.size() && IsNameByte(static_cast<unsigned char>(line[e]))) ++e;
                return std::string(line.substr(i, e - i));
            }
        }
        if (c == ' ') {
            ++i;
            continue;
        }
        if (IsNameByte(c) && c < 0x80) {
            size_t e = i;
            while (e < line.size() && IsNameByte(static_cast<unsigned char>(line[e])) &&
                   static_cast<unsigned char>(line[e]) < 0x80)
                ++e;
            prev = platform::ToLowerAscii(line.substr(i, e - i));
            if (prev == "rem") return {};
            i = e;
            continue;
        }
        const size_t n = platform::CharLength(line, i, kSjis);
        prev = std::string(line.substr(i, n));
        i += n;
    }
    return {};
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
                                   bregexp::TBRegExp& re, const std::string& name) {
    const std::vector<std::string> sourceLines = SplitLines(SourceAsSjis(source, name));
    if (sourceLines.empty()) throw BasicConvertError(name + ": the source is empty");
    if (StartsNumbered(sourceLines.front())) return JoinLines(sourceLines);
    const SourceError error(sourceLines, name);

    std::string text = JoinLines(sourceLines);
    ApplyRules(SplitLines(SourceAsSjis(JoinLines(rules), "basrep.def")), text, re);
    // Rules work on the whole text and may join or split lines; while the line count
    // holds, every line still answers for its source line.
    std::vector<int> origins;
    if (SplitLines(text).size() == sourceLines.size())
        for (int i = 1; i <= int(sourceLines.size()); ++i) origins.push_back(i);
    Program lines = ExpandSwitch(WithoutComments(text, origins, error));

    int blockNumber = 1;
    int passes = 0;
    do {
        lines = LiftBlocks(lines, blockNumber, error);
        ++passes;
    } while (AnyLineContains(lines, "begin") && passes < kMaxBlockPasses);
    if (AnyLineContains(lines, "begin"))
        throw BasicConvertError("multiple begin over flow!\nblocks are nested deeper than " +
                                std::to_string(kMaxBlockPasses) + " levels");

    LabelTable labels;
    std::unordered_map<std::string, int> definedAt;  // label -> its source line
    Program numbered;
    int number = 1;
    for (const Line& line : lines) {
        std::string body = line.text;
        if (!body.empty() && body[0] == '*') {
            // The label is the name after the star; what follows a colon is the
            // line's statement, anything else (a comment) stays on the line.
            size_t end = 1;
            while (end < body.size() && IsNameByte(static_cast<unsigned char>(body[end]))) ++end;
            const std::string label = body.substr(0, end);
            if (const auto [it, fresh] = definedAt.emplace(label, line.source); !fresh)
                error.raise(line.source,
                            "the label " + SjisForMessage(label) + " is defined again; it was defined in line " +
                                std::to_string(it->second),
                            label);
            labels.add(label, number);
            std::string rest = Trim(body.substr(end));
            if (!rest.empty() && rest[0] == ':') rest = rest.substr(1);
            if (rest.empty()) continue;
            body = rest;
        }
        if (number > kMaxLineNumber)
            error.raise(line.source, "the program needs more than " + std::to_string(kMaxLineNumber) +
                                         " lines, the most MSX BASIC numbers");
        numbered.push_back({std::to_string(number) + " " + body, line.source});
        ++number;
    }
    std::string out;
    for (const Line& line : numbered) {
        const std::string replaced = labels.replaceAll(line.text);
        if (std::string label = UndefinedLabel(replaced.substr(replaced.find(' ') + 1)); !label.empty())
            error.raise(line.source, "the label " + SjisForMessage(label) + " is not defined", label);
        if (replaced.size() > kMaxLineLength)
            error.raise(line.source, "the line becomes " + std::to_string(replaced.size()) +
                                         " characters long, more than the " + std::to_string(kMaxLineLength) +
                                         " MSX BASIC takes");
        out += replaced + "\r\n";
    }
    if (out.empty()) throw BasicConvertError(name + ": the source holds no program line, only blank lines and comments");
    return out;
}

void ConvertStructuredBasicFile(const std::vector<std::string>& rules, const fs::path& sourcePath,
                                const fs::path& outputPath, bregexp::TBRegExp& re) {
    std::error_code ec;
    if (fs::equivalent(sourcePath, outputPath, ec))
        throw std::runtime_error("the converted program would overwrite its own source: " + sourcePath.string());
    const std::string source = ReadSourceFile(sourcePath);
    platform::WriteFileAtomic(outputPath, ConvertStructuredBasic(rules, source, re, sourcePath.filename().string()));
}

std::string ReadSourceFile(const fs::path& path) {
    std::string why;
    auto bytes = platform::ReadFileUpTo(path, kMaxSourceBytes, &why);
    if (!bytes) throw std::runtime_error("cannot open " + path.string() + ": " + why);
    return std::move(*bytes);
}

}  // namespace brakel
