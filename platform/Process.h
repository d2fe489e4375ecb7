// Starting outside programs, each by the suite's start rule (ProgramStart.h): no shell
// is involved, arguments go to the program as they are.
//
// StartDetached is the fire-and-forget start of a windowed program: its own session,
// standard streams on /dev/null, nothing waited for. CapturedProcess runs a console
// tool with three pipes in its own process group and collects its output; ending it
// ends the whole group, so a tool's own children do not linger.
//
// CapturedProcess never waits on the child beyond the timeout given to poll(): the end
// of the process is seen through a process descriptor beside the two pipes, so a tool
// that closed or redirected both of its streams and goes on running holds nobody up,
// and terminate() only sends signals, which poll() follows up.
#pragma once

#include <sys/types.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// False with a message in *error ("not found: ccz80", "x is not a program") when the
// program cannot be run.
// *pid (when given) receives the started program's process id.
// outputFile (when given) receives the program's standard output and error instead of
// /dev/null: a new file each time (an older one is unlinked first, so a program still
// writing to it is not mixed in), which a caller can read after the program has gone.
bool StartDetached(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
                   std::string* error = nullptr, pid_t* pid = nullptr,
                   const std::filesystem::path& outputFile = {});

// Opens a file or folder with the desktop's associated program.
bool OpenWithAssociatedProgram(const std::string& path, std::string* error = nullptr);

class CapturedProcess {
public:
    CapturedProcess() = default;
    ~CapturedProcess();
    CapturedProcess(const CapturedProcess&) = delete;
    CapturedProcess& operator=(const CapturedProcess&) = delete;

    // Standard input is an empty pipe, closed at once. ownGroup false leaves the tool
    // in our own process group, so that whoever ends us ends it too (the batch runner's
    // lines, which must go when the run of the batch is ended).
    bool start(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
               std::string* error = nullptr, bool ownGroup = true);
    // Waits up to timeoutMs for output or the end of the process, then appends what is
    // there (standard output first, then standard error, up to 8191 bytes of each);
    // standard error to *errors when given, so that a line of one is never joined to
    // the unended line of the other. Returns false once the process has ended and
    // both pipes are empty.
    bool poll(std::string& output, int timeoutMs, std::string* errors = nullptr);
    // What poll() waits for: the two pipes and, until it has been seen, the end of the
    // process (-1 where there is nothing to watch). An event loop watches them and
    // calls poll() with no timeout when one is ready (CapturedOutputWatch).
    std::array<int, 3> readyDescriptors() const { return {m_out, m_err, m_exited ? -1 : m_pidfd}; }
    bool running();
    // After a poll(): the process itself has ended and its pipes are empty, yet one is
    // still open, held by a process it started (a background job). poll() goes on
    // reading it until that lets go or terminate() ends it (never true once that is
    // asked: the whole group is on its way out).
    bool heldByOthers() const { return m_held; }
    // Exit status after poll() returned false: the exit code, or 128 + signal.
    int exitCode() const { return m_exitCode; }
    pid_t pid() const { return m_pid; }
    // Asks the process group to end (only the child when it shares our group) and
    // returns at once: TERM now, KILL from the first poll() after a short grace. What
    // the tool wrote before it ended is still read by poll(); after the grace a pipe
    // held open by a program outside the group is no longer waited for.
    void terminate();

private:
    bool finished() const { return m_exited && m_out < 0 && m_err < 0; }
    void reap();
    void signal(int sig);
    void killAfterGrace();
    pid_t m_pid = -1;
    int m_pidfd = -1;  // readable once the child has ended
    bool m_ownGroup = true;
    int m_out = -1;
    int m_err = -1;
    bool m_exited = false;
    bool m_held = false;
    int m_exitCode = -1;
    bool m_ending = false;  // terminate() was called
    bool m_killed = false;  // and its grace has run out
    std::chrono::steady_clock::time_point m_killAt;
};

struct CapturedResult {
    bool started = false;
    int exitCode = -1;
    std::string output;  // standard output and standard error in one text
    std::string error;   // why it did not start
};

// Runs to the end, collecting all output.
CapturedResult RunCaptured(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
                           bool ownGroup = true);

}  // namespace platform
