// View > "MSX emulator" (Ctrl+E) and View > "Disk manager" (Ctrl+D): the outside
// emulator and disk-image tool started on their own, fire-and-forget, from the editor's
// folder. Their command lines come from Brakel's EmulatorCommands.
//
// The emulator kind is the `EmuKind` setting that the MSX settings dialog stored, not
// a fresh look at the path: openMSX ("1") gets the `Machine` options. The disk tool
// opens the launcher's disk image "brakel/brakel.dsk" in the editor's folder.
//
// A start that fails (no program set, program not found) is shown in a message box
// with the caption "Failed to execute" rather than passing unnoticed.
#pragma once

#include "CommandHost.h"
#include "EditorContext.h"

namespace qelmora {

void StartMsxEmulator(EditorContext& ctx, CommandHost& host);
void StartDiskManager(EditorContext& ctx, CommandHost& host);

}  // namespace qelmora
