/*
 * Sorts the assembler lines in one pass into code, variables and the "_p0" block, then puts them
 * together in the syntax of the chosen form. The tests are plain substring matches, and several
 * end the handling of a line, so their order decides what happens to a line that fits more than
 * one. RewriteAsmFile adds the reading and writing around this.
 */
#include "AsmRewriter.h"

#include "AtomicFile.h"
#include "BasicConverter.h"


namespace brakel {

namespace {

bool Contains(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }
bool StartsWith(const std::string& s, char c) { return !s.empty() && s[0] == c; }

// One or more blanks, then ";": an indented comment (a ";" in the first column is code).
bool IsIndentedComment(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return i > 0 && i < s.size() && s[i] == ';';
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// "defs <digits>" anywhere, "defb 0"/"defw 0" at the end; form 1 also with a blank after.
bool IsVariableDefinition(const std::string& s, int romMode) {
    // "defs 10" counts and "defs n" does not; the search goes on behind a miss, as a later "defs "
    // in the line may still fit.
    for (size_t p = s.find("defs "); p != std::string::npos; p = s.find("defs ", p + 1))
        if (p + 5 < s.size() && s[p + 5] >= '0' && s[p + 5] <= '9') return true;
    if (EndsWith(s, "defb 0") || EndsWith(s, "defw 0")) return true;
    return romMode == 1 && (Contains(s, "defb 0 ") || Contains(s, "defw 0 "));
}

// The search resumes behind the inserted text, so a replacement that contains from is not replaced
// again. from must not be empty, or the loop would not end.
void ReplaceAllText(std::string& s, const std::string& from, const std::string& to) {
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
}

}  // namespace

std::string RewriteAsm(const std::vector<std::string>& lines, AsmKind kind, int romMode, const std::string& data) {
    const bool rom = kind == AsmKind::Rom;
    std::vector<std::string> out, vars, p0;
    if (romMode == 1) out = {"class MainClass{", "static void main(){", "asm{", rom ? "org #0000" : "org #100"};
    bool inP0 = false, inRand = false;
    std::string prev;
    bool appended = false;  // whether the last line of out is one this loop appended

    for (std::string line : lines) {
        if (line.empty() || IsIndentedComment(line) || (!rom && Contains(line, "org "))) continue;
        if (StartsWith(line, '_') && Contains(line, "_p0")) {
            inP0 = true;
            p0.push_back(line);
            continue;
        }
        if (inP0) {
            // The block runs up to the next line that starts with "_"; that line is not part of it
            // and goes through the tests below.
            if (!StartsWith(line, '_')) {
                p0.push_back(line);
                continue;
            }
            inP0 = false;
        }
        if (Contains(line, "__begin_program:")) {
            if (rom) {
                for (const char* h : {"defb 65", "defb 66", "defw _main1"}) out.emplace_back(h);
                for (int i = 0; i < 5; ++i) out.emplace_back("defw 0");
                appended = false;
            }
            line = "_main1:";
        }
        if (Contains(line, "__end_program:")) continue;
        if (Contains(line, "__satbl:")) {
            vars.emplace_back("__satbl:defb 0,0,0,0");
            continue;
        }
        if (Contains(line, "__satblad:")) {
            vars.emplace_back("__satblad: defw #1E00");
            continue;
        }
        if (Contains(line, "_rand:")) {
            inRand = true;
            vars.emplace_back("_seed: defw 0");
        }
        if (IsVariableDefinition(line, romMode)) {
            // The label line before a definition moves with it. Only a line this loop
            // appended is taken back: never the class opening or the cartridge header.
            if (appended) {
                vars.push_back(prev);
                out.pop_back();
            }
            vars.push_back(line);
            // The emptied line is still appended below and becomes prev. For "_x:", "defs 2",
            // "defs 3" the second definition therefore takes back this blank line, not the code
            // before the label.
            line.clear();
        }
        // The seed is stored in _seed instead of at _rand+1, inside the routine; the load of de
        // below must read the same variable.
        if (romMode == 1)
            ReplaceAllText(line, "__rand+1", "_seed");
        else if (Contains(line, "ld   (_rand+1),hl"))
            line = "ld (_seed),hl";
        if (inRand) {
            if (Contains(line, "ld   de,0")) line = "ld de,(_seed)";
            if (Contains(line, "ret")) inRand = false;
        }
        // A bare quote would end the quoted string that form 0 puts around each line.
        ReplaceAllText(line, "\"", "\\x22");
        out.push_back(line);
        prev = line;
        appended = true;
    }

    // With data "c000" this gives "org #c000", and the variables appended next are placed from
    // there.
    if (rom) out.push_back("org #" + data);
    out.insert(out.end(), vars.begin(), vars.end());
    if (romMode == 0) {
        // Two lines a and b become asm{"a","b"}; on a single line.
        std::string one = "asm{";
        for (size_t i = 0; i < out.size(); ++i) one += (i ? ",\"" : "\"") + out[i] + "\"";
        return one + "};\r\n";
    }
    out.emplace_back("}}}");
    std::string block;
    for (const auto& l : p0) block += l + "\r\n";
    // Index 3 is the "org" line set at the start, still in place because the loop takes back only
    // its own lines. It is blanked without a "_p0" block; otherwise it carries the block, which
    // the MSX-DOS kind jumps over to reach _main1.
    if (p0.empty())
        out[3].clear();
    else
        out[3] = rom ? "org #0000\n" + block + "\n" : "org #100\njp _main1\n" + block + "\norg #4000\n";
    return JoinLines(out);
}

void RewriteAsmFile(const std::filesystem::path& sourcePath, const std::filesystem::path& outputPath, AsmKind kind,
                    int romMode, const std::string& data) {
    // The source is read and rewritten in full before the write begins, so a failed read leaves an
    // earlier output untouched.
    platform::WriteFileAtomic(outputPath, RewriteAsm(SplitLines(ReadSourceFile(sourcePath)), kind, romMode, data));
}

}  // namespace brakel
