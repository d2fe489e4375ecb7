/*
 * Works out where a save may go, which filter fits and what a backup is called from strings alone;
 * the only look at the disk is the caller's exists callback.
 */
#include "SaveAsRules.h"

#include "TextUtil.h"

namespace qelmora {

namespace fs = std::filesystem;

SaveAsTarget ResolveFileDirective(const std::string& value, const std::string& appDir) {
    if (value.empty()) return {};
    if (value.front() == '/') return {SaveAsTarget::Dialog, value};
    const fs::path projects = fs::path(appDir) / "projects";
    // Resolved lexically: "a/../b.bas" becomes projects/b.bas, while "../x" comes out relative as
    // "../x" and is refused, as is "sub/", which names no file.
    const fs::path target = (projects / value).lexically_normal();
    const fs::path inside = target.lexically_relative(projects);
    if (inside.empty() || *inside.begin() == ".." || inside == "." || !target.has_filename())
        return {SaveAsTarget::Refused, target.string()};
    return {SaveAsTarget::InProjects, target.string()};
}

std::string SniffSaveFilter(std::string_view text, const std::string& fileMask) {
    struct Rule {
        const char* marker;
        const char* filter;
    };
    static constexpr Rule kRules[] = {
        {"VirtualRes", "*.g2|*.g2"},
        {"syncOn;", "*.g|*.g"},
        {"#opll_mode", "*.mus|*.mus"},
        {"class ", "*.ccz80++|*.ccz80++"},
        {"include \"", "*.ccz80|*.ccz80"},
    };
    // The first rule that matches wins, so a text holding both "class " and an include gets the
    // *.ccz80++ filter.
    for (const Rule& rule : kRules)
        if (platform::FindText(text, rule.marker, 0, platform::Charset::ShiftJis) != std::string_view::npos)
            return rule.filter;
    return fileMask + "|" + fileMask;
}

std::string BackupName(const std::string& path, const std::function<bool(const std::string&)>& exists) {
    // The last character gives way to "~"; an empty path has none to drop.
    std::string name = path.empty() ? "~" : path.substr(0, path.size() - 1) + "~";
    if (!exists(name)) return name;
    for (int n = 0;; ++n) {
        std::string numbered = name + std::to_string(n);
        if (!exists(numbered)) return numbered;
    }
}

}  // namespace qelmora
