#include "EmulatorWatch.h"

#include "AtomicFile.h"
#include "TextUtil.h"

#include <vector>

namespace brakel {

namespace {

constexpr size_t kShownLines = 10;

// 0: the line says fatal, 1: it says error, 2: neither. Sound drivers print "error" in
// their chatter too, so the emulator's own fatal line has to lead on its own.
int Rank(const std::string& line) {
    const std::string lower = platform::ToLowerAscii(line);
    if (lower.find("fatal") != std::string::npos) return 0;
    return lower.find("error") != std::string::npos ? 1 : 2;
}

// The lines that say fatal come first, then those that say error (an emulator's reason
// drowns in sound driver chatter), then the last of the others, kShownLines in all.
std::string ShownLines(const std::string& text) {
    std::vector<std::string> ranked[3];
    std::string line;
    auto take = [&] {
        if (!line.empty()) ranked[Rank(line)].push_back(line);
        line.clear();
    };
    for (char c : text) {
        if (c == '\n' || c == '\r') take();
        else line += c;
    }
    take();
    std::vector<std::string> errors = ranked[0];
    errors.insert(errors.end(), ranked[1].begin(), ranked[1].end());
    if (errors.size() > kShownLines) errors.resize(kShownLines);
    const std::vector<std::string>& others = ranked[2];
    const size_t room = kShownLines - errors.size();
    std::string out;
    for (const auto& l : errors) out += l + "\n";
    if (!errors.empty() && room > 0 && !others.empty()) out += "\n";
    for (size_t i = others.size() > room ? others.size() - room : 0; i < others.size(); ++i) out += others[i] + "\n";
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
    const std::string shown = ShownLines(output);
    message += shown.empty() ? " It said nothing.\n" : " It said:\n\n" + shown;
    // Debian's openMSX comes with the free C-BIOS machines only, which have no disk
    // drive: the disk road needs the system ROMs of a real MSX with one.
    if (output.find("No disk drive A present") != std::string::npos)
        message += "\nThe emulator's machine has no disk drive. Install the system ROMs of an MSX with a disk drive "
                   "in openMSX (~/.openMSX/share/systemroms) and name that machine in the emulator options, for "
                   "example -machine Panasonic_FS-A1GT (see the README).";
    return message;
}

}  // namespace brakel
