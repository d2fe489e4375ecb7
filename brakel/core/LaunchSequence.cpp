#include "LaunchSequence.h"

#include "AtomicFile.h"

#include <system_error>

namespace fs = std::filesystem;

namespace brakel {

namespace {

// The window tool's overwrite prompts, in the order they are looked for. The first
// one is answered with "Y" in state 3 as well; the others are left to the user there.
// Captions are UTF-8, as every window title of the suite.
const char* const kDuplicatePrompt = "重複するファイル";
const char* const kOtherPrompts[] = {"Confirm File Replace", "Overwite", "上書きの確認"};

std::string CopyError(const fs::path& from, const fs::path& to) {
    try {
        std::error_code ec;
        // outdir may be the program's own folder: the file is already in place.
        if (fs::equivalent(from, to, ec)) return {};
        auto bytes = platform::ReadFileBytes(from);
        if (!bytes) return "cannot read " + from.string();
        platform::WriteFileAtomic(to, *bytes);
        return {};
    } catch (const std::exception& e) {
        return std::string("cannot copy ") + from.string() + ": " + e.what();
    }
}

}  // namespace

LaunchSequence::LaunchSequence(LaunchHost& host, LaunchJob job) : m_host(host), m_job(std::move(job)) {}

void LaunchSequence::tick() {
    if (m_finished) return;
    switch (m_state) {
    case 0: startState(); break;
    case 1: waitForWindowTool(); break;
    case 2: answerPrompt(); break;
    case 3: loaderOrFinish(); break;
    case 7: waitForDiskMgr(); break;
    default: break;
    }
}

void LaunchSequence::fail(const std::string& message) {
    m_host.showMessage(message, "error");
    m_failed = true;
    end();
}

void LaunchSequence::end() {
    m_state = 6;
    m_finished = true;
}

bool LaunchSequence::start(const std::vector<std::string>& argv, pid_t* pid) {
    std::string error;
    if (m_host.startProgram(argv, error, pid)) return true;
    fail(error.empty() ? "cannot start " + (argv.empty() ? std::string() : argv[0]) : error);
    return false;
}

// Counts one tick of a wait; false (after the message) once the bound is reached.
bool LaunchSequence::waited(int bound, const std::string& what) {
    if (++m_waitTicks < bound) return true;
    fail(what);
    return false;
}

void LaunchSequence::startState() {
    if (m_job.emulator.openMsx) {
        copyForOpenMsx();
        return;
    }
    if (WindowHandle emu = m_host.findProgramWindow("bluemsx", "blueMSX"); !emu.empty()) {
        m_host.bringToFront(emu);
        m_host.postClose(emu);
        waited(kEmulatorCloseTicks, "the running emulator window \"blueMSX\" does not close");
        return;
    }
    m_waitTicks = 0;
    if (IsDiskMgr(m_job.editDisk)) {
        if (startDiskMgr()) m_state = 7;
        return;
    }
    if (start(DiskExplorerOnImage(m_job.editDisk, m_job.diskImage.string()))) m_state = 1;
}

void LaunchSequence::copyForOpenMsx() {
    if (std::string e = CopyError(m_job.diskFile, m_job.outdir / m_job.targetName); !e.empty()) return fail(e);
    if (m_job.loader) {
        if (std::string e = CopyError(m_job.loaderFile, m_job.loaderTarget); !e.empty()) return fail(e);
    }
    if (WindowHandle running = m_host.findProgramWindow("openmsx", "openMSX"); !running.empty()) {
        m_host.bringToFront(running);
    } else if (!start(EmulatorWithDisk(m_job.emulator, m_job.outdir.string()))) {
        return;
    }
    end();
}

void LaunchSequence::waitForWindowTool() {
    m_foundWindow = m_host.findWindow("DiskExplorer");
    // A drop that could not be posted is tried again at the next tick.
    if (m_foundWindow.empty() || !m_host.postDropFile(m_foundWindow, m_job.diskFile.string())) {
        waited(kToolWindowTicks, "the disk tool's window \"DiskExplorer\" did not take the file " +
                                     m_job.diskFile.string());
        return;
    }
    m_state = 2;
    m_tickCount = 0;
    m_waitTicks = 0;
}

void LaunchSequence::answerPrompt() {
    std::vector<std::string> prompts{kDuplicatePrompt};
    prompts.insert(prompts.end(), std::begin(kOtherPrompts), std::end(kOtherPrompts));
    for (const std::string& caption : prompts) {
        if (WindowHandle prompt = m_host.findWindow(caption); !prompt.empty()) {
            m_host.bringToFront(prompt);
            m_host.pressKey(prompt, 'Y');
            m_state = 3;
            return;
        }
    }
    ++m_tickCount;
    m_foundWindow = m_host.findWindow("DiskExplorer");
    if (m_foundWindow.empty() || m_tickCount >= kPromptTicks) m_state = 3;
}

void LaunchSequence::loaderOrFinish() {
    if (m_job.loader) {
        m_job.diskFile = m_job.loaderFile;
        m_job.loader = false;
        m_state = 1;
        m_waitTicks = 0;
        waitForWindowTool();
        return;
    }
    if (WindowHandle prompt = m_host.findWindow(kDuplicatePrompt); !prompt.empty()) {
        m_host.bringToFront(prompt);
        m_host.pressKey(prompt, 'Y');
        return;
    }
    for (const char* caption : kOtherPrompts) {
        if (!m_host.findWindow(caption).empty()) {
            waited(kPromptGoneTicks, std::string("the disk tool's prompt \"") + caption + "\" was not answered");
            return;
        }
    }
    if (!m_foundWindow.empty()) m_host.postClose(m_foundWindow);
    startEmulatorOnDisk();
}

bool LaunchSequence::startDiskMgr() {
    return start(DiskMgrAdd(m_job.editDisk, m_job.diskImage.string(), m_job.diskFile.string()), &m_toolPid);
}

void LaunchSequence::waitForDiskMgr() {
    // The process is watched as well as its window: a quick tool may end before its
    // window was ever seen, a slow one may not have shown it yet.
    if (!m_host.findWindow("Disk-Manager").empty() || (m_toolPid > 0 && m_host.processRunning(m_toolPid))) {
        waited(kDiskMgrTicks, "the disk tool \"" + m_job.editDisk + "\" did not finish");
        return;
    }
    m_waitTicks = 0;
    if (m_job.loader) {
        // Straight to the tool again: looking for an emulator window here could send
        // the sequence to wait for a window this tool never opens.
        m_job.diskFile = m_job.loaderFile;
        m_job.loader = false;
        startDiskMgr();
        return;
    }
    startEmulatorOnDisk();
}

void LaunchSequence::startEmulatorOnDisk() {
    if (start(EmulatorWithDisk(m_job.emulator, m_job.diskImage.string()))) end();
}

}  // namespace brakel
