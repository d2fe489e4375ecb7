// The editor as the hub of the suite: the Tools and Help menus, View > "MSX emulator"
// (Ctrl+E) and View > "Disk manager" (Ctrl+D), and the top button "Open" start the
// suite's other programs, the sibling tools, the outside emulator and disk-image tool,
// and the help pages, fire-and-forget, from the editor's folder.
//
// The emulator kind is the `EmuKind` setting that the MSX settings dialog stored, not
// a fresh look at the path: openMSX ("1") gets the `Machine` options. The disk tool
// opens the launcher's disk image "brakel/brakel.dsk" in the editor's folder.
//
// The suite's programs are at their places in the suite tree ("pixmoor/quelpix",
// "tessary/tessary", "dorvane/dorvane"); the sibling tools ("pixmoorx/pixmoor",
// "palette/palette", "mgsc/murwen", "yarvel/yarvel", "yarvel/dunmark",
// "felnor/felnor", "felnor/sarlock") are not part of it and are started where they
// would be. A start that fails (not found, not a program) is shown with the caption
// "Failed to execute"; a help page that is missing is named.
//
//   StartTool(ctx, host, Tool::ScreenEditor);   // appDir + "tessary/tessary"
#pragma once

#include "CommandHost.h"
#include "EditorContext.h"
#include "WindowRegistry.h"

#include <string>
#include <vector>

namespace qelmora {

void StartMsxEmulator(EditorContext& ctx, CommandHost& host);
void StartDiskManager(EditorContext& ctx, CommandHost& host);

enum class Tool {
    SpriteEditor,
    CharacterEditor,
    GraphicEditor,
    PaletteManager,
    SoundEditor,
    SpriteDataGenerator,
    CharacterDataGenerator,
    GraphicDataGenerator,
    ScreenEditor,
    BinToSrc,
    HexToBitbusterHex,
    BinaryConcat,
};

// The tool's command line; currentPath picks the data generators' output kind
// ("2" for ccz80 and ccz80++ sources, else "1").
std::vector<std::string> ToolCommand(Tool tool, const std::string& appDir, const std::string& currentPath);
void StartTool(EditorContext& ctx, CommandHost& host, Tool tool);

// The top button "Open": the running file manager (found by its registered window) is
// brought to the front; otherwise it is started on the editor's "projects" folder.
void OpenFileManager(EditorContext& ctx, CommandHost& host, const platform::WindowRegistry& registry);

enum class HelpPage { Help, ClassReference, MmlReference };
// The page under appDir + "doc/", opened with the desktop's program for it.
std::string HelpPagePath(HelpPage page, const std::string& appDir);
void OpenHelpPage(EditorContext& ctx, CommandHost& host, HelpPage page);
// Help > Version: the suite's version and build date.
std::string VersionText();

}  // namespace qelmora
