// The launch sequence: puts the prepared program on a disk image with an outside disk
// tool, or copies it into openMSX's disk folder, and starts the emulator. One step per
// tick (the launcher's 100 ms timer); the tools are watched only through their windows.
//
// States: 0 start (copy for openMSX and end; else close a running blueMSX, start the
// disk tool), 1 wait for the window tool and drop the file on it, 2 answer its
// overwrite prompt with "Y" (up to ten ticks), 3 loader step or close the tool and
// start the emulator, 6 ended, 7 wait for the command-line tool to finish.
//
// Unlike the tools it drives, the sequence never waits for ever: every wait has a
// bound, and a failed copy or program start is shown and ends the sequence, so the
// emulator never starts on an old program.
//
//   LaunchSequence seq(host, job);
//   while (!seq.finished()) { seq.tick(); sleep 100 ms; }
#pragma once

#include "EmulatorCommands.h"
#include "LaunchHost.h"

#include <filesystem>
#include <string>
#include <vector>

namespace brakel {

struct LaunchJob {
    Emulator emulator;                    // "msxemu" with "option"
    std::string editDisk;                 // the disk tool's setting
    std::filesystem::path diskImage;
    std::filesystem::path diskFile;       // the file going onto the disk
    std::filesystem::path loaderFile;     // the BASIC loader (BLOAD jobs)
    std::filesystem::path loaderTarget;   // openMSX: where the loader is copied
    std::filesystem::path outdir;         // openMSX's disk folder
    std::string targetName;               // the program's file name in outdir
    bool loader = false;                  // the loader follows the program
};

class LaunchSequence {
public:
    // Bounds of the waits, in ticks.
    static constexpr int kPromptTicks = 10;
    static constexpr int kEmulatorCloseTicks = 50;
    static constexpr int kToolWindowTicks = 100;
    static constexpr int kDiskMgrTicks = 600;
    static constexpr int kPromptGoneTicks = 600;

    LaunchSequence(LaunchHost& host, LaunchJob job);

    void tick();
    int state() const { return m_state; }
    bool finished() const { return m_finished; }
    bool failed() const { return m_failed; }
    const LaunchJob& job() const { return m_job; }

private:
    void startState();
    void copyForOpenMsx();
    void waitForWindowTool();
    void answerPrompt();
    void loaderOrFinish();
    void waitForDiskMgr();
    bool startDiskMgr();
    void startEmulatorOnDisk();
    bool start(const std::vector<std::string>& argv, pid_t* pid = nullptr);
    bool waited(int bound, const std::string& what);
    void fail(const std::string& message);
    void end();

    LaunchHost& m_host;
    LaunchJob m_job;
    int m_state = 0;
    int m_tickCount = 0;  // ticks spent waiting for a prompt
    int m_waitTicks = 0;  // ticks spent in the current bounded wait
    WindowHandle m_foundWindow;
    pid_t m_toolPid = -1;
    bool m_finished = false;
    bool m_failed = false;
};

}  // namespace brakel
