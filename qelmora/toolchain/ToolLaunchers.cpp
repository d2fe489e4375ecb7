#include "ToolLaunchers.h"

#include "EmulatorCommands.h"

namespace qelmora {

namespace {

void Start(EditorContext& ctx, CommandHost& host, const std::vector<std::string>& argv) {
    std::string error;
    if (!host.startWindowed(argv, ctx.appDir(), &error)) ctx.prompts().message(error, "Failed to execute");
}

}  // namespace

void StartMsxEmulator(EditorContext& ctx, CommandHost& host) {
    const platform::SettingsList& s = ctx.settings();
    const brakel::Emulator emulator{s.value("MSXEmulator"), s.value("EmuKind") == "1", s.value("Machine")};
    Start(ctx, host, brakel::EmulatorAlone(emulator));
}

void StartDiskManager(EditorContext& ctx, CommandHost& host) {
    Start(ctx, host, brakel::DiskToolFromMenu(ctx.settings().value("DiskExplorer"), ctx.appDir() + "brakel/brakel.dsk"));
}

}  // namespace qelmora
