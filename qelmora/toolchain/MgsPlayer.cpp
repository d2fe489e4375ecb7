/*
 * Starts a song player as a detached process and later stops it by one of two routes. play() keeps
 * a pidfd and the song's name; stop() sends SIGTERM while the pidfd shows a running process, and
 * otherwise asks ProgramWindows to close a window matching the program and the song.
 */
#include "MgsPlayer.h"

#include "EmulatorCommands.h"
#include "Process.h"
#include "TextUtil.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>

namespace qelmora {

namespace {

// Gives -1 on failure; stop() then goes straight to the window route.
int PidfdOpen(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

bool PidfdSignal(int pidfd, int sig) { return syscall(SYS_pidfd_send_signal, pidfd, sig, nullptr, 0) == 0; }

// A pidfd turns readable when its process has ended.
bool Running(int pidfd) {
    pollfd p{pidfd, POLLIN, 0};
    // The zero time-out makes this a mere look: 0 means no event yet, so still running. An error
    // counts as ended.
    return poll(&p, 1, 0) == 0;
}

std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

std::vector<std::string> PlayerCommand(const std::string& playerSetting, const std::string& song) {
    std::vector<std::string> argv = brakel::ProgramArguments(playerSetting);
    argv.push_back(song);
    return argv;
}

std::string PlayerProgramName(const std::string& playerSetting) {
    const std::vector<std::string> words = brakel::ProgramArguments(playerSetting);
    if (words.empty()) return {};
    std::string name = platform::ToLowerAscii(FileName(words[0]));
    // A Windows player runs under Wine: the window belongs to the program Wine runs.
    if (name == "wine" && words.size() > 1) name = platform::ToLowerAscii(FileName(words[1]));
    return name;
}

MgsPlayer::~MgsPlayer() { forget(); }

void MgsPlayer::forget() {
    if (m_pidfd >= 0) close(m_pidfd);
    // Keeps a second call from closing a descriptor number that has since been reused.
    m_pidfd = -1;
}

bool MgsPlayer::stop(const std::string& playerSetting) {
    if (m_pidfd >= 0 && Running(m_pidfd)) {
        PidfdSignal(m_pidfd, SIGTERM);
        forget();
        return true;
    }
    forget();
    const std::string program = PlayerProgramName(playerSetting);
    if (program.empty() || m_songName.empty()) return false;
    const bool closed = m_windows.closeWindow(program, m_songName);
    // Kept when no window was closed, so a later stop() can try again.
    if (closed) m_songName.clear();
    return closed;
}

bool MgsPlayer::play(const std::string& playerSetting, const std::string& song, std::string* error) {
    // Lets go of the earlier player without stopping it.
    forget();
    pid_t pid = -1;
    if (!platform::StartDetached(PlayerCommand(playerSetting, song), std::filesystem::path(song).parent_path(), error,
                                 &pid))
        return false;
    // Taken at once: the player has only just started, so its pid is still its own.
    m_pidfd = PidfdOpen(pid);
    m_songName = std::filesystem::path(song).stem().string();
    return true;
}

}  // namespace qelmora
