// View > "View source" (Alt+F5, the top "Src" button): what the tool chain makes of the
// current document, shown instead of run.
//
//   ccz80, ccz80++  the compiler's assembler output, shown by the launcher ("view=1")
//                   through the build batch; ccz80++ runs the batch itself with runbat
//   bas             the numbered MSX BASIC program, shown by the launcher
//   g, g2           the translator's last output (DarkBASIC Pro's full source dump in
//                   `dirDB`, or "main.agc" beside the source) in a tab
//   mus             stops the song View source played; otherwise compiles the song
//                   and plays it with the `MgsPlayer` program
//
// Unlike the program this replaces: it is refused while the console is busy, before
// the batch is written; old outputs (".asm", ".MGS") are removed before the compile,
// so a failed compile never shows or plays an old one (a file of the user's own under
// such a name only when the user says so, OldOutputs.h); an open dump tab is read again
// from disk instead of a second tab for the same file; every road ends in something
// visible (a missing setting, dump or player is said).
#pragma once

#include "CommandHost.h"
#include "EditorContext.h"
#include "MgsPlayer.h"

#include <string>

namespace qelmora {

class ViewSource {
public:
    ViewSource(EditorContext& ctx, CommandHost& host, ProgramWindows& windows)
        : m_ctx(ctx), m_host(host), m_player(windows) {}

    void run();

private:
    void viewCcz80Family(const std::string& path, bool pp);
    void viewBasic(const std::string& path);
    void openOutput(const std::string& file);
    void viewMusic(const std::string& path);

    EditorContext& m_ctx;
    CommandHost& m_host;
    MgsPlayer m_player;
};

}  // namespace qelmora
