#include "LaunchSequence.h"

#include "AtomicFile.h"
#include "BasicConverter.h"
#include "DiskFolder.h"
#include "DropReport.h"
#include "TextUtil.h"

#include <unistd.h>

#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace brakel {

namespace {

// The window tool's overwrite prompts, in the order they are looked for. The first
// one is answered with "Y" in state 3 as well; the others are left to the user there.
// Captions are UTF-8, as every window title of the suite.
const char* const kDuplicatePrompt = "重複するファイル";
const char* const kOtherPrompts[] = {"Confirm File Replace", "Overwite", "上書きの確認"};

std::vector<std::string> ToolPrompts() {
    std::vector<std::string> prompts{kDuplicatePrompt};
    prompts.insert(prompts.end(), std::begin(kOtherPrompts), std::end(kOtherPrompts));
    return prompts;
}

std::string Trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// MSX-DOS boots from a disk that holds its system files: MSXDOS.SYS and COMMAND.COM
// (MSX-DOS 2: MSXDOS2.SYS and COMMAND2.COM). `names` are a disk's file names.
bool BootsMsxDos(const std::vector<std::string>& names) {
    auto has = [&](const char* wanted) {
        for (const auto& n : names)
            if (platform::ToLowerAscii(n) == wanted) return true;
        return false;
    };
    return (has("msxdos.sys") && has("command.com")) || (has("msxdos2.sys") && has("command2.com"));
}

std::string NoDosMessage(const std::string& disk, const std::string& where) {
    return "The disk " + disk + " holds no MSX-DOS system files (MSXDOS.SYS and COMMAND.COM), so the MSX cannot "
           "start the .COM program from it. They are not free and do not come with the suite: copy them from your "
           "own MSX-DOS disk " + where + " (see the README).";
}

}  // namespace

LaunchSequence::LaunchSequence(LaunchHost& host, LaunchJob job) : m_host(host), m_job(std::move(job)) {}

LaunchSequence::~LaunchSequence() {
    m_check.reset();
    std::error_code ec;
    if (!m_stageDir.empty()) fs::remove_all(m_stageDir, ec);
}

void LaunchSequence::tick() {
    // A step's question or message runs an event loop in which the timer goes on
    // ticking: those ticks wait until the step is done.
    if (m_finished || m_inStep) return;
    m_inStep = true;
    step();
    m_inStep = false;
}

void LaunchSequence::step() {
    switch (m_state) {
    case 0: startState(); break;
    case 1: waitForWindowTool(); break;
    case 2: confirmWindowToolWrite(); break;
    case 3: loaderOrFinish(); break;
    case 7: waitForDiskMgr(); break;
    case 8: watchEmulator(); break;
    case 9: checkDosOnImage(); break;
    default: break;
    }
}

void LaunchSequence::fail(const std::string& message) {
    m_host.showMessage(message, "error");
    m_failed = true;
    end();
    closeWindowTool();
}

// The window tool this sequence started goes with a failed step (after the message,
// which may send the user to its window): each build would otherwise leave one more.
// A question it still shows is closed first, which answers it No.
void LaunchSequence::closeWindowTool() {
    if (m_toolPid <= 0 || !m_host.processRunning(m_toolPid)) return;
    for (const std::string& caption : ToolPrompts())
        if (WindowHandle prompt = findToolPrompt(caption); !prompt.empty()) m_host.postClose(prompt);
    if (WindowHandle tool = findWindowTool(); !tool.empty()) m_host.postClose(tool);
}

void LaunchSequence::end() {
    m_state = 6;
    m_finished = true;
}

bool LaunchSequence::start(const std::vector<std::string>& argv, pid_t* pid, const fs::path& output) {
    std::string error;
    if (m_host.startProgram(argv, error, pid, output)) return true;
    fail(error.empty() ? "cannot start " + (argv.empty() ? std::string() : argv[0]) : error);
    return false;
}

// Counts one tick of a wait; false (after the message) once the bound is reached.
bool LaunchSequence::waited(int bound, const std::string& what) {
    if (++m_waitTicks < bound) return true;
    fail(what);
    return false;
}

// The settings a road needs, named so the user knows what to fill in (a start with
// an empty program would only say "no program given").
std::string LaunchSequence::missingSetting() const {
    if (Trim(m_job.emulator.program).empty())
        return "No MSX emulator is set: the launcher's \"msxemu\" argument is empty. Set the emulator "
               "(MSXEmulator) in the editor's MSX settings.";
    // The editor sends "none" for an empty disk-tool setting.
    const std::string diskTool = Trim(m_job.editDisk);
    if (m_job.romImage.empty() && !m_job.emulator.openMsx && (diskTool.empty() || platform::ToLowerAscii(diskTool) == "none"))
        return "No disk-image tool is set: the launcher's \"editdisk\" argument is " +
               (diskTool.empty() ? std::string("empty") : "\"" + diskTool + "\"") +
               ". Set the disk tool (DiskExplorer) in the editor's MSX settings.";
    return {};
}

void LaunchSequence::startState() {
    if (std::string missing = missingSetting(); !missing.empty()) return fail(missing);
    if (!m_job.romImage.empty()) {
        startEmulator(EmulatorWithRom(m_job.emulator, m_job.romImage.string()));
        return;
    }
    if (m_job.emulator.openMsx) {
        if (m_job.needsDos) {
            std::vector<std::string> names;
            std::error_code ec;
            for (const auto& e : fs::directory_iterator(m_job.outdir, ec)) names.push_back(e.path().filename().string());
            if (!BootsMsxDos(names)) return fail(NoDosMessage(m_job.outdir.string(), "into that folder"));
        }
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
    std::error_code ec;
    if (!fs::is_regular_file(m_job.diskImage, ec))
        return fail("the disk image " + m_job.diskImage.string() + " does not exist, so " +
                    m_job.diskFile.string() + " cannot be put on it");
    if (m_job.needsDos && !m_dosChecked) {
        std::string error;
        // -a: real MSX-DOS disks carry their system files hidden.
        if (!m_host.startTool({"mdir", "-a", "-b", "-i", m_job.diskImage.string(), "::"}, error)) return fail(error);
        m_state = 9;
        return;
    }
    if (IsDiskMgr(m_job.editDisk)) {
        startDiskMgr();
        return;
    }
    m_toolOutput = stageDir() / "disktool.log";
    if (start(DiskExplorerOnImage(m_job.editDisk, m_job.diskImage.string()), &m_toolPid, m_toolOutput)) m_state = 1;
}

void LaunchSequence::checkDosOnImage() {
    const auto listing = m_host.pollTool();
    if (!listing) {
        waited(kWriteTicks, "mtools did not list the disk image " + m_job.diskImage.string());
        return;
    }
    if (listing->exitCode != 0)
        return fail("cannot read the disk image " + m_job.diskImage.string() + ":\n" + ToolMessage(*listing, "mdir"));
    std::vector<std::string> names;
    for (const std::string& line : SplitLines(listing->output))
        if (line.rfind("::/", 0) == 0) names.push_back(line.substr(3));  // "mdir -b" prints "::/NAME.EXT"
    if (!BootsMsxDos(names)) return fail(NoDosMessage(m_job.diskImage.string(), "onto that image (mcopy)"));
    m_dosChecked = true;
    m_waitTicks = 0;
    m_state = 0;
    startState();
}

void LaunchSequence::copyForOpenMsx() {
    DiskFolder folder(m_host, m_job.folderRecord);
    std::vector<std::pair<fs::path, fs::path>> copies{{m_job.diskFile, m_job.outdir / m_job.targetName}};
    if (m_job.loader) copies.emplace_back(m_job.loaderFile, m_job.loaderTarget);
    for (const auto& [from, target] : copies) {
        std::string error;
        switch (folder.place(from, target, m_job.source, error)) {
        case DiskFolder::Placed::Done: break;
        case DiskFolder::Placed::Failed: return fail(error);
        case DiskFolder::Placed::Declined: return end();  // the question named the file
        }
    }
    if (WindowHandle running = m_host.findProgramWindow("openmsx", "openMSX"); !running.empty()) {
        m_host.bringToFront(running);
        end();
        return;
    }
    startEmulator(EmulatorWithDisk(m_job.emulator, m_job.outdir.string()));
}

// The sequence's own folder, for the copies under MSX names and the tool's reports.
const fs::path& LaunchSequence::stageDir() {
    if (m_stageDir.empty()) {
        m_stageDir = fs::temp_directory_path() / ("brakel-" + std::to_string(getpid()) + "-disk");
        fs::create_directories(m_stageDir);
    }
    return m_stageDir;
}

// The tools name the copy they were handed; the user knows the file as his own.
std::string LaunchSequence::userNames(std::string text) const {
    platform::ReplaceAll(text, m_handed.string(), m_job.diskFile.string());
    return text;
}

// Only the tool this sequence started, found by its process: a tool the user has open,
// even on the same image, reports to nobody (its full disk would be noticed only when
// the wait runs out) and its questions are the user's.
WindowHandle LaunchSequence::findWindowTool() { return m_host.findWindowOf(m_toolPid, "DiskExplorer"); }

WindowHandle LaunchSequence::findToolPrompt(const std::string& caption) { return m_host.findWindowOf(m_toolPid, caption); }

// The tool's word on the dropped file, when it gives one: false when it ended the step.
bool LaunchSequence::takeDropReport() {
    if (m_toolOutput.empty()) return true;
    const auto start = platform::ReadFileStart(m_toolOutput, 1 << 20);
    if (!start) return true;
    const auto report = FindDropReport(start->bytes, m_handed.string());
    if (!report || report->kind == DropReport::Added) return true;
    if (report->kind == DropReport::Kept)
        fail(notOnDisk("the disk tool's question whether to replace it was answered No, so the disk holds an older " +
                       m_check->msxName()));
    else
        fail(notOnDisk(userNames(report->text)));
    return false;
}

// The coming disk step: the copy under the MSX name that the tool is handed, the
// proof (those bytes under that name) and the image as it is before the tool changes it.
bool LaunchSequence::prepareCheck() {
    try {
        auto bytes = platform::ReadFileBytes(m_job.diskFile);
        if (!bytes) throw std::runtime_error("cannot read " + m_job.diskFile.string() + ", so it cannot be put on the disk image");
        const std::string msxName = ShortName(m_job.diskFile);
        m_handed = stageDir() / msxName;
        platform::WriteFileAtomic(m_handed, *bytes);
        m_check = std::make_unique<ImageReadback>(m_host, m_job.diskImage, msxName, std::move(*bytes));
    } catch (const std::exception& e) {
        fail(e.what());
        return false;
    }
    m_imageBefore = buildrecord::FileStamp(m_job.diskImage);
    m_readsSinceToolGone = 0;
    return true;
}

std::string LaunchSequence::notOnDisk(const std::string& reason) const {
    // The disk tool's own words may end a sentence already.
    const char* end = reason.ends_with('.') ? "" : ".";
    return m_job.diskFile.string() + " (" + m_check->msxName() + ") is not on the disk image " +
           m_job.diskImage.string() + ": " + reason + end + "\nThe emulator was not started.";
}

void LaunchSequence::waitForWindowTool() {
    m_foundWindow = findWindowTool();
    if (!m_foundWindow.empty() && !prepareCheck()) return;
    // A drop that could not be posted is tried again at the next tick.
    if (m_foundWindow.empty() || !m_host.postDropFile(m_foundWindow, m_handed.string())) {
        waited(kToolWindowTicks, "the disk tool's window \"" + DiskExplorerCaption(m_job.diskImage) +
                                     "\" did not take the file " + m_job.diskFile.string());
        return;
    }
    m_state = 2;
    m_waitTicks = 0;
    m_answered.clear();
}

// The window tool tells nobody when it has written the file, and may first ask
// whether to replace it, however late a busy machine lets it: every prompt is
// answered, and the step is done when the image holds the file and was written since
// the drop (an equal file left by an earlier build proves nothing).
void LaunchSequence::confirmWindowToolWrite() {
    const ImageReadback::Result result = m_check->poll();
    if (result == ImageReadback::Result::Holds && buildrecord::FileStamp(m_job.diskImage) != m_imageBefore) {
        m_check.reset();
        m_state = 3;
        m_waitTicks = 0;
        return;
    }
    if (!takeDropReport()) return;
    const std::string reason =
        m_check->reason().empty() ? "the disk image was not written after the file was dropped" : m_check->reason();
    m_foundWindow = findWindowTool();
    if (m_foundWindow.empty()) {
        // A read that was under way when the tool went may predate its last write;
        // the next one has the last word.
        if (result != ImageReadback::Result::Running && ++m_readsSinceToolGone >= 2)
            return fail(notOnDisk("the disk tool closed before writing it (" + reason + ")"));
    } else {
        m_readsSinceToolGone = 0;
        answerPrompts();
    }
    waited(kWriteTicks, notOnDisk("the disk tool did not write it within " + std::to_string(kWriteTicks / 10) +
                                  " seconds; its window may say why (" + reason + ")"));
}

void LaunchSequence::answerPrompts() {
    for (const std::string& caption : ToolPrompts()) {
        WindowHandle prompt = findToolPrompt(caption);
        if (prompt.empty()) continue;
        // One "Y" per prompt: a second one could reach the next prompt unasked. Only a
        // prompt that is still there long after its answer is answered again.
        if (auto it = m_answered.find(prompt); it != m_answered.end() && m_waitTicks - it->second < kPromptTicks)
            continue;
        m_host.bringToFront(prompt);
        m_host.pressKey(prompt, 'Y');
        m_answered[prompt] = m_waitTicks;
    }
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
    if (WindowHandle prompt = findToolPrompt(kDuplicatePrompt); !prompt.empty()) {
        m_host.bringToFront(prompt);
        m_host.pressKey(prompt, 'Y');
        return;
    }
    for (const char* caption : kOtherPrompts) {
        if (!findToolPrompt(caption).empty()) {
            waited(kPromptGoneTicks, std::string("the disk tool's prompt \"") + caption + "\" was not answered");
            return;
        }
    }
    if (!m_foundWindow.empty()) m_host.postClose(m_foundWindow);
    startEmulatorOnDisk();
}

void LaunchSequence::startDiskMgr() {
    if (!prepareCheck()) return;
    std::string error;
    if (!m_host.startTool(DiskMgrAdd(m_job.editDisk, m_job.diskImage.string(), m_handed.string()), error))
        return fail(error.empty() ? "cannot start " + m_job.editDisk : error);
    m_toolRunning = true;
    m_waitTicks = 0;
    m_state = 7;
}

// The command-line tool runs captured, so its exit status and its own words on a
// failure are known; the image read back confirms what it says.
void LaunchSequence::waitForDiskMgr() {
    if (m_toolRunning) {
        const auto toolEnd = m_host.pollTool();
        if (!toolEnd) {
            waited(kDiskMgrTicks, "the disk tool \"" + m_job.editDisk + "\" did not finish");
            return;
        }
        m_toolRunning = false;
        m_waitTicks = 0;
        if (toolEnd->exitCode != 0)
            return fail(notOnDisk("the disk tool failed:\n" + userNames(ToolMessage(*toolEnd, m_job.editDisk))));
    }
    switch (m_check->poll()) {
    case ImageReadback::Result::Running:
        waited(kWriteTicks, notOnDisk("mtools did not read the disk image back"));
        return;
    case ImageReadback::Result::Lacks:
        return fail(notOnDisk("the disk tool reported success, but " + m_check->reason()));
    case ImageReadback::Result::Holds:
        break;
    }
    m_check.reset();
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

void LaunchSequence::startEmulatorOnDisk() { startEmulator(EmulatorWithDisk(m_job.emulator, m_job.diskImage.string())); }

void LaunchSequence::startEmulator(const std::vector<std::string>& argv) {
    pid_t pid = -1;
    if (!start(argv, &pid, m_job.emulatorOutput)) return;
    m_watch = std::make_unique<EmulatorWatch>(m_host, pid, m_job.emulatorOutput);
    m_state = 8;
}

// An emulator that ends within the watch failed (a missing ROM, no disk drive); one
// that runs on is left to the user and the launcher ends.
void LaunchSequence::watchEmulator() {
    switch (m_watch->tick()) {
    case EmulatorWatch::State::Watching: return;
    case EmulatorWatch::State::Running: end(); return;
    case EmulatorWatch::State::Died: fail(m_watch->message()); return;
    }
}

}  // namespace brakel
