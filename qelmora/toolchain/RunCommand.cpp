#include "RunCommand.h"

#include "AtomicFile.h"
#include "BuildBatch.h"
#include "BuildTemplates.h"
#include "CommandTemplate.h"
#include "Directives.h"
#include "EmulatorCommands.h"
#include "OldOutputs.h"
#include "Projects.h"
#include "SjisLossless.h"
#include "TextUtil.h"

#include <filesystem>
#include <stdexcept>

namespace qelmora {

namespace {

namespace fs = std::filesystem;

// Appended to a compiler's template so that it writes assembler instead of a binary.
const char* AssemblerOutputOption(bool ccz80pp) { return ccz80pp ? "/out=assembler" : "/asm"; }

void NoTemplate(EditorContext& ctx) { ctx.prompts().message("Not exists application for this extention", "Run"); }

}  // namespace

std::string ExtensionOf(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return platform::ToLowerAscii(path.substr(dot + 1));
}

bool RemoveIfPresent(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
    return !fs::exists(path, ec);
}

bool RefuseWhenBusy(EditorContext& ctx, CommandHost& host) {
    if (!host.consoleBusy()) return false;
    host.refuseBusy(ctx.prompts());
    return true;
}

void RequireCompiler(const platform::SettingsList& settings, bool ccz80pp) {
    if (settings.value(ccz80pp ? "Ccz80p" : "Ccz80").empty())
        throw std::runtime_error(std::string(ccz80pp ? "ccz80++" : "ccz80") + " is not set: View > MSX setting");
}

bool RunBuildBatch(EditorContext& ctx, CommandHost& host) {
    return host.runInConsole({ctx.appDir() + "runbat", "brakel.bat"}, ctx.appDir());
}

std::string ResolveMainFile(const std::string& source, const std::string& value) {
    if (value.find('/') != std::string::npos || value == "." || value == "..")
        throw std::runtime_error("maing= must name a file in the folder of " + source + ": " + value);
    return FolderWithSlash(source) + value;
}

std::string RunCommand::directive(const char* key) const {
    std::string value;
    ReadDirective(m_ctx.currentText(), key, value);
    return encoding::SjisToUtf8Lossless(value);
}

std::string RunCommand::cmdarg() const { return directive("cmdarg="); }

void RunCommand::userCommand(int n) {
    std::string templ = m_ctx.settings().value("CmdCtrlF" + std::to_string(n));
    if (templ.empty()) return;
    if (RefuseWhenBusy(m_ctx, m_host)) return;
    if (m_ctx.currentModified() && !m_ctx.saveCurrent()) return;
    RunCommandTemplate(m_ctx, m_host, templ, m_ctx.currentPath(), cmdarg());
}

void RunCommand::setTarget() {
    m_targetFile = m_ctx.currentPath();
    m_ctx.prompts().message(m_targetFile, "Set target");
}

void RunCommand::run() {
    // Refused before anything is saved or written: a build is going on.
    if (RefuseWhenBusy(m_ctx, m_host)) return;
    if (m_ctx.currentModified() && !m_ctx.saveCurrent()) return;
    const std::string path = m_ctx.currentPath();
    const std::string ext = ExtensionOf(path);
    if (ext == "ccz80" || ext == "ccz80++")
        runCcz80Family(ext, path);
    else if (ext == "mus")
        runMusic(path);
    else
        runGeneral(ext, path);
}

void RunCommand::runCcz80Family(const std::string& ext, const std::string& path) {
    const bool pp = ext == "ccz80++";
    const std::string appDir = m_ctx.appDir();
    const std::string templ = m_ctx.settings().value("Ext" + ext);
    if (templ.empty()) return NoTemplate(m_ctx);
    RequireCompiler(m_ctx.settings(), pp);
    const MsxBuild build = MsxBuild::FromSettings(m_ctx.settings());
    const std::string text = m_ctx.currentText();

    // The file to build is settled first, so batch, loader and compile all name it.
    std::string source = path;
    std::string sourceText = text;
    if (std::string main = directive("maing="); !main.empty()) {
        source = ResolveMainFile(path, main);
    } else if (pp) {
        if (text.find("main()") != std::string::npos) {
            m_targetFile = path;
        } else if (m_targetFile.empty()) {
            m_ctx.prompts().message("Set target file from [View]-[Set target]", "Caution");
        } else {
            source = m_targetFile;
        }
    }
    if (source != path) sourceText = platform::ReadFileBytes(source).value_or("");
    const bool music = UsesMusicLibrary(sourceText);

    const std::vector<std::string> lines = BuildBatchLines(build, BrakelPath(appDir), source, pp, templ);
    const bool bin = build.output == OutputKind::Bin;
    // A program that goes onto the MSX disk needs a name there: a source name without
    // one is refused (with the reason) before anything is written or compiled.
    const std::string msxName = build.output == OutputKind::Rom ? "" : brakel::ShortName(WithExtension(source, ".bin"));
    const bool loader = bin && build.genBas == "1";
    const std::string loaderLine = loader ? LoaderLine(build.loader, msxName, music) : "";

    // An old program must never pass for the output of a compile that failed.
    const OldOutputs outputs(appDir, {WithExtension(source, ".bin"), WithExtension(source, ".asm"),
                                      WithExtension(source, ".tmp")});
    if (!outputs.clear(m_ctx.prompts(), "Run")) return;
    platform::WriteFileAtomic(appDir + "brakel.bat", BatchText(lines));
    if (loader) {
        std::error_code ec;
        fs::create_directories(appDir + "brakel", ec);
        platform::WriteFileAtomic(appDir + "brakel/autoexec.bas", loaderLine + "\r\n");
    }
    m_lastMusic = music;

    m_ctx.setStatusText("Run");
    const bool compiled = bin ? RunCommandTemplate(m_ctx, m_host, templ, source, cmdarg())
                              : RunCommandTemplate(m_ctx, m_host, templ + " " + AssemblerOutputOption(pp), source, "");
    if (!compiled) return;
    outputs.recordWritten();

    // ccz80++ has no post-build option: the editor runs the batch when the compile
    // produced what the batch reads. Its second compile of a ROM or MSX-DOS build
    // writes the ".bin" again.
    const std::string output = WithExtension(source, bin ? ".bin" : ".asm");
    std::error_code ec;
    if (pp && fs::exists(output, ec) && RunBuildBatch(m_ctx, m_host)) outputs.recordWritten();
}

void RunCommand::runMusic(const std::string& path) {
    const std::string mgs = WithExtension(path, ".MGS");
    brakel::ShortName(mgs);  // the song goes onto the MSX disk: refused before compiling without a name there
    // Without a compiler the old song is left alone, and nobody is asked about it.
    if (m_ctx.settings().value("Extmus").empty()) return NoTemplate(m_ctx);
    const OldOutputs outputs(m_ctx.appDir(), {mgs});
    try {
        if (!outputs.clear(m_ctx.prompts(), "Run")) return;
    } catch (const OutputNotRemoved&) {
        m_ctx.prompts().message("Can't write the MGS file", "Error", platform::Buttons::Ok, {platform::Icon::Stop});
        return;
    }
    // A compile cut short by the editor's close may have left a partial file.
    if (!runGeneral("mus", path)) return;
    outputs.recordWritten();
    if (FileSizeOf(mgs) == 0) return;
    const platform::SettingsList& s = m_ctx.settings();
    std::vector<std::string> argv = {BrakelPath(m_ctx.appDir()), "infile=" + mgs, "msxemu=" + s.value("MSXEmulator")};
    if (s.value("EmuKind") == "1")
        argv.push_back("outdir=" + s.value("DirAsDisk"));
    else
        argv.push_back("editdisk=" + s.value("DiskExplorer"));
    std::string error;
    if (!m_host.startWindowed(argv, FolderWithSlash(mgs), &error)) m_ctx.prompts().error(error, "Failed to execute");
}

bool RunCommand::runGeneral(const std::string& ext, std::string path) {
    const std::string args = cmdarg();
    if (std::string main = directive("maing="); !main.empty()) {
        std::string mainPath = ResolveMainFile(path, main);
        if (ext == "g") EnsureDbproProject(m_ctx.appDir(), path, false);
        if (ext == "g2") EnsureAgkProject(m_ctx.appDir(), path, false);
        path = mainPath;
    }
    const std::string templ = m_ctx.settings().value("Ext" + ext);
    if (templ.empty()) {
        NoTemplate(m_ctx);
        return false;
    }
    m_ctx.setStatusText("Run");
    return RunCommandTemplate(m_ctx, m_host, templ, path, args);
}

}  // namespace qelmora
