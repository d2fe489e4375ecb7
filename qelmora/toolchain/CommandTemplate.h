// Command templates: a command line kept in the settings (`Ext` + extension,
// `CmdCtrlF1`..`CmdCtrlF5`) with placeholders, expanded for one file and run.
//
//   "%f" the file   "%a" the "cmdarg=" text   "%s" the editor's selection
//   "%d" the file's folder with its trailing "/"   "%b" `dirDB`   "%B" `dirAGK`
//   "%g" removed; it makes the command a windowed program, started and forgotten
//
// The template is split into arguments first and the placeholders are replaced inside
// them in one pass, so a file name holding blanks, quotes, ";" or "%g" stays one
// argument and is never expanded again. "%a" standing as a whole argument is a list:
// its value is split by the same rule. A placeholder standing alone whose value is
// empty leaves no argument. Placeholders are case-sensitive ("%b" and "%B" differ).
//
// A console command runs in the editor's folder when the file's path contains ".ccz80"
// (the compilers and the build batch expect that), otherwise in the file's folder.
#pragma once

#include "CommandHost.h"
#include "EditorContext.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelmora {

struct TemplateValues {
    std::string file;
    std::string args;       // "%a", a list of arguments
    std::optional<std::vector<std::string>> argList;  // "%a" as its arguments, when given
    std::string selection;  // UTF-8, as it goes on a command line
    std::string dirDB;
    std::string dirAGK;
};

struct ExpandedCommand {
    std::vector<std::string> argv;
    bool windowed = false;
    std::string workDir;
};

ExpandedCommand ExpandRunTemplate(std::string_view templ, const TemplateValues& values,
                                  const std::string& appDir);

// Expands the template for file with the editor's selection and settings, then starts
// it windowed or runs it in the console (returning when it has ended). False when
// nothing ran to its end: an empty command, a failed start (reported), or a console
// run that was refused or cut short by the editor's close.
bool RunCommandTemplate(EditorContext& ctx, CommandHost& host, std::string_view templ,
                        const std::string& file, const std::string& args, bool sqlMode = false);
// The same with "%a" given as its arguments, each passed whole whatever it holds.
bool RunCommandTemplate(EditorContext& ctx, CommandHost& host, std::string_view templ,
                        const std::string& file, const std::vector<std::string>& argList, bool sqlMode);

// The folder part of a path with its trailing "/"; "" when the path has none.
std::string FolderWithSlash(const std::string& path);

// Size of a file in bytes; 0 when it is missing or unreadable.
std::uintmax_t FileSizeOf(const std::string& path);

}  // namespace qelmora
