#include "EmulatorWatch.h"

#include "AtomicFile.h"

#include <vector>

namespace brakel {

namespace {

constexpr size_t kShownLines = 10;

std::string LastLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n' || c == '\r') {
            if (!line.empty()) lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    std::string out;
    for (size_t i = lines.size() > kShownLines ? lines.size() - kShownLines : 0; i < lines.size(); ++i)
        out += lines[i] + "\n";
    return out;
}

}  // namespace

EmulatorWatch::EmulatorWatch(LaunchHost& host, pid_t pid, std::filesystem::path output)
    : m_host(host), m_pid(pid), m_output(std::move(output)) {}

EmulatorWatch::State EmulatorWatch::tick() {
    if (!m_host.processRunning(m_pid)) return State::Died;
    return ++m_ticks >= kWatchTicks ? State::Running : State::Watching;
}

std::string EmulatorWatch::message() const {
    return EmulatorEndedMessage(platform::ReadFileBytes(m_output).value_or(""));
}

std::string EmulatorEndedMessage(const std::string& output) {
    std::string message = "The emulator ended at once.";
    const std::string last = LastLines(output);
    message += last.empty() ? " It said nothing.\n" : " Its last words:\n\n" + last;
    // Debian's openMSX comes with the free C-BIOS machines only, which have no disk
    // drive: the disk road needs the system ROMs of a real MSX with one.
    if (output.find("No disk drive A present") != std::string::npos)
        message += "\nThe emulator's machine has no disk drive. Install the system ROMs of an MSX with a disk drive "
                   "in openMSX (~/.openMSX/share/systemroms) and name that machine in the emulator options, for "
                   "example -machine Panasonic_FS-A1GT (see the README).";
    return message;
}

}  // namespace brakel
