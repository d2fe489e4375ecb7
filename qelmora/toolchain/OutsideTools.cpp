#include "OutsideTools.h"

#include "CommandLine.h"
#include "TextUtil.h"

#include <filesystem>

namespace qelmora {

namespace {

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string FileNameOf(const std::string& path) {
    size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

std::vector<std::string> ProgramArguments(const std::string& setting) {
    std::error_code ec;
    if (!setting.empty() && std::filesystem::is_regular_file(setting, ec)) return {setting};
    return platform::SplitCommandLine(setting);
}

std::string ProgramInTemplate(const std::string& setting) {
    std::error_code ec;
    if (setting.empty() || std::filesystem::is_regular_file(setting, ec)) return platform::QuoteArgument(setting);
    return setting;
}

bool IsOpenMsx(const std::string& emulator) {
    // Only file names count: blueMSX kept in a folder named "openmsx" is blueMSX.
    for (const auto& a : ProgramArguments(emulator))
        if (platform::ToLowerAscii(FileNameOf(a)).find("openmsx") != std::string::npos) return true;
    return false;
}

bool IsDiskMgr(const std::string& diskTool) {
    return platform::ToLowerAscii(diskTool).find("diskmgr") != std::string::npos;
}

std::vector<std::string> EmulatorWithDisk(const std::string& emulator, const std::string& options,
                                          const std::string& disk) {
    if (IsOpenMsx(emulator))
        return Concat(Concat(ProgramArguments(emulator), platform::SplitCommandLine(options)), {"-diska", disk});
    return Concat(ProgramArguments(emulator), {"/diskA", disk});
}

std::vector<std::string> EmulatorWithRom(const std::string& emulator, const std::string& options,
                                         const std::string& rom) {
    if (IsOpenMsx(emulator))
        return Concat(Concat(ProgramArguments(emulator), platform::SplitCommandLine(options)), {"-carta", rom});
    return Concat(ProgramArguments(emulator), {"/rom1", rom});
}

std::vector<std::string> EmulatorAlone(const std::string& emulator, const std::string& machine) {
    if (IsOpenMsx(emulator)) return Concat(ProgramArguments(emulator), platform::SplitCommandLine(machine));
    return ProgramArguments(emulator);
}

std::vector<std::string> DiskToolOpen(const std::string& diskTool, const std::string& image) {
    auto argv = Concat(ProgramArguments(diskTool), {image});
    if (diskTool.find("editdisk") != std::string::npos) argv.push_back("/S");
    return argv;
}

std::vector<std::string> DiskMgrAdd(const std::string& diskTool, const std::string& image,
                                    const std::string& file) {
    return Concat(ProgramArguments(diskTool), {"-A", "-F", "-C", image, file});
}

const char* AssemblerOutputOption(bool ccz80pp) { return ccz80pp ? "/out=assembler" : "/asm"; }

}  // namespace qelmora
