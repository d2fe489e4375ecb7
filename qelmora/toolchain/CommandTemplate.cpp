#include "CommandTemplate.h"

#include "CommandLine.h"
#include "SjisLossless.h"

#include <filesystem>

namespace qelmora {

std::string FolderWithSlash(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

ExpandedCommand ExpandRunTemplate(std::string_view templ, const TemplateValues& values,
                                  const std::string& appDir) {
    ExpandedCommand cmd;
    // "%g" is a marker of the template itself; a value holding it stays plain text.
    for (const auto& arg : platform::SplitCommandLine(templ))
        if (arg.find("%g") != std::string::npos) cmd.windowed = true;
    cmd.argv = platform::ExpandCommandTemplate(templ, {
                                                          {"%f", values.file},
                                                          {"%a", values.args, true, values.argList},
                                                          {"%s", values.selection},
                                                          {"%d", FolderWithSlash(values.file)},
                                                          {"%b", values.dirDB},
                                                          {"%B", values.dirAGK},
                                                          {"%g", ""},
                                                      });
    if (values.file.find(".ccz80") != std::string::npos)
        cmd.workDir = appDir;
    else
        cmd.workDir = FolderWithSlash(values.file);
    return cmd;
}

namespace {

bool RunExpanded(EditorContext& ctx, CommandHost& host, std::string_view templ, TemplateValues values, bool sqlMode) {
    values.selection = encoding::SjisToUtf8Lossless(ctx.selectedText());
    values.dirDB = ctx.settings().value("dirDB");
    values.dirAGK = ctx.settings().value("dirAGK");
    ExpandedCommand cmd = ExpandRunTemplate(templ, values, ctx.appDir());
    if (cmd.argv.empty()) return false;
    if (cmd.windowed) {
        std::string error;
        if (host.startWindowed(cmd.argv, cmd.workDir, &error)) return true;
        ctx.prompts().error(error, "Failed to execute");
        return false;
    }
    return host.runInConsole(cmd.argv, cmd.workDir, sqlMode);
}

}  // namespace

bool RunCommandTemplate(EditorContext& ctx, CommandHost& host, std::string_view templ,
                        const std::string& file, const std::string& args, bool sqlMode) {
    TemplateValues values;
    values.file = file;
    values.args = args;
    return RunExpanded(ctx, host, templ, std::move(values), sqlMode);
}

bool RunCommandTemplate(EditorContext& ctx, CommandHost& host, std::string_view templ,
                        const std::string& file, const std::vector<std::string>& argList, bool sqlMode) {
    TemplateValues values;
    values.file = file;
    // Inside a longer argument ("-x%a") the list can only be its words.
    for (const auto& a : argList) values.args += (values.args.empty() ? "" : " ") + a;
    values.argList = argList;
    return RunExpanded(ctx, host, templ, std::move(values), sqlMode);
}

std::uintmax_t FileSizeOf(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return 0;
    auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : size;
}

}  // namespace qelmora
