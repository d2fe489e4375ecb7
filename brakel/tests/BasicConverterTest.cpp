#include "BasicConverter.h"

#include "AtomicFile.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace brakel {
namespace {

std::string Convert(const std::string& source, const std::vector<std::string>& rules = {}) {
    bregexp::TBRegExp re;
    return ConvertStructuredBasic(rules, source, re);
}

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// An independent look at a numbered MSX BASIC program: returns what is wrong with it,
// or "" when the structure is sound.
std::string CheckBasicStructure(const std::string& program) {
    std::map<int, std::string> lines;
    int expected = 1;
    for (const std::string& line : SplitLines(program)) {
        if (line.size() > 255) return "line over 255 characters: " + line.substr(0, 20);
        size_t i = 0;
        while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
        if (i == 0 || i >= line.size() || line[i] != ' ') return "no line number: " + line;
        const int number = std::stoi(line.substr(0, i));
        if (number != expected) return "line numbers not ascending from 1 at " + line;
        ++expected;
        const std::string body = Lower(line.substr(i + 1));
        if (body.find("begin") != std::string::npos || body.find("endif") != std::string::npos)
            return "block keyword left: " + line;
        for (size_t p = body.find('*'); p != std::string::npos; p = body.find('*', p + 1))
            if (p + 1 < body.size() && std::isalpha(static_cast<unsigned char>(body[p + 1])))
                return "label left: " + line;
        lines[number] = body;
    }
    std::set<int> gosubTargets;
    for (const auto& [number, body] : lines) {
        for (const char* keyword : {"goto ", "gosub ", "then ", "else "}) {
            for (size_t p = body.find(keyword); p != std::string::npos; p = body.find(keyword, p + 1)) {
                size_t d = p + std::string(keyword).size();
                if (d >= body.size() || !std::isdigit(static_cast<unsigned char>(body[d]))) continue;
                const int target = std::stoi(body.substr(d));
                if (!lines.count(target)) return "missing target " + std::to_string(target) + " in " + body;
                if (std::string(keyword) == "gosub ") gosubTargets.insert(target);
            }
        }
    }
    // Each lifted block runs from its target to the next one and ends in return.
    for (auto it = gosubTargets.begin(); it != gosubTargets.end(); ++it) {
        auto next = std::next(it);
        const int last = next == gosubTargets.end() ? int(lines.size()) : *next - 1;
        if (lines[last] != "return") return "block at " + std::to_string(*it) + " does not end in return";
    }
    return "";
}

TEST(BasicConverterTest, WorkedExampleGolden) {
    bregexp::TBRegExp re;
    const fs::path dir = fs::temp_directory_path() / ("brakel-bas-" + std::to_string(getpid()));
    fs::create_directories(dir);
    ConvertStructuredBasicFile({}, BRAKEL_TESTDATA "/worked_example.bas", dir / "autoexec.bas", re);
    EXPECT_EQ(*platform::ReadFileBytes(dir / "autoexec.bas"),
              *platform::ReadFileBytes(BRAKEL_TESTDATA "/worked_example.expected"));
    fs::remove_all(dir);
}

TEST(BasicConverterTest, StructuredSourcesGiveSoundPrograms) {
    struct Row {
        const char* name;
        const char* source;
        const char* mustContain;  // a line the output must hold
    } rows[] = {
        {"nested three deep",
         "cls\nif a then begin\nprint 1\nif b then begin\nprint 2\nif c then begin\nprint 3\nendif\nprint 4\n"
         "endif\nendif\nend\n",
         "print 3"},
        {"switch and case",
         "a=2\nswitch a\ncase 1: print \"one\": break\ncase 2: print \"two\": break\nend\n",
         " if a=2 then gosub "},
        {"labels in both orders", "goto *fin\n*top\nprint 1\ngoto *top\n*fin:print 2\ngoto *top\n", "5 goto 2"},
        {"label-only lines", "*a\n*b\nprint 1\ngoto *a\ngoto *b\n", "2 goto 1"},
        {"block then more after endif", "if a then begin\nprint 1\nendif :print 2\nend\n", ":print 2"},
        {"comment spanning lines", "print 1 /* a\nb */\nprint 2\n", "2 print 2"},
        {"unterminated comment", "print 1\n/* the rest\nprint 2\n", "1 print 1"},
        {"else block", "if a then begin\nprint 1\nendif else begin\nprint 2\nendif\n", "print 2"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string out = Convert(row.source);
        EXPECT_EQ(CheckBasicStructure(out), "") << out;
        EXPECT_NE(out.find(row.mustContain), std::string::npos) << out;
    }
}

TEST(BasicConverterTest, UnterminatedCommentRemovesTheRest) {
    EXPECT_EQ(Convert("print 1\n/* the rest\nprint 2\n"), "1 print 1\r\n");
}

TEST(BasicConverterTest, NumberedSourcePassesUnchanged) {
    EXPECT_EQ(Convert("10 if a then begin\n20 endif\n"), "10 if a then begin\r\n20 endif\r\n");
    // Only the start of the first line counts: an assignment with a digit is converted.
    EXPECT_EQ(Convert("a=1 :print a\n"), "1 a=1 :print a\r\n");
}

TEST(BasicConverterTest, SwitchLinesAsThePartShows) {
    const std::string out = Convert("switch a\ncase 1: print 1: break\n");
    EXPECT_EQ(out, "1 if a=1 then gosub 2\r\n2 print 1:\r\n3 return\r\n");
}

TEST(BasicConverterTest, RulesApplyToTheWholeText) {
    const std::vector<std::string> rules = {"", "pr##print", "\\r\\nxx##:"};  // the blank line is skipped
    EXPECT_EQ(Convert("pr 1\nxx pr 2\n", rules), "1 print 1: print 2\r\n");
}

TEST(BasicConverterTest, BadRulesAndBlocksAreErrors) {
    EXPECT_THROW(Convert("print 1\n", {"no separator"}), BasicConvertError);
    EXPECT_THROW(Convert("print 1\n", {"(##x"}), bregexp::BRegExpError);
    try {
        Convert("if a then begin\nprint 1\n");
        FAIL();
    } catch (const BasicConvertError& e) {
        EXPECT_NE(std::string(e.what()).find("endif"), std::string::npos);
    }
    EXPECT_THROW(Convert(""), BasicConvertError);
}

TEST(BasicConverterTest, PassLimit) {
    auto nested = [](int depth) {
        std::string s;
        for (int i = 0; i < depth; ++i) s += "if a then begin\n";
        s += "print 1\n";
        for (int i = 0; i < depth; ++i) s += "endif\n";
        return s;
    };
    const std::string deepest = Convert(nested(kMaxBlockPasses));
    EXPECT_EQ(CheckBasicStructure(deepest), "");
    try {
        Convert(nested(kMaxBlockPasses + 1));
        FAIL();
    } catch (const BasicConvertError& e) {
        EXPECT_NE(std::string(e.what()).find("multiple begin over flow!"), std::string::npos);
    }
}

TEST(BasicConverterTest, NeverOverwritesItsSource) {
    bregexp::TBRegExp re;
    const fs::path dir = fs::temp_directory_path() / ("brakel-self-" + std::to_string(getpid()));
    fs::create_directories(dir);
    platform::WriteFileAtomic(dir / "autoexec.bas", "print 1\r\n");
    EXPECT_THROW(ConvertStructuredBasicFile({}, dir / "autoexec.bas", dir / "autoexec.bas", re), std::runtime_error);
    EXPECT_EQ(*platform::ReadFileBytes(dir / "autoexec.bas"), "print 1\r\n");
    fs::remove_all(dir);
}

TEST(BasicConverterTest, KeywordsNeverStartOnATrailByte) {
    // 0x8362 0x8367 hold trail bytes "b" and "g"; no keyword may be seen across them.
    const std::string source = "print \"\x83\x62" "egin\"\n";
    EXPECT_EQ(Convert(source), "1 " + source.substr(0, source.size() - 1) + "\r\n");
}

}  // namespace
}  // namespace brakel
