// Opening the selection: launch templates by extension, folders, links, and dropped
// names from other programs.
#include "TFrmFile.h"

#include "FolderPath.h"
#include "LaunchTemplate.h"
#include "ShownName.h"

#include "CommandLine.h"
#include "DropFileBlock.h"

#include <QPointer>
#include <QTimer>
#include <QTreeWidget>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dorvane {

namespace {

// Turns the selected rows into navigation, started programs, files dropped on another window, or
// copy jobs. openSelected settles on one command, from its argument or the settings, and hands the
// names one by one to openItem, which navigates to folders, follows shell links, and passes the
// rest to launch when there is a command or to openPath when there is none. openPath starts
// programs itself; other files go through openAsDocument and its association lookup to
// openDocument, which comes back to launch with DefaultApp when the type is unknown.
bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string LinkText(const std::string& path) {
    // readlink adds no terminating zero, so the string takes its length from the result. A target
    // longer than the buffer is cut at 4096 bytes.
    char buf[4096];
    ssize_t n = readlink(path.c_str(), buf, sizeof buf);
    return n < 0 ? std::string() : std::string(buf, size_t(n));
}

// Why a path cannot be opened, in words that say what the user sees; nullopt when it
// can. A link says where it leads.
std::optional<std::string> WhyNotOpenable(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) return std::nullopt;
    // Kept before the lstat below can overwrite errno.
    const int error = errno;
    struct stat own {};
    if (lstat(path.c_str(), &own) == 0 && S_ISLNK(own.st_mode)) {
        if (error == ELOOP) return path + "\nis a link that leads back to itself (a loop of links).";
        if (error == ENOENT) return path + "\nis a link to \"" + LinkText(path) + "\", which does not exist.";
    }
    return path + "\n" + std::strerror(error);
}

}  // namespace

void TFrmFile::launch(const std::string& templ, const std::vector<std::string>& files) {
    LaunchContext ctx;
    ctx.appDir = m_env.appDir;
    ctx.folder = folderSlash();
    auto names = selectedNames();
    // front() of an empty vector is undefined, so an empty selection gives an empty caption.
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
        if (!launcher().start(plan.argv, plan.cwd, &error)) prompts().error(templ + "\n" + error, "Failed to execute");
        return;
    case LaunchPlan::Document:
        openAsDocument(plan.document);
        return;
    case LaunchPlan::Failed:
        prompts().error(templ + "\nnames neither a program nor an existing file", "Failed to execute");
        return;
    }
}

// A folder counts as a known type and skips the lookup. For a file the answer comes through the
// callback: a non-empty unanswered text is shown instead of opening; otherwise known chooses
// between the desktop's program and DefaultApp.
void TFrmFile::openAsDocument(const std::string& document) {
    if (IsFolder(document)) {
        openDocument(document, true);
        return;
    }
    launcher().findAssociation(document, [this, document](bool known, const std::string& unanswered) {
        guarded([&] {
            if (unanswered.empty()) openDocument(document, known);
            else prompts().error(ShownPathText(document) + "\n" + unanswered, "Failed to open");
        });
    });
}

// The path is data from start to end: a program is started with it as its own first
// argument, anything else goes to the desktop's program for its type. Nothing in it is
// split or expanded.
void TFrmFile::openPath(const std::string& path, const std::vector<std::string>& args, const std::string& link) {
    if (auto why = WhyNotOpenable(path)) {
        prompts().error(link.empty() ? *why : "The link " + link + " leads to\n" + *why, "Cannot open");
        return;
    }
    // args reach only a program, which runs in its own folder; a document is opened without them.
    if (ResolveProgram(path)) {
        std::string error;
        std::vector<std::string> argv = {path};
        argv.insert(argv.end(), args.begin(), args.end());
        if (!launcher().start(argv, FolderPart(path), &error)) prompts().error(ShownPathText(path) + "\n" + error, "Failed to execute");
        return;
    }
    openAsDocument(path);
}

// A file the desktop has no program for opens with DefaultApp. The desktop opener's
// own reason is shown when it fails, at once or a moment later.
void TFrmFile::openDocument(const std::string& document, bool known) {
    if (!known) {
        std::string fallback = m_settings.value("DefaultApp");
        if (fallback.empty()) fallback = FileSettings::DefaultAppDefault();
        launch(fallback, {document});
        return;
    }
    std::string error;
    // The failure may be reported after the window is gone. The QPointer is null by then and the
    // report is dropped.
    QPointer<TFrmFile> self(this);
    auto failedLater = [self, document](const std::string& why) {
        if (self) self->guarded([&] { self->prompts().error(ShownPathText(document) + "\n" + why, "Failed to open"); });
    };
    if (!launcher().openAssociated(document, &error, failedLater))
        prompts().error(ShownPathText(document) + "\n" + error, "Failed to open");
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
    // The first selected row chooses the command for the whole selection. For "a.TXT" the key is
    // "Exttxt".
    std::string e = command.empty() ? m_settings.value("Ext" + ExtensionLower(first.name)) : command;
    std::string fallback;
    // The first bar separates the command from its fallback: "Notes|viewer" gives e "Notes" and
    // fallback "viewer".
    if (size_t bar = e.find('|'); bar != std::string::npos) {
        fallback = e.substr(bar + 1);
        e = e.substr(0, bar);
    }
    // A command that is no program template is tried as a target folder, then as the caption of an
    // open window. The fallback counts only when both fail.
    if (!e.empty() && !IsProgramTemplate(e, m_env.appDir)) {
        if (e.front() == '/' && IsFolder(e)) {
            copyInto(sel, e, ctrlHeld());
            return;
        }
        if (auto w = m_env.registry.FindWindowByCaptionText(e)) {
            platform::HGLOBAL block = platform::NewDropFileMem();
            for (int i : sel) {
                // On success the returned handle replaces the old one. On failure the old block
                // still belongs to this method and has to be freed.
                platform::HGLOBAL grown = block ? platform::AddDropFileMem(block, f + slot.entries[i].name) : nullptr;
                if (!grown) {
                    if (block) platform::GlobalFree(block);
                    return;
                }
                block = grown;
            }
            // The block is freed here only when posting fails; after a successful post it is no
            // longer this method's to free.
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
    // Opening an item can change the listing, so the names are copied first and each is looked up
    // again in the slot. A name that has gone is skipped.
    std::vector<std::string> names;
    for (int i : sel) names.push_back(slot.entries[i].name);
    for (size_t k = 0; k < names.size(); ++k) {
        const Entry* entry = nullptr;
        for (const Entry& x : m_tabSet.slot(s).entries)
            if (x.name == names[k]) entry = &x;
        if (!entry) continue;
        // A folder is navigated to only without a command; with one, its path is passed to the
        // command. After a navigation the remaining names would be joined to the wrong folder, so
        // false ends the loop.
        if (!openItem(names[k], e, entry->isFolder && e.empty())) return;
    }
}

// Returns false after navigating, which tells openSelected to stop, and true when the next name
// may follow, even if this one failed.
bool TFrmFile::openItem(const std::string& name, const std::string& command, bool isFolder) {
    const std::string f = folderSlash();
    const std::string path = f.empty() ? name : f + name;  // drive list rows are full paths
    if (isFolder) {
        navigate(path, true);
        return false;
    }
    if (ExtensionLower(name) == "lnk") {  // any letter case
        auto link = readShellLink(path);
        // readShellLink has already shown the error.
        if (!link) return true;
        // A link to a folder navigates even when a command was given.
        if (IsFolder(link->target)) {
            navigate(link->target, true);
            return false;
        }
        if (command.empty())
            openPath(link->target, platform::SplitCommandLine(link->arguments), path);
        else
            launch(command, {link->target});
        return true;
    }
    if (command.empty())
        openPath(path, {});
    else
        launch(command, {path});
    return true;
}

}  // namespace dorvane
