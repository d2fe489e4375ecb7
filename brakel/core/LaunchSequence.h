// The launch sequence: puts the prepared program on a disk image with an outside disk
// tool, or copies it into openMSX's disk folder, and starts the emulator. One step per
// tick (the launcher's 100 ms timer); the window tool is watched through its windows,
// the command-line tool through its exit status, and both through the image itself.
// The window tool is the one the sequence started on the job's image, found by its
// process (or one that process started), never by its caption: a tool the user has
// open, on that image or another, is neither handed the file nor answered. The suite's
// own window tool reports each drop at once (DropReport.h); only a tool that does not
// is waited for up to kWriteTicks.
//
// States: 0 start (copy for openMSX and end; else close a running blueMSX, start the
// disk tool), 1 wait for the window tool and drop the file on it, 2 answer its
// overwrite prompts with "Y" until the image holds the file, 3 loader step or close the
// tool and start the emulator, 6 ended, 7 wait for the command-line tool to end and the
// image to hold the file, 8 watch the started emulator for three seconds, 9 look
// whether a ".COM" program's disk image holds MSX-DOS.
//
// A failed step closes the window tool the sequence started, once its message is
// closed.
//
// Every disk tool is handed a copy of the file that already carries its MSX name
// (ShortName), and openMSX's folder receives it under that name, so no tool's own
// name conversion decides what the MSX sees. In that folder no file of the user's is
// replaced or removed without a question (DiskFolder.h).
//
// A disk step is done only when the image, read back with mtools, holds the file byte
// for byte under its MSX name (and, for the window tool, which reports no end, the
// image was written after the drop): a tool that is slow to ask or to write is waited
// for, a full disk or a missing image stops the sequence with a message naming the
// file and the reason. Every wait has a bound; the emulator never starts on an old
// program.
//
//   LaunchSequence seq(host, job);
//   while (!seq.finished()) { seq.tick(); sleep 100 ms; }
#pragma once

#include "EmulatorCommands.h"
#include "EmulatorWatch.h"
#include "ImageReadback.h"
#include "LaunchHost.h"

#include <filesystem>
#include <map>
#include <memory>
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
    std::filesystem::path folderRecord;   // what the launcher wrote there (DiskFolder.h)
    std::string targetName;               // the program's MSX name in outdir
    std::filesystem::path source;         // "infile", never overwritten in outdir
    std::filesystem::path romImage;       // set: the emulator starts on this cartridge
    std::filesystem::path emulatorOutput; // where the emulator's output goes
    bool needsDos = false;                // a ".COM" program: the disk must boot MSX-DOS
    bool loader = false;                  // the loader follows the program
};

class LaunchSequence {
public:
    // Bounds of the waits, in ticks. A prompt still shown kPromptTicks after its "Y" is
    // answered again. kWriteTicks is far beyond what a tool needs on a loaded machine.
    static constexpr int kPromptTicks = 10;
    static constexpr int kEmulatorCloseTicks = 50;
    static constexpr int kToolWindowTicks = 100;
    static constexpr int kWriteTicks = 300;
    static constexpr int kDiskMgrTicks = 600;
    static constexpr int kPromptGoneTicks = 600;

    LaunchSequence(LaunchHost& host, LaunchJob job);
    ~LaunchSequence();
    LaunchSequence(const LaunchSequence&) = delete;
    LaunchSequence& operator=(const LaunchSequence&) = delete;

    void tick();
    int state() const { return m_state; }
    bool finished() const { return m_finished; }
    bool failed() const { return m_failed; }
    const LaunchJob& job() const { return m_job; }

private:
    void step();
    std::string missingSetting() const;
    void startState();
    void checkDosOnImage();
    void copyForOpenMsx();
    void waitForWindowTool();
    void confirmWindowToolWrite();
    void answerPrompts();
    void loaderOrFinish();
    void waitForDiskMgr();
    void startDiskMgr();
    bool prepareCheck();
    std::string notOnDisk(const std::string& reason) const;
    void startEmulatorOnDisk();
    void startEmulator(const std::vector<std::string>& argv);
    void watchEmulator();
    bool start(const std::vector<std::string>& argv, pid_t* pid, const std::filesystem::path& output);
    const std::filesystem::path& stageDir();
    WindowHandle findWindowTool();
    WindowHandle findToolPrompt(const std::string& caption);
    bool takeDropReport();
    std::string userNames(std::string text) const;
    bool waited(int bound, const std::string& what);
    void fail(const std::string& message);
    void closeWindowTool();
    void end();

    LaunchHost& m_host;
    LaunchJob m_job;
    int m_state = 0;
    int m_waitTicks = 0;  // ticks spent in the current bounded wait
    WindowHandle m_foundWindow;
    std::map<WindowHandle, int> m_answered;  // prompt -> the tick of its last "Y"
    std::unique_ptr<ImageReadback> m_check;  // the current disk step's proof
    std::unique_ptr<EmulatorWatch> m_watch;
    std::filesystem::path m_stageDir;        // copies under their MSX names
    std::filesystem::path m_handed;          // what the disk tool is given
    pid_t m_toolPid = -1;                    // the window tool the sequence started
    std::filesystem::path m_toolOutput;      // where that tool reports each drop
    std::string m_imageBefore;               // the image's stamp before the drop
    int m_readsSinceToolGone = 0;
    bool m_toolRunning = false;
    bool m_dosChecked = false;
    bool m_finished = false;
    bool m_failed = false;
    bool m_inStep = false;
};

}  // namespace brakel
