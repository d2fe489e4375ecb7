/*
 * Saves the document if it is modified, then picks by extension how to show its translated form.
 * The ccz80 and music roads compile: they clear the old output, run the command template and
 * record what was written. BASIC goes straight to the launcher, and the two "g" roads open a file
 * an earlier translation left. Missing settings and files are thrown as runtime_error, while a
 * launcher or player that cannot start is reported through the prompts.
 */
#include "ViewSource.h"

#include "AtomicFile.h"
#include "BuildBatch.h"
#include "BuildTemplates.h"
#include "CommandTemplate.h"
#include "OldOutputs.h"
#include "RunCommand.h"

#include <filesystem>
#include <stdexcept>

namespace qelmora {

namespace {

namespace fs = std::filesystem;

// DarkBASIC Pro dumps the full source of its last compile into its own folder.
std::string DbproDump(const platform::SettingsList& settings) {
    const std::string dir = settings.value("dirDB");
    if (dir.empty()) throw std::runtime_error("DarkBASIC pro dir is not set: View > DarkBasic setting");
    // Nothing is put between the two parts, so dirDB has to end in a slash.
    return dir + "TEMP/FullSourceDump.dba";
}

}  // namespace

void ViewSource::run() {
    if (RefuseWhenBusy(m_ctx, m_host)) return;
    if (m_ctx.currentModified() && !m_ctx.saveCurrent()) return;
    const std::string path = m_ctx.currentPath();
    const std::string ext = ExtensionOf(path);
    if (ext == "ccz80" || ext == "ccz80++")
        viewCcz80Family(path, ext == "ccz80++");
    else if (ext == "bas")
        viewBasic(path);
    else if (ext == "g")
        openOutput(DbproDump(m_ctx.settings()));
    else if (ext == "g2")
        openOutput(FolderWithSlash(path) + "main.agc");
    else if (ext == "mus")
        viewMusic(path);
}

void ViewSource::viewCcz80Family(const std::string& path, bool pp) {
    const std::string templ = m_ctx.settings().value(pp ? "Extccz80++" : "Extccz80");
    RequireCompiler(m_ctx.settings(), pp);
    if (templ.empty()) throw std::runtime_error("Not exists application for this extention");
    const std::string appDir = m_ctx.appDir();
    const std::string asmFile = WithExtension(path, ".asm");
    std::vector<std::string> lines;
    if (pp) lines.push_back("@echo off");
    lines.push_back(ViewerBatchLine(BrakelPath(appDir), asmFile));
    const OldOutputs outputs(appDir, {asmFile});
    if (!outputs.clear(m_ctx.prompts(), "View source")) return;
    // Written before the compile, because ccz80 starts it from within its own run.
    platform::WriteFileAtomic(appDir + "brakel.bat", BatchText(lines));

    m_ctx.setStatusText("View source");
    if (!RunCommandTemplate(m_ctx, m_host, templ + (pp ? " /out=assembler" : " /asm"), path, "")) return;
    outputs.recordWritten();
    // ccz80 runs the batch as its post-build step; for ccz80++ the editor does.
    std::error_code ec;
    // The old .asm was cleared above, so a file found here comes from this compile; without one
    // the batch is not run.
    if (pp && fs::exists(asmFile, ec)) RunBuildBatch(m_ctx, m_host);
}

void ViewSource::viewBasic(const std::string& path) {
    std::string error;
    if (!m_host.startWindowed({BrakelPath(m_ctx.appDir()), "infile=" + path, "view=1"}, FolderWithSlash(path), &error))
        m_ctx.prompts().error(error, "Failed to execute");
}

void ViewSource::openOutput(const std::string& file) {
    std::error_code ec;
    // A missing file, a directory and a failed lookup all give false here and end in the same
    // message.
    if (!fs::is_regular_file(file, ec)) throw std::runtime_error("file not found: " + file);
    // The translator rewrites it on every run: a tab already showing it is read again.
    m_ctx.reopenFile(file);
}

void ViewSource::viewMusic(const std::string& path) {
    const std::string player = m_ctx.settings().value("MgsPlayer");
    // Asked before any setting is checked, so running View source during a song only stops it. An
    // unset player is reported only when nothing was stopped.
    if (m_player.stop(player)) return;
    if (player.empty()) throw std::runtime_error("MGS Player is not set: View > MSX setting");
    const std::string templ = m_ctx.settings().value("Extmus");
    if (templ.empty()) throw std::runtime_error("Not exists application for this extention");
    const std::string mgs = WithExtension(path, ".MGS");
    const OldOutputs outputs(m_ctx.appDir(), {mgs});
    if (!outputs.clear(m_ctx.prompts(), "View source")) return;
    m_ctx.setStatusText("View source");
    if (!RunCommandTemplate(m_ctx, m_host, templ, path, "")) return;
    outputs.recordWritten();
    // RunCommandTemplate returning true does not prove there is a song; an empty .MGS is refused
    // before the player gets it.
    if (FileSizeOf(mgs) == 0) throw std::runtime_error("The song was not compiled: " + mgs);
    std::string error;
    if (!m_player.play(player, mgs, &error)) m_ctx.prompts().error(error, "Failed to execute");
}

}  // namespace qelmora
