#include "BuildBatch.h"

#include "CommandLine.h"
#include "CommandTemplate.h"
#include "TextUtil.h"

#include <stdexcept>

namespace qelmora {

namespace {

void RefuseQuote(const std::string& piece) {
    if (piece.find('"') != std::string::npos)
        throw std::runtime_error("This value holds a double quote and cannot be written into brakel.bat: " + piece);
}

// "key=value" enclosed in double quotes, as the launcher's lines write file values.
std::string Quoted(const std::string& piece) {
    RefuseQuote(piece);
    return "\"" + piece + "\"";
}

// A piece written bare; quoted only when blanks would split it.
std::string Bare(const std::string& piece) {
    RefuseQuote(piece);
    return platform::QuoteArgument(piece);
}

std::string Join(const std::vector<std::string>& pieces) {
    std::string line;
    for (const auto& p : pieces) line += (line.empty() ? "" : " ") + p;
    return line;
}

bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
    return platform::ToLowerAscii(text.substr(0, prefix.size())) == prefix;
}

std::string SecondCompile(const MsxBuild& b, const std::string& source, const std::string& templ) {
    std::vector<std::string> kept;
    for (auto& arg : platform::SplitCommandLine(templ)) {
        if (StartsWithNoCase(arg, "/post=")) continue;
        if (b.output == OutputKind::Com && StartsWithNoCase(arg, "/org=#")) arg = arg.substr(0, 6) + "100";
        kept.push_back(arg);
    }
    // Only the file and its folder are filled in; the rest stays as written.
    std::vector<std::string> argv;
    for (const auto& arg : kept) {
        auto expanded = platform::ExpandCommandTemplate(
            platform::QuoteArgument(arg),
            {{"%f", WithExtension(source, ".tmp")}, {"%d", FolderWithSlash(source)}});
        argv.insert(argv.end(), expanded.begin(), expanded.end());
    }
    std::vector<std::string> pieces;
    for (const auto& a : argv) pieces.push_back(Bare(a));
    return Join(pieces);
}

}  // namespace

MsxBuild MsxBuild::FromSettings(const platform::SettingsList& s) {
    MsxBuild b;
    std::string kind = s.value("ExportRom");
    b.output = kind == "1" ? OutputKind::Rom : kind == "2" ? OutputKind::Com : OutputKind::Bin;
    b.openMsx = s.value("EmuKind") == "1";
    b.emulator = s.value("MSXEmulator");
    b.machine = s.value("Machine");
    b.diskTool = s.value("DiskExplorer");
    if (b.diskTool.empty()) b.diskTool = "none";
    b.dirAsDisk = s.value("DirAsDisk");
    b.org = s.value("Ccz80Org");
    b.data = s.value("Ccz80Data");
    b.romSize = s.value("RomSize");
    b.genBas = s.value("Ccz80GenBas");
    b.loader = s.value("Ccz80Loader");
    b.dragDsk = s.value("DragDsk");
    return b;
}

std::string WithExtension(const std::string& path, const std::string& ext) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ext;
    return path.substr(0, dot) + ext;
}

std::vector<std::string> BuildBatchLines(const MsxBuild& b, const std::string& brakelPath, const std::string& source,
                                         bool ccz80pp, const std::string& templ) {
    std::vector<std::string> lines;
    if (ccz80pp) lines.push_back("@echo off");
    const std::string brakel = Quoted(brakelPath);
    const std::string rom = b.output == OutputKind::Rom ? "rom=1" : "rom=2";
    if (b.output != OutputKind::Bin) {
        lines.push_back(Join({brakel, Quoted("infile=" + WithExtension(source, ".asm")), rom,
                              ccz80pp ? "rommode=1" : "rommode=0", Bare("data=" + b.data)}));
        lines.push_back(SecondCompile(b, source, templ));
    }
    std::vector<std::string> last = {brakel, Quoted("infile=" + WithExtension(source, ".bin"))};
    auto add = [&](std::initializer_list<std::string> pieces) { last.insert(last.end(), pieces); };
    const std::string emu = Quoted("msxemu=" + b.emulator);
    const std::string option = "option=" + Quoted(b.machine);
    if (b.openMsx) {
        switch (b.output) {
        case OutputKind::Com:
            add({emu, option, rom, Bare("romsize=" + b.romSize), Quoted("outdir=" + b.dirAsDisk)});
            break;
        case OutputKind::Rom: add({emu, option, rom, Bare("romsize=" + b.romSize)}); break;
        case OutputKind::Bin:
            add({Quoted("outdir=" + b.dirAsDisk), emu, Bare("org=" + b.org), Bare("bloader=" + b.genBas), option});
            break;
        }
    } else {
        switch (b.output) {
        case OutputKind::Com:
            add({emu, rom, Bare("romsize=" + b.romSize), Quoted("editdisk=" + b.diskTool)});
            break;
        case OutputKind::Rom: add({emu, rom, Bare("romsize=" + b.romSize)}); break;
        case OutputKind::Bin:
            add({Quoted("editdisk=" + b.diskTool), emu, Bare("org=" + b.org), Bare("bloader=" + b.genBas),
                 Bare("dragdsk=" + b.dragDsk)});
            break;
        }
    }
    lines.push_back(Join(last));
    return lines;
}

std::string ViewerBatchLine(const std::string& brakelPath, const std::string& asmFile) {
    return Join({Quoted(brakelPath), Quoted("infile=" + asmFile), "view=1"});
}

std::string BatchText(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    return text;
}

std::string LoaderLine(const std::string& loaderTemplate, const std::string& msxName, bool music) {
    std::string line = "1 " + loaderTemplate;
    platform::ReplaceAll(line, "%f", msxName);
    platform::ReplaceAll(line, "%a1", music ? "bload\"DISKINST.BIN\",r:_syson" : "");
    platform::ReplaceAll(line, "%a2", music ? "_sysoff" : "");
    for (size_t at = line.find("::"); at != std::string::npos; at = line.find("::")) line.erase(at, 1);
    return line;
}

}  // namespace qelmora
