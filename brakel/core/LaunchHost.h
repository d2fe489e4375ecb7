// What the launch sequence needs of the world outside the launcher: windows of other
// programs, program starts and messages to the user. The program's host works through
// the window registry (the suite's own windows and the disk tools), the X11 finder
// (emulator windows), fire-and-forget starts and captured console runs; tests drive a
// fake.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace brakel {

// A found window; empty when none was found. Only the host reads its contents.
using WindowHandle = std::string;

// How a console program started by LaunchHost::startTool ended.
struct ToolEnd {
    int exitCode = -1;   // 128 + signal when killed
    std::string output;  // standard output and standard error
};

class LaunchHost {
public:
    virtual ~LaunchHost() = default;

    // The first of the suite's windows whose caption contains text (case counts).
    virtual WindowHandle findWindow(const std::string& captionText) = 0;
    // The same among the windows of a program the launcher started (pid from
    // startProgram): those of its process and of the processes it started in turn.
    virtual WindowHandle findWindowOf(pid_t pid, const std::string& captionText) = 0;
    // A top-level window of the outside program `program` (its file name, lower case,
    // e.g. "openmsx") whose title contains captionText; windows of other programs never
    // count, whatever their title says.
    virtual WindowHandle findProgramWindow(const std::string& program, const std::string& captionText) = 0;

    virtual void bringToFront(const WindowHandle& window) = 0;
    virtual void postClose(const WindowHandle& window) = 0;
    // Hands the file to the window as a dropped-file list; false when nothing was posted.
    virtual bool postDropFile(const WindowHandle& window, const std::string& file) = 0;
    // A key press ("Y") sent to the window, which the caller has brought to the front.
    virtual void pressKey(const WindowHandle& window, int key) = 0;

    // Fire-and-forget start; false with a message in error when it did not start. The
    // program's output goes to `output` when one is given, else nowhere.
    virtual bool startProgram(const std::vector<std::string>& argv, std::string& error, pid_t* pid,
                              const std::filesystem::path& output = {}) = 0;
    virtual bool processRunning(pid_t pid) = 0;
    // A console program run in the background with its output captured (the
    // command-line disk tool, mtools), one at a time: pollTool only looks, never waits,
    // and gives nullopt while the program runs. A new start ends an unfinished one.
    virtual bool startTool(const std::vector<std::string>& argv, std::string& error) = 0;
    virtual std::optional<ToolEnd> pollTool() = 0;

    // An error message (with the stop icon).
    virtual void showMessage(const std::string& text, const std::string& caption) = 0;
    // A yes/no question whose safe answer, no, is the default.
    virtual bool confirm(const std::string& text, const std::string& caption) = 0;
};

}  // namespace brakel
