#include "Process.h"

#include "ProgramStart.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace platform {

namespace {

int ReadReportedErrno(int fd) {
    int err = 0;
    ssize_t got;
    do {
        got = read(fd, &err, sizeof err);
    } while (got < 0 && errno == EINTR);
    return got == sizeof err ? err : 0;
}

// Reaps an ended or ending child without waiting for it: at once when it has ended,
// else on a thread of its own.
void ReapInBackground(pid_t pid) {
    if (waitpid(pid, nullptr, WNOHANG) != 0) return;
    std::thread([pid] {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

// Through syscall(): glibc 2.36's declaration of pidfd_open lacks C linkage in C++.
int PidfdOpen(pid_t pid) { return int(syscall(SYS_pidfd_open, pid, 0)); }

// Long enough for a tool to clean up after TERM, short enough not to be noticed.
constexpr auto kKillGrace = std::chrono::milliseconds(200);

void RedirectToNull(int target) {
    int fd = open("/dev/null", O_RDWR);
    if (fd >= 0 && fd != target) {
        dup2(fd, target);
        close(fd);
    }
}

}  // namespace

bool StartDetached(const std::vector<std::string>& argv, const std::filesystem::path& cwd, std::string* error,
                   pid_t* pid, const std::filesystem::path& outputFile) {
    ProgramStart start;
    if (!start.prepare(argv, cwd, error)) return false;
    int output = -1;
    if (!outputFile.empty()) {
        unlink(outputFile.c_str());
        output = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (output < 0) {
            if (error) *error = "cannot write " + outputFile.string() + ": " + std::strerror(errno);
            return false;
        }
    }
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        if (error) *error = std::strerror(errno);
        if (output >= 0) close(output);
        return false;
    }
    pid_t first = fork();
    if (first < 0) {
        close(report[0]);
        close(report[1]);
        if (output >= 0) close(output);
        if (error) *error = std::strerror(errno);
        return false;
    }
    if (first == 0) {
        // Double fork: the program is nobody's child of ours and never becomes a zombie.
        close(report[0]);
        setsid();
        pid_t program = fork();
        if (program != 0) {
            (void)!write(report[1], &program, sizeof program);
            _exit(0);
        }
        for (int fd = 0; fd < 3; ++fd) RedirectToNull(fd);
        if (output >= 0) {
            dup2(output, 1);
            dup2(output, 2);
        }
        start.exec(report[1]);
    }
    if (output >= 0) close(output);
    close(report[1]);
    waitpid(first, nullptr, 0);
    pid_t program = -1;
    if (read(report[0], &program, sizeof program) != sizeof program) program = -1;
    int err = program > 0 ? ReadReportedErrno(report[0]) : EAGAIN;
    close(report[0]);
    if (err != 0) {
        if (error) *error = StartError(argv[0], err);
        return false;
    }
    if (pid) *pid = program;
    return true;
}

bool OpenWithAssociatedProgram(const std::string& path, std::string* error) {
    return StartDetached({"xdg-open", path}, {}, error);
}

CapturedProcess::~CapturedProcess() {
    if (m_pid > 0 && !finished()) {
        signal(SIGKILL);
        if (!m_exited) ReapInBackground(m_pid);
    }
    for (int fd : {m_out, m_err, m_pidfd})
        if (fd >= 0) close(fd);
}

bool CapturedProcess::start(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
                            std::string* error, bool ownGroup) {
    ProgramStart program;
    if (!program.prepare(argv, cwd, error)) return false;
    int in[2], out[2], err[2], report[2];
    if (pipe2(in, O_CLOEXEC) != 0) return false;
    if (pipe2(out, O_CLOEXEC) != 0) { close(in[0]); close(in[1]); return false; }
    if (pipe2(err, O_CLOEXEC) != 0) {
        for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
        return false;
    }
    if (pipe2(report, O_CLOEXEC) != 0) {
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        return false;
    }
    pid_t pid = fork();
    if (pid == 0) {
        if (ownGroup) setpgid(0, 0);
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        program.exec(report[1]);
    }
    close(report[1]);
    close(in[0]);
    close(out[1]);
    close(err[1]);
    close(in[1]);  // nothing to feed: the tool sees an empty, closed input
    if (pid < 0) {
        close(report[0]);
        close(out[0]);
        close(err[0]);
        if (error) *error = std::strerror(errno);
        return false;
    }
    if (ownGroup) setpgid(pid, pid);  // also from here, so the group exists before we might signal it
    int startErr = ReadReportedErrno(report[0]);
    close(report[0]);
    if (startErr != 0) {
        // The child has reported and is on its way out.
        close(out[0]);
        close(err[0]);
        ReapInBackground(pid);
        if (error) *error = StartError(argv[0], startErr);
        return false;
    }
    m_ownGroup = ownGroup;
    m_pid = pid;
    m_pidfd = PidfdOpen(pid);  // -1 on a kernel without it: poll() then sleeps instead
    m_out = out[0];
    m_err = err[0];
    m_exited = false;
    m_held = false;
    m_exitCode = -1;
    m_ending = false;
    m_killed = false;
    return true;
}

void CapturedProcess::reap() {
    if (m_pid <= 0 || m_exited) return;
    int status = 0;
    pid_t r;
    do {
        r = waitpid(m_pid, &status, WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == m_pid) {
        m_exited = true;
        m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
}

void CapturedProcess::signal(int sig) {
    // Once reaped, the child's id may belong to another program; its group, which a
    // tool's own children keep alive, may not.
    if (m_ownGroup)
        kill(-m_pid, sig);
    else if (!m_exited)
        kill(m_pid, sig);
}

void CapturedProcess::killAfterGrace() {
    if (!m_ending || m_killed || std::chrono::steady_clock::now() < m_killAt) return;
    signal(SIGKILL);
    m_killed = true;
}

bool CapturedProcess::running() {
    reap();
    return m_pid > 0 && !m_exited;
}

bool CapturedProcess::poll(std::string& output, int timeoutMs, std::string* errors) {
    if (m_pid <= 0 || finished()) return false;
    killAfterGrace();
    // Seen before the reads: whatever the process wrote before its end is read now.
    reap();
    const bool endedBefore = m_exited;
    bool quiet = true;
    // The process descriptor stays readable after the end: watched only until then.
    pollfd fds[3] = {{m_out, POLLIN, 0}, {m_err, POLLIN, 0}, {m_exited ? -1 : m_pidfd, POLLIN, 0}};
    if (m_out >= 0 || m_err >= 0 || fds[2].fd >= 0)
        ::poll(fds, 3, timeoutMs);
    else if (!m_exited && timeoutMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
    char buf[8191];
    for (int* fd : {&m_out, &m_err}) {
        if (*fd < 0) continue;
        pollfd p{*fd, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0) continue;
        ssize_t got = read(*fd, buf, sizeof buf);
        if (got > 0) {
            (fd == &m_err && errors ? *errors : output).append(buf, size_t(got));
            quiet = false;
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
            close(*fd);
            *fd = -1;
            quiet = false;
        }
    }
    // Done only when the process has ended and both pipes are drained and closed; a
    // grandchild still holding a pipe keeps the run going until it lets go.
    reap();
    if (m_killed && m_exited) {
        // Ended on request: a pipe that something outside the group (a program that
        // made itself a session of its own) still holds is not waited for.
        for (int* fd : {&m_out, &m_err})
            if (*fd >= 0) {
                close(*fd);
                *fd = -1;
            }
    }
    // Not while ending on request: the whole group is on its way out.
    m_held = !m_ending && endedBefore && quiet && !finished();
    return !finished();
}

void CapturedProcess::terminate() {
    if (m_pid <= 0 || finished() || m_ending) return;
    // The whole group goes: a tool's own children must not outlive the run.
    signal(SIGTERM);
    m_ending = true;
    m_killAt = std::chrono::steady_clock::now() + kKillGrace;
}

CapturedResult RunCaptured(const std::vector<std::string>& argv, const std::filesystem::path& cwd, bool ownGroup) {
    CapturedResult result;
    CapturedProcess process;
    if (!process.start(argv, cwd, &result.error, ownGroup)) return result;
    result.started = true;
    while (process.poll(result.output, 50)) {
    }
    result.exitCode = process.exitCode();
    return result;
}

}  // namespace platform
