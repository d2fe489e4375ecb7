// The build part's commands on the current document: Run (F9, the top "Run" button,
// Alt+F9), View > Set target and the user commands View > 1..5.
//
// Run picks the road by the file's extension: ccz80 and ccz80++ sources write the
// build batch "brakel.bat" (and for BIN output the BASIC loader "brakel/autoexec.bas")
// and run the compiler in the console; ".mus" compiles with Calvoro and hands a
// non-empty ".MGS" file to Brakel; ".g"/".g2" go to the translators (with "maing=" the
// current file's project is made first); every other extension runs its `Ext` template.
//
// Unlike the program this replaces, a Run while the console is busy is refused before
// any file is written, old outputs are removed before a build so a failed compile
// never launches an old program (a file of the user's own under such a name only when
// the user says so, OldOutputs.h), and the target ("maing=" or Set target) is resolved
// first so the batch, the loader and the compile name the same file.
#pragma once

#include "CommandHost.h"
#include "EditorContext.h"

#include <string>

namespace qelmora {

class RunCommand {
public:
    RunCommand(EditorContext& ctx, CommandHost& host) : m_ctx(ctx), m_host(host) {}

    void run();
    void setTarget();
    // n from 1 to 5: runs the template under `CmdCtrlF` + n.
    void userCommand(int n);

    const std::string& targetFile() const { return m_targetFile; }
    // Whether the last ccz80 build's loader started the sound system.
    bool lastBuildUsedMusic() const { return m_lastMusic; }

private:
    std::string directive(const char* key) const;
    std::string cmdarg() const;
    void runCcz80Family(const std::string& ext, const std::string& path);
    // False when the template did not run to its end.
    bool runGeneral(const std::string& ext, std::string path);
    void runMusic(const std::string& path);

    EditorContext& m_ctx;
    CommandHost& m_host;
    std::string m_targetFile;
    bool m_lastMusic = false;
};

// Commands that write build files or start a tool check this first: while a captured
// run is going on, "running..." is shown and true returned, before anything is saved
// or written.
bool RefuseWhenBusy(EditorContext& ctx, CommandHost& host);

// A ccz80 or ccz80++ build needs its compiler: an empty `Ccz80` / `Ccz80p` setting is
// refused with the place to fill it in (std::runtime_error).
void RequireCompiler(const platform::SettingsList& settings, bool ccz80pp);

// Runs the build batch "brakel.bat" of the editor's folder in the console, with the
// suite's batch runner, as the ccz80 compiler runs it as its post-build step.
bool RunBuildBatch(EditorContext& ctx, CommandHost& host);

// "game.ccz80++" -> "ccz80++"; "" for a name without a dot.
std::string ExtensionOf(const std::string& path);

// Removes an old output; false when the file is still there afterwards.
bool RemoveIfPresent(const std::string& path);

// The file that "maing=" names: value must be a file name in source's own folder.
// Throws std::runtime_error with a message otherwise.
std::string ResolveMainFile(const std::string& source, const std::string& value);

}  // namespace qelmora
