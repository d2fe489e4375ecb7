// Watches a freshly started emulator for its first seconds. The emulator is started
// detached (it must outlive the launcher), so it is nobody's child and has no exit
// status to read: what is watched is whether the process is still there, and what it
// wrote into its output file. An emulator gone within the watch has failed; its last
// lines say why, and for openMSX without a disk drive (Debian's C-BIOS machines) what
// the user needs is added.
//
//   EmulatorWatch watch(host, pid, "/suite/brakel/emulator.log");
//   every tick: switch (watch.tick()) { case Died: show(watch.message()); ... }
#pragma once

#include "LaunchHost.h"

#include <filesystem>
#include <string>

namespace brakel {

class EmulatorWatch {
public:
    enum class State { Watching, Running, Died };
    static constexpr int kWatchTicks = 30;  // three seconds of the launcher's timer

    EmulatorWatch(LaunchHost& host, pid_t pid, std::filesystem::path output);
    State tick();
    // For Died: the emulator's last lines and, where known, the remedy.
    std::string message() const;

private:
    LaunchHost& m_host;
    pid_t m_pid;
    std::filesystem::path m_output;
    int m_ticks = 0;
};

// The message for an emulator that ended at once, from the text it wrote.
std::string EmulatorEndedMessage(const std::string& output);

}  // namespace brakel
