#include "Projects.h"

#include "AtomicFile.h"
#include "BuildBatch.h"
#include "ConsoleText.h"
#include "TextUtil.h"

#include <filesystem>
#include <stdexcept>

namespace qelmora {

namespace {

namespace fs = std::filesystem;

std::string CrLfLines(const std::string& text) {
    std::string out;
    auto lines = SplitTextLines(text);
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

std::string ReadTemplate(const std::string& path) {
    auto text = platform::ReadFileBytes(path);
    if (!text) throw std::runtime_error("file not found: " + path);
    return *text;
}

// Written after the project: the template was read before anything was written, so a
// missing template leaves no project without its source.
std::string WriteStartingSource(const std::string& source, const char* ext, const std::string& text) {
    std::string target = WithExtension(source, ext);
    std::error_code ec;
    if (!fs::exists(target, ec)) platform::WriteFileAtomic(target, text);
    return target;
}

}  // namespace

std::optional<std::string> EnsureDbproProject(const std::string& appDir, const std::string& source, bool isNew) {
    const std::string project = WithExtension(source, ".dbpro");
    std::error_code ec;
    if (fs::exists(project, ec)) return std::nullopt;
    std::string text = ReadTemplate(appDir + "wendro/mvtemp.dbpro");
    const std::string start = isNew ? ReadTemplate(appDir + "wendro/mvtemp.g") : "";
    platform::ReplaceAll(text, "mvtemp", fs::path(project).stem().string());
    platform::WriteFileAtomic(project, CrLfLines(text));
    if (!isNew) return std::nullopt;
    return WriteStartingSource(source, ".g", start);
}

std::optional<std::string> EnsureAgkProject(const std::string& appDir, const std::string& source, bool isNew) {
    const std::string project = WithExtension(source, ".agk");
    std::error_code ec;
    if (fs::exists(project, ec)) return std::nullopt;
    const std::string start = isNew ? ReadTemplate(appDir + "wendro/mvtemp.g2") : "";
    platform::WriteFileAtomic(project, "[project]\r\ndescription=\r\n\r\n[projectfiles]\r\nFILE_0=main.agc;-1\r\n");
    if (!isNew) return std::nullopt;
    return WriteStartingSource(source, ".g2", start);
}

void NewProjectCommand(EditorContext& ctx, bool agk) {
    auto chosen = ctx.prompts().saveFile(agk ? "New AGK" : "New DBpro", ctx.appDir() + "projects/", "");
    if (!chosen) return;
    auto source = agk ? EnsureAgkProject(ctx.appDir(), *chosen, true) : EnsureDbproProject(ctx.appDir(), *chosen, true);
    if (source) ctx.openFile(*source);
}

std::string FolderSetting(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace qelmora
