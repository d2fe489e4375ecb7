/*
 * Turns the user's settings into argument lists for the emulators and disk tools. ProgramArguments
 * decides whether a setting is one path or a command line, and the builders append their own
 * switches and files to its words. The openMsx flag of Emulator selects both the switch names and
 * whether the extra options are used. Nothing is started here.
 */
#include "EmulatorCommands.h"

#include <system_error>

#include "CommandLine.h"
#include "TextUtil.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>

namespace brakel {

namespace {

bool NamesExistingFile(const std::string& setting) {
    std::error_code ec;
    return !setting.empty() && std::filesystem::is_regular_file(setting, ec);
}

// Settings may come from Windows-style paths, so both separators end a folder.
std::string FileNameOf(const std::string& path) {
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::vector<std::string> With(std::vector<std::string> argv, const std::vector<std::string>& more) {
    argv.insert(argv.end(), more.begin(), more.end());
    return argv;
}

std::vector<std::string> WithOptions(const Emulator& emulator) {
    auto argv = ProgramArguments(emulator.program);
    // The options apply to openMSX only; for another emulator they are ignored.
    return emulator.openMsx ? With(std::move(argv), platform::SplitCommandLine(emulator.options)) : argv;
}

// One part of an 8.3 name; see ShortName.
std::string DosPart(const std::string& text, size_t max) {
    static const std::string kAllowed = "!#$%&'()-@^_`{}~";
    std::string out;
    for (unsigned char c : text) {
        // The limit counts characters kept, not read, so with a limit of 8 "my long name" becomes
        // MYLONGNA.
        if (out.size() == max) break;
        if (c >= 0x80 || c == ' ') continue;  // every byte of a UTF-8 sequence is >= 0x80
        if (std::isalnum(c) || kAllowed.find(char(c)) != std::string::npos)
            out += char(std::toupper(c));
        else
            out += '_';
    }
    return out;
}

}  // namespace

// Names are cut without a number to tell them apart: long_file_1.bas and long_file_2.bas both give
// LONG_FIL.BAS. A dot inside the stem becomes an underscore, so a.b.bin gives A_B.BIN.
std::string ShortName(const std::filesystem::path& file) {
    const std::filesystem::path name = file.filename();
    const std::string stem = DosPart(name.stem().string(), 8);
    if (std::none_of(stem.begin(), stem.end(), [](unsigned char c) { return std::isalnum(c); }))
        throw std::runtime_error("\"" + name.string() +
                                 "\" has no MSX name: MSX file names are 8.3 in ASCII, and this name holds no "
                                 "ASCII letter or digit before its extension. Rename the file.");
    // The extension comes with its dot, which substr drops; for "game." nothing remains and the
    // name gets no dot.
    const std::string ext = name.has_extension() ? DosPart(name.extension().string().substr(1), 3) : "";
    return ext.empty() ? stem : stem + "." + ext;
}

std::vector<std::string> ProgramArguments(const std::string& setting) {
    // Tested before splitting, so the path of an existing file stays one argument even with blanks
    // in it.
    if (NamesExistingFile(setting)) return {setting};
    auto argv = platform::SplitCommandLine(setting);
    // Callers can rely on at least one word; an empty setting gives one empty program name.
    if (argv.empty()) argv.emplace_back();
    return argv;
}

std::string ProgramInTemplate(const std::string& setting) {
    // A path, or a setting without words, is quoted so that it stays one word in the template; a
    // command line goes in as it is, to be split there.
    if (NamesExistingFile(setting) || platform::SplitCommandLine(setting).empty())
        return platform::QuoteArgument(setting);
    return setting;
}

bool IsOpenMsx(const std::string& emulator) {
    // Every word is tested, so a wrapper before the program does no harm, but only by its file
    // name: a folder called openmsx does not count.
    for (const auto& word : ProgramArguments(emulator))
        if (platform::ToLowerAscii(FileNameOf(word)).find("openmsx") != std::string::npos) return true;
    return false;
}

bool IsDiskMgr(const std::string& diskTool) {
    // Unlike IsOpenMsx, this searches the whole setting, folders included.
    return platform::ToLowerAscii(diskTool).find("diskmgr") != std::string::npos;
}

std::vector<std::string> EmulatorWithDisk(const Emulator& emulator, const std::string& disk) {
    return With(WithOptions(emulator), {emulator.openMsx ? "-diska" : "/diskA", disk});
}

std::vector<std::string> EmulatorWithRom(const Emulator& emulator, const std::string& rom) {
    return With(WithOptions(emulator), {emulator.openMsx ? "-carta" : "/rom1", rom});
}

std::vector<std::string> EmulatorAlone(const Emulator& emulator) { return WithOptions(emulator); }

std::vector<std::string> DiskExplorerOnImage(const std::string& diskTool, const std::string& image) {
    return With(ProgramArguments(diskTool), {image, "/S"});
}

std::vector<std::string> DiskToolFromMenu(const std::string& diskTool, const std::string& image) {
    auto argv = With(ProgramArguments(diskTool), {image});
    // Only a setting that contains "editdisk" in lower case gets the switch; other tools receive
    // just the image.
    if (diskTool.find("editdisk") != std::string::npos) argv.push_back("/S");
    return argv;
}

std::string DiskExplorerCaption(const std::filesystem::path& image) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(image, ec);
    // Normalizing works on the text alone, so /a/../b.dsk becomes /b.dsk without following links.
    // If no absolute path can be made, the given one is used.
    return (ec ? image : absolute).lexically_normal().string() + " - DiskExplorer";
}

std::vector<std::string> DiskMgrAdd(const std::string& diskTool, const std::string& image,
                                    const std::string& file) {
    return With(ProgramArguments(diskTool), {"-A", "-F", "-C", image, file});
}

}  // namespace brakel
