#include "RunCommand.h"

#include "CommandTemplate.h"
#include "Directives.h"
#include "SjisLossless.h"
#include "TextUtil.h"

namespace qelmora {

namespace {

// "game.ccz80++" -> "ccz80++"; "" for a name without a dot.
std::string ExtensionOf(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return platform::ToLowerAscii(path.substr(dot + 1));
}

}  // namespace

bool RunCommand::refuseWhenBusy() {
    if (!m_host.consoleBusy()) return false;
    m_ctx.prompts().message("running...", "Console");
    return true;
}

std::string RunCommand::cmdarg() const {
    std::string value;
    ReadDirective(m_ctx.currentText(), "cmdarg=", value);
    return encoding::SjisToUtf8Lossless(value);
}

void RunCommand::userCommand(int n) {
    std::string templ = m_ctx.settings().value("CmdCtrlF" + std::to_string(n));
    if (templ.empty()) return;
    if (m_ctx.currentModified() && !m_ctx.saveCurrent()) return;
    RunCommandTemplate(m_ctx, m_host, templ, m_ctx.currentPath(), cmdarg());
}

void RunCommand::setTarget() {
    m_targetFile = m_ctx.currentPath();
    m_ctx.prompts().message(m_targetFile, "Set target");
}

void RunCommand::run() {
    if (refuseWhenBusy()) return;
    if (m_ctx.currentModified() && !m_ctx.saveCurrent()) return;
    const std::string path = m_ctx.currentPath();
    const std::string ext = ExtensionOf(path);
    runGeneral(ext, path);
}

void RunCommand::runGeneral(const std::string& ext, std::string path) {
    std::string templ = m_ctx.settings().value("Ext" + ext);
    if (templ.empty()) {
        m_ctx.prompts().message("Not exists application for this extention", "Run");
        return;
    }
    m_ctx.setStatusText("Run");
    RunCommandTemplate(m_ctx, m_host, templ, path, cmdarg());
}

void RunCommand::runCcz80Family(const std::string&, const std::string&) {}
void RunCommand::runMusic(const std::string&) {}

}  // namespace qelmora
