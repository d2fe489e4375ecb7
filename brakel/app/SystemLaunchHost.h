// The launcher's outside world on Linux: the suite's windows (disk tools, their prompts,
// the editor's console) through the window registry, emulator windows through the X11
// finder, fire-and-forget starts, and message boxes through Prompts.
#pragma once

#include "LaunchHost.h"
#include "Process.h"
#include "Prompts.h"
#include "WindowRegistry.h"
#include "X11Windows.h"

#include <map>
#include <memory>

namespace brakel {

class SystemLaunchHost : public LaunchHost {
public:
    explicit SystemLaunchHost(platform::Prompts& prompts);

    WindowHandle findWindow(const std::string& captionText) override;
    WindowHandle findWindowOf(pid_t pid, const std::string& captionText) override;
    WindowHandle findProgramWindow(const std::string& program, const std::string& captionText) override;
    void bringToFront(const WindowHandle& window) override;
    void postClose(const WindowHandle& window) override;
    bool postDropFile(const WindowHandle& window, const std::string& file) override;
    void pressKey(const WindowHandle& window, int key) override;
    bool startProgram(const std::vector<std::string>& argv, std::string& error, pid_t* pid,
                      const std::filesystem::path& output = {}) override;
    bool processRunning(pid_t pid) override;
    bool startTool(const std::vector<std::string>& argv, std::string& error) override;
    std::optional<ToolEnd> pollTool() override;
    void showMessage(const std::string& text, const std::string& caption) override;
    bool confirm(const std::string& text, const std::string& caption) override;

private:
    std::optional<platform::WindowInfo> suiteWindow(const WindowHandle& handle) const;
    platform::X11Windows& x11();

    platform::Prompts& m_prompts;
    platform::WindowRegistry m_registry;
    std::unique_ptr<platform::X11Windows> m_x11;  // opened when first needed
    std::map<pid_t, pid_t> m_sessions;  // program started -> its session
    std::unique_ptr<platform::CapturedProcess> m_tool;
    std::string m_toolOutput;
};

}  // namespace brakel
