// Opening the selection: launch templates by extension, folders, links, and dropped
// names from other programs.
#include "TFrmFile.h"

#include "FolderPath.h"
#include "LaunchTemplate.h"

#include "CommandLine.h"
#include "DropFileBlock.h"

#include <QTimer>
#include <QTreeWidget>

#include <sys/stat.h>

namespace dorvane {

namespace {

// A path as the first argument of a template: quoted, so blanks do not split it.
// (The splitting rule has no way to keep a double quote inside an argument; such a
// name is refused by the launch as an unknown program.)
std::string QuoteForTemplate(const std::string& path) {
    return path.find('"') == std::string::npos ? "\"" + path + "\"" : path;
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

void TFrmFile::launch(const std::string& templ, const std::vector<std::string>& files) {
    LaunchContext ctx;
    ctx.appDir = m_env.appDir;
    ctx.folder = folderSlash();
    auto names = selectedNames();
    ctx.firstCaption = names.empty() ? std::string() : names.front();
    ctx.desktopDir = m_env.desktopDir;
    LaunchPlan plan = PlanLaunch(templ, files, ctx);
    if (plan.refresh) {
        saveViewPos();
        m_refreshOnActivate = true;
    }
    if (plan.openDirPath) {
        m_openDirPath = plan.openDirPath;
        m_openDirTimer->start();
    }
    std::string error;
    switch (plan.kind) {
    case LaunchPlan::Program:
        if (!launcher().start(plan.argv, plan.cwd, &error)) prompts().message(templ + "\n" + error, "Failed to execute");
        return;
    case LaunchPlan::Document:
        if (files.empty() && !IsFolder(plan.document)) {
            launcher().findAssociation(plan.document, [this, templ, document = plan.document](bool known) {
                guarded([&] { openDocument(templ, document, known); });
            });
            return;
        }
        openDocument(templ, plan.document, true);
        return;
    case LaunchPlan::Failed:
        prompts().message(templ, "Failed to execute");
        return;
    }
}

// A file the desktop has no program for opens with DefaultApp.
void TFrmFile::openDocument(const std::string& templ, const std::string& document, bool known) {
    if (!known) {
        std::string fallback = m_settings.value("DefaultApp");
        if (fallback.empty()) fallback = FileSettings::DefaultAppDefault();
        launch(fallback, {document});
        return;
    }
    std::string error;
    if (!launcher().openAssociated(document, &error)) prompts().message(templ, "Failed to execute");
}

void TFrmFile::openSelected(const std::string& command) {
    const std::string f = folderSlash();
    int s = currentSlot();
    auto sel = selectedEntries();
    if (sel.empty() || s < 0) return;
    const TabSlot& slot = m_tabSet.slot(s);
    const Entry& first = slot.entries[sel[0]];
    if (first.isFolder && command.empty()) {
        openItem(first.name, "", true);  // only the first folder opens
        return;
    }
    std::string e = command.empty() ? m_settings.value("Ext" + ExtensionLower(first.name)) : command;
    std::string fallback;
    if (size_t bar = e.find('|'); bar != std::string::npos) {
        fallback = e.substr(bar + 1);
        e = e.substr(0, bar);
    }
    if (!e.empty() && !IsProgramTemplate(e, m_env.appDir)) {
        if (e.front() == '/' && IsFolder(e)) {
            copyInto(sel, e, ctrlHeld());
            return;
        }
        if (auto w = m_env.registry.FindWindowByCaptionText(e)) {
            platform::HGLOBAL block = platform::NewDropFileMem();
            for (int i : sel) {
                platform::HGLOBAL grown = block ? platform::AddDropFileMem(block, f + slot.entries[i].name) : nullptr;
                if (!grown) {
                    if (block) platform::GlobalFree(block);
                    return;
                }
                block = grown;
            }
            if (!m_env.registry.PostDropFiles(*w, block)) {
                platform::GlobalFree(block);
                prompts().message("Window:" + e + "\n could not take the files", "Error");
                return;
            }
            m_env.registry.BringToFront(*w);
            return;
        }
        if (fallback.empty()) {
            prompts().message("Window:" + e + "\n not found", "Error");
            return;
        }
        e = fallback;
    }
    std::vector<std::string> names;
    for (int i : sel) names.push_back(slot.entries[i].name);
    for (size_t k = 0; k < names.size(); ++k) {
        const Entry* entry = nullptr;
        for (const Entry& x : m_tabSet.slot(s).entries)
            if (x.name == names[k]) entry = &x;
        if (!entry) continue;
        if (!openItem(names[k], e, entry->isFolder && e.empty())) return;
    }
}

bool TFrmFile::openItem(const std::string& name, const std::string& command, bool isFolder) {
    const std::string f = folderSlash();
    const std::string path = f.empty() ? name : f + name;  // drive list rows are full paths
    if (isFolder) {
        navigate(path, true);
        return false;
    }
    if (ExtensionLower(name) == "lnk") {  // any letter case
        auto link = readShellLink(path);
        if (!link) return true;
        if (IsFolder(link->target)) {
            navigate(link->target, true);
            return false;
        }
        if (command.empty())
            launch(QuoteForTemplate(link->target), platform::SplitCommandLine(link->arguments));
        else
            launch(command, {link->target});
        return true;
    }
    if (command.empty())
        launch(QuoteForTemplate(path), {});
    else
        launch(command, {path});
    return true;
}

}  // namespace dorvane
