// A scripted outside world for the launcher: windows are captions in a list, every
// action is logged as one line, and a test reacts to actions through onAction. mtools
// run for real, so that disk images are really read back.
#pragma once

#include "LaunchHost.h"
#include "Process.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace brakel {

class FakeLaunchHost : public LaunchHost {
public:
    struct Window {
        std::string program;  // empty: a suite window
        std::string caption;
        pid_t pid = 0;
    };

    WindowHandle findWindow(const std::string& text) override {
        for (auto& [h, w] : windows)
            if (w.program.empty() && w.caption.find(text) != std::string::npos) return h;
        return {};
    }
    WindowHandle findWindowOf(pid_t pid, const std::string& text) override {
        for (auto& [h, w] : windows) {
            const auto parent = startedBy.find(w.pid);
            const bool ours = w.pid == pid || (parent != startedBy.end() && parent->second == pid);
            if (w.program.empty() && ours && w.caption.find(text) != std::string::npos) return h;
        }
        return {};
    }
    WindowHandle findProgramWindow(const std::string& program, const std::string& text) override {
        for (auto& [h, w] : windows)
            if (w.program == program && w.caption.find(text) != std::string::npos) return h;
        return {};
    }
    void bringToFront(const WindowHandle& w) override { act("front " + w); }
    void postClose(const WindowHandle& w) override { act("close " + w); }
    bool postDropFile(const WindowHandle& w, const std::string& file) override {
        if (refuseDrops > 0) {
            --refuseDrops;
            return false;
        }
        act("drop " + w + " " + file);
        return true;
    }
    void pressKey(const WindowHandle& w, int key) override { act("key " + w + " " + std::string(1, char(key))); }
    // How a start is logged: "start" (a console tool: "tool") and the arguments, each
    // after a blank.
    static std::string StartLine(const std::vector<std::string>& argv, const std::string& verb = "start") {
        std::string line = verb;
        for (auto& a : argv) line += " " + a;
        return line;
    }
    // A started program runs on (for the emulator watch) unless programsEnd is set.
    bool startProgram(const std::vector<std::string>& argv, std::string& error, pid_t* pid,
                      const std::filesystem::path& output = {}) override {
        const std::string line = StartLine(argv);
        if (!startOk) {
            error = "not found: " + argv.at(0);
            log.push_back(line + " (failed)");
            return false;
        }
        if (pid) *pid = nextPid;
        if (!programsEnd) running.insert(nextPid);
        lastOutput = output;
        act(line);
        return true;
    }
    bool processRunning(pid_t pid) override { return running.count(pid) > 0; }
    static bool IsMtools(const std::vector<std::string>& argv) { return argv.at(0) == "mcopy" || argv.at(0) == "mdir"; }
    // Any tool but mtools is logged and ends as onToolPoll says (nullopt: it runs on);
    // without onToolPoll it ends at once with exit code 0.
    bool startTool(const std::vector<std::string>& argv, std::string& error) override {
        tool = argv;
        if (IsMtools(argv)) {
            ++reads;
            auto r = platform::RunCaptured(argv, {});
            if (!r.started) error = r.error;
            readEnd = ToolEnd{r.exitCode, r.output};
            return r.started;
        }
        act(StartLine(argv, "tool"));
        return true;
    }
    std::optional<ToolEnd> pollTool() override {
        if (IsMtools(tool)) return readEnd;
        return onToolPoll ? onToolPoll(tool) : ToolEnd{0, ""};
    }
    void showMessage(const std::string& text, const std::string& caption) override {
        messages.push_back(caption + ": " + text);
    }
    bool confirm(const std::string& text, const std::string& caption) override {
        messages.push_back("ask " + caption + ": " + text);
        return confirmAnswer;
    }

    void act(const std::string& line) {
        log.push_back(line);
        if (onAction) onAction(line);
    }
    void add(const std::string& handle, const std::string& caption, const std::string& program = {}, pid_t pid = 0) {
        windows[handle] = {program, caption, pid};
    }

    std::map<std::string, Window> windows;
    std::vector<std::string> log;
    std::vector<std::string> messages;
    std::function<void(const std::string&)> onAction;
    std::function<std::optional<ToolEnd>(const std::vector<std::string>&)> onToolPoll;
    std::vector<std::string> tool;  // the last console tool started
    ToolEnd readEnd;
    int reads = 0;  // disk images read back
    std::set<pid_t> running;
    std::map<pid_t, pid_t> startedBy;  // a process -> the started program that started it
    pid_t nextPid = 4242;
    bool programsEnd = false;
    bool confirmAnswer = false;
    std::filesystem::path lastOutput;
    bool startOk = true;
    int refuseDrops = 0;
};

}  // namespace brakel
