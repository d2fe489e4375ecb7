// Launch templates: what opening a file or running a popup command starts.
//
// A template is split into arguments first (the suite's one command-line rule, no
// shell) and its variables are replaced inside each argument in one pass, so a file
// name with blanks, quotes, ";", "$(...)" or a leading "-" stays one argument and is
// never read as a command or expanded again. Variables:
//   %appdir  the program folder with "/"     %path   the current folder with "/"
//   %dir     the current folder without "/"  %name   first selected name up to its first dot
//   %file    the files, here instead of at the end (alone: one argument per file)
//   %nofiles %refresh %noquote %opendir %opendeskdir   flags; they expand to nothing
// "%noquote" has nothing left to do (arguments are never re-split) and is dropped.
//
// The first argument decides what the template is: a program when it is a real
// program (an executable ELF file or "#!" script, by a path holding "/" or a name found
// on PATH); a document when the template is one existing path, whatever its mode bits;
// anything else cannot be started.
//
//   PlanLaunch("%appdir../qelmora %file", {"/w/a b.bas"}, ctx)
//     -> Program {"/suite/dorvane/../qelmora", "/w/a b.bas"}
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace dorvane {

struct LaunchContext {
    std::string appDir;        // with trailing "/"
    std::string folder;        // current folder with trailing "/"; "" in the drive list
    std::string firstCaption;  // caption of the first selected row
    std::string desktopDir;    // with trailing "/"
};

struct LaunchPlan {
    enum Kind { Program, Document, Failed } kind = Failed;
    std::vector<std::string> argv;  // Program
    std::string cwd;                // Program: its own folder, else the current folder
    std::string document;           // Document: the path to open by association
    bool refresh = false;
    std::optional<std::string> openDirPath;
};

LaunchPlan PlanLaunch(const std::string& templ, const std::vector<std::string>& files, const LaunchContext& ctx);

// Whether the template names a program (its first argument, %appdir expanded).
bool IsProgramTemplate(const std::string& templ, const std::string& appDir);

// A real program (path with "/"), or one found on PATH under that name: its full path.
std::optional<std::string> ResolveProgram(const std::string& first);

}  // namespace dorvane
