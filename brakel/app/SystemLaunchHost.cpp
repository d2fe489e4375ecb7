/*
 * Routes window actions by the prefix of the handle. A "suite:" handle is looked up in the
 * registry again on each use, so one whose window has gone does nothing; an "x11:" handle carries
 * the window number itself. startProgram records the session that findWindowOf later matches
 * windows against. One tool is held at a time: startTool begins it, and pollTool is called until
 * it hands over the exit code and output.
 */
#include "SystemLaunchHost.h"

#include "DropFileBlock.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

namespace brakel {

namespace {

// Handles say where the window was found: "suite:<registry id>" or "x11:<window id>".
constexpr std::string_view kSuite = "suite:";
constexpr std::string_view kX11 = "x11:";

bool HasPrefix(const std::string& s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

SystemLaunchHost::SystemLaunchHost(platform::Prompts& prompts) : m_prompts(prompts) {}

platform::X11Windows& SystemLaunchHost::x11() {
    if (!m_x11) m_x11 = std::make_unique<platform::X11Windows>();
    return *m_x11;
}

WindowHandle SystemLaunchHost::findWindow(const std::string& captionText) {
    auto w = m_registry.FindWindowByCaptionText(captionText);
    return w ? std::string(kSuite) + w->id : WindowHandle();
}

WindowHandle SystemLaunchHost::findWindowOf(pid_t pid, const std::string& captionText) {
    // An empty caption is contained in every caption and would match the program's first window.
    if (pid <= 0 || captionText.empty()) return {};
    const auto known = m_sessions.find(pid);
    const pid_t session = known == m_sessions.end() ? -1 : known->second;
    for (const auto& w : m_registry.windows()) {
        // getsid gives -1 for a process that has ended, and session is -1 for a pid not started
        // here; without the test for session > 0 the two would match.
        const bool ours = w.pid == pid || (session > 0 && getsid(w.pid) == session);
        if (ours && w.caption.find(captionText) != std::string::npos) return std::string(kSuite) + w.id;
    }
    return {};
}

WindowHandle SystemLaunchHost::findProgramWindow(const std::string& program, const std::string& captionText) {
    auto w = x11().findProgramWindow(program, captionText);
    return w ? std::string(kX11) + std::to_string(w->id) : WindowHandle();
}

std::optional<platform::WindowInfo> SystemLaunchHost::suiteWindow(const WindowHandle& handle) const {
    // An "x11:" handle gives nullopt too, which is how bringToFront and postClose reach their X11
    // branch.
    if (!HasPrefix(handle, kSuite)) return std::nullopt;
    const std::string id = handle.substr(kSuite.size());
    for (auto& w : m_registry.windows())
        if (w.id == id) return w;
    return std::nullopt;
}

void SystemLaunchHost::bringToFront(const WindowHandle& window) {
    if (auto w = suiteWindow(window))
        m_registry.BringToFront(*w);
    else if (HasPrefix(window, kX11))
        x11().activate(std::stoul(window.substr(kX11.size())));
}

void SystemLaunchHost::postClose(const WindowHandle& window) {
    if (auto w = suiteWindow(window))
        m_registry.PostClose(*w);
    else if (HasPrefix(window, kX11))
        x11().close(std::stoul(window.substr(kX11.size())));
}

bool SystemLaunchHost::postDropFile(const WindowHandle& window, const std::string& file) {
    auto w = suiteWindow(window);
    if (!w) return false;
    platform::HGLOBAL block = platform::NewDropFileMem();
    if (!block) return false;
    // On failure block is still held here and must be freed; on success only grown counts. After a
    // successful post neither is freed here.
    platform::HGLOBAL grown = platform::AddDropFileMem(block, file);
    if (!grown) {
        platform::GlobalFree(block);
        return false;
    }
    if (!m_registry.PostDropFiles(*w, grown)) {
        platform::GlobalFree(grown);
        return false;
    }
    return true;
}

void SystemLaunchHost::pressKey(const WindowHandle& window, int key) {
    if (auto w = suiteWindow(window)) m_registry.PostKey(*w, key);
}

bool SystemLaunchHost::startProgram(const std::vector<std::string>& argv, std::string& error, pid_t* pid,
                                    const std::filesystem::path& output) {
    pid_t started = -1;
    // The session entry outlives the program, so findWindowOf can still find a tool's window after
    // its wrapper has ended.
    if (!platform::StartDetached(argv, {}, &error, &started, output)) return false;
    if (pid) *pid = started;
    // Every program starts in a session of its own, which the programs it starts in
    // turn (a wrapper's tool) share and nobody else does.
    m_sessions[started] = getsid(started);
    return true;
}

bool SystemLaunchHost::processRunning(pid_t pid) {
    // Signal 0 delivers nothing and just tests for the process; EPERM means it exists but belongs
    // to another user.
    if (pid <= 0 || (kill(pid, 0) != 0 && errno != EPERM)) return false;
    // A child that ended but is not yet reaped counts as gone.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The state letter stands two places after the last ")", since the name in brackets may hold
    // one itself: in "12 (a) b) Z 1" paren is 8 and the letter at 10 is Z. If the file cannot be
    // read, the process counts as running.
    const size_t paren = line.rfind(')');
    return paren == std::string::npos || paren + 2 >= line.size() || line[paren + 2] != 'Z';
}

bool SystemLaunchHost::startTool(const std::vector<std::string>& argv, std::string& error) {
    m_tool = std::make_unique<platform::CapturedProcess>();
    m_toolOutput.clear();
    if (m_tool->start(argv, {}, &error)) return true;
    m_tool.reset();
    return false;
}

std::optional<ToolEnd> SystemLaunchHost::pollTool() {
    // After a failed start the caller gets a default ToolEnd at once instead of waiting forever.
    if (!m_tool) return ToolEnd{};
    if (m_tool->poll(m_toolOutput, 0)) return std::nullopt;
    ToolEnd end{m_tool->exitCode(), std::move(m_toolOutput)};
    m_tool.reset();
    return end;
}

void SystemLaunchHost::showMessage(const std::string& text, const std::string& caption) {
    m_prompts.message(text, caption, platform::Buttons::Ok, {platform::Icon::Stop, std::nullopt});
}

bool SystemLaunchHost::confirm(const std::string& text, const std::string& caption) {
    return m_prompts.message(text, caption, platform::Buttons::YesNo, {platform::Icon::Warning, platform::Answer::No}) ==
           platform::Answer::Yes;
}

}  // namespace brakel
