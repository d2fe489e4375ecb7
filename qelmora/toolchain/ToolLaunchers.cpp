/*
 * Turns menu choices into argument lists and starts them as separate programs. Each launcher
 * builds its list from the settings or the editor's folder and passes it to Start, the one place
 * that calls the host and reports a failed start. Nothing here waits for a program to end.
 */
#include "ToolLaunchers.h"

#include "EmulatorCommands.h"
#include "RunCommand.h"

#include <filesystem>

namespace qelmora {

namespace {

// The editor's folder is the working directory of the started program. Callers get no result, so
// nothing that depends on a successful start may follow this call.
void Start(EditorContext& ctx, CommandHost& host, const std::vector<std::string>& argv) {
    std::string error;
    if (!host.startWindowed(argv, ctx.appDir(), &error)) ctx.prompts().error(error, "Failed to execute");
}

// The folder is joined without a separator, so appDir must end in "/". With "/q/", "pixmoorx", tag
// "1" and a "ccz80++" source the list is "/q/yarvel/yarvel", "/q/pixmoorx/bmp", "1", "2".
std::vector<std::string> DataGenerator(const std::string& appDir, const char* editorFolder, const char* tag,
                                       const std::string& currentPath) {
    const bool ccz80 = ExtensionOf(currentPath).starts_with("ccz80");
    return {appDir + "yarvel/yarvel", appDir + editorFolder + "/bmp", tag, ccz80 ? "2" : "1"};
}

}  // namespace

void StartMsxEmulator(EditorContext& ctx, CommandHost& host) {
    const platform::SettingsList& s = ctx.settings();
    // Any EmuKind other than "1", a missing one included, counts as not openMSX.
    const brakel::Emulator emulator{s.value("MSXEmulator"), s.value("EmuKind") == "1", s.value("Machine")};
    Start(ctx, host, brakel::EmulatorAlone(emulator));
}

void StartDiskManager(EditorContext& ctx, CommandHost& host) {
    Start(ctx, host, brakel::DiskToolFromMenu(ctx.settings().value("DiskExplorer"), ctx.appDir() + "brakel/brakel.dsk"));
}

std::vector<std::string> ToolCommand(Tool tool, const std::string& appDir, const std::string& currentPath) {
    switch (tool) {
    case Tool::SpriteEditor: return {appDir + "pixmoorx/pixmoor", "16"};
    case Tool::CharacterEditor: return {appDir + "pixmoorx/pixmoor", "8"};
    case Tool::GraphicEditor: return {appDir + "pixmoor/quelpix"};
    case Tool::PaletteManager: return {appDir + "palette/palette"};
    case Tool::SoundEditor: return {appDir + "mgsc/murwen"};
    case Tool::SpriteDataGenerator: return DataGenerator(appDir, "pixmoorx", "1", currentPath);
    case Tool::CharacterDataGenerator: return DataGenerator(appDir, "pixmoorx", "2", currentPath);
    case Tool::GraphicDataGenerator: return DataGenerator(appDir, "pixmoor", "3", currentPath);
    case Tool::ScreenEditor: return {appDir + "tessary/tessary"};
    case Tool::BinToSrc: return {appDir + "felnor/felnor"};
    case Tool::HexToBitbusterHex: return {appDir + "yarvel/dunmark"};
    case Tool::BinaryConcat: return {appDir + "felnor/sarlock"};
    }
    // Reached only by a value outside the enum; a new Tool needs its own case above.
    return {};
}

void StartTool(EditorContext& ctx, CommandHost& host, Tool tool) {
    Start(ctx, host, ToolCommand(tool, ctx.appDir(), ctx.currentPath()));
}

void OpenFileManager(EditorContext& ctx, CommandHost& host, const platform::WindowRegistry& registry) {
    if (auto window = registry.FindWindow("TFrmFile", "dorvane")) {
        // A window that is found but cannot be raised is reported, and no second file manager is
        // started.
        if (!registry.BringToFront(*window)) ctx.prompts().error("The file manager does not answer", "Failed to execute");
        return;
    }
    Start(ctx, host, {ctx.appDir() + "dorvane/dorvane", ctx.appDir() + "projects"});
}

std::string HelpPagePath(HelpPage page, const std::string& appDir) {
    switch (page) {
    case HelpPage::Help: return appDir + "doc/readme.html";
    case HelpPage::ClassReference: return appDir + "doc/classes/index.html";
    case HelpPage::MmlReference: return appDir + "doc/mml/index.html";
    }
    return {};
}

void OpenHelpPage(EditorContext& ctx, CommandHost& host, HelpPage page) {
    const std::string path = HelpPagePath(page, ctx.appDir());
    std::error_code ec;
    // Checked beforehand because xdg-open itself would start even for a missing page, leaving
    // Start nothing to report. The error_code form returns false instead of throwing when the path
    // cannot be examined.
    if (!std::filesystem::is_regular_file(path, ec)) {
        ctx.prompts().message("This help page is not installed: " + path, "Help");
        return;
    }
    Start(ctx, host, {"xdg-open", path});
}

// __DATE__ is the day this source file was compiled.
std::string VersionText() { return std::string("MSX suite ") + SUITE_VERSION + ", built " + __DATE__; }

}  // namespace qelmora
