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

std::optional<std::string> StartingSource(const std::string& appDir, const std::string& source, const char* ext) {
    std::string target = WithExtension(source, ext);
    std::error_code ec;
    if (!fs::exists(target, ec)) {
        auto text = platform::ReadFileBytes(appDir + "wendro/mvtemp" + ext);
        if (!text) throw std::runtime_error("file not found: " + appDir + "wendro/mvtemp" + ext);
        platform::WriteFileAtomic(target, *text);
    }
    return target;
}

}  // namespace

std::optional<std::string> EnsureDbproProject(const std::string& appDir, const std::string& source, bool isNew) {
    const std::string project = WithExtension(source, ".dbpro");
    std::error_code ec;
    if (fs::exists(project, ec)) return std::nullopt;
    const std::string templ = appDir + "wendro/mvtemp.dbpro";
    auto text = platform::ReadFileBytes(templ);
    if (!text) throw std::runtime_error("file not found: " + templ);
    platform::ReplaceAll(*text, "mvtemp", fs::path(project).stem().string());
    platform::WriteFileAtomic(project, CrLfLines(*text));
    if (!isNew) return std::nullopt;
    return StartingSource(appDir, source, ".g");
}

std::optional<std::string> EnsureAgkProject(const std::string& appDir, const std::string& source, bool isNew) {
    const std::string project = WithExtension(source, ".agk");
    std::error_code ec;
    if (fs::exists(project, ec)) return std::nullopt;
    platform::WriteFileAtomic(project, "[project]\r\ndescription=\r\n\r\n[projectfiles]\r\nFILE_0=main.agc;-1\r\n");
    if (!isNew) return std::nullopt;
    return StartingSource(appDir, source, ".g2");
}

void NewProjectCommand(EditorContext& ctx, bool agk) {
    auto chosen = ctx.prompts().saveFile(agk ? "New AGK" : "New DBpro", "", "");
    if (!chosen) return;
    auto source = agk ? EnsureAgkProject(ctx.appDir(), *chosen, true) : EnsureDbproProject(ctx.appDir(), *chosen, true);
    if (source) ctx.openFile(*source);
}

}  // namespace qelmora
