/*
 * Turns a command line into exec arguments before a fork and carries them out after it. prepare()
 * finds the file, sorts it by its first bytes, fills the member strings and then builds pointer
 * arrays into them, so it must have returned true before exec() runs, on the same object. In the
 * child, exec() enters the folder, lets convertPaths() swap some pointers for Windows paths and
 * calls execv. Failures in the parent come back as text, those in the child as an errno on a pipe.
 */
#include "ProgramStart.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace fs = std::filesystem;

namespace platform {

namespace {

// glibc's own default when PATH is unset, without the working folder.
constexpr const char* kDefaultPath = "/usr/local/bin:/usr/bin:/bin";

// The parent checks files before the child has entered cwd, so a relative path is joined to it
// here: "bin/cc" with cwd "/work" becomes "/work/bin/cc".
fs::path InFolder(const fs::path& path, const fs::path& cwd) {
    return path.is_relative() && !cwd.empty() ? cwd / path : path;
}

// The first executable regular file of that name on PATH; empty with *err set when
// there is none (EACCES when one was found without execute permission). An empty
// entry, which would mean the working folder, is not searched.
std::string SearchPath(const std::string& name, const fs::path& cwd, int* err) {
    const char* env = std::getenv("PATH");
    const std::string path = env ? env : kDefaultPath;
    bool denied = false;
    size_t from = 0;
    // With "/a:/b" (size 5) from goes 0, 3, 6 and the loop ends. A from equal to the size is the
    // empty entry after a trailing colon, skipped below.
    while (from <= path.size()) {
        size_t colon = path.find(':', from);
        if (colon == std::string::npos) colon = path.size();
        const std::string folder = path.substr(from, colon - from);
        from = colon + 1;
        if (folder.empty()) continue;
        const fs::path candidate = InFolder(fs::path(folder) / name, cwd);
        struct stat st{};
        // Folders are ruled out here because they usually pass the X_OK check too.
        if (stat(candidate.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
        // The search goes on, since a later folder may hold a file that can be run.
        denied = true;
    }
    *err = denied ? EACCES : ENOENT;
    return {};
}

// An absolute path that names something, or a new file in an existing folder. "/org=#8500"
// and "/asm" are Windows-style options and stay as they are: their folder is the root.
bool IsPathArgument(const std::string& arg) {
    if (arg.empty() || arg[0] != '/') return false;
    std::error_code ec;
    if (fs::exists(arg, ec)) return true;
    const fs::path parent = fs::path(arg).parent_path();
    // "/home/me/new.txt" counts when "/home/me" is a folder; a missing "/asm" does not.
    return parent != "/" && fs::is_directory(parent, ec);
}

// The pointers reach into the strings themselves, so args must not change afterwards. execv needs
// the closing null.
std::vector<char*> Pointers(std::vector<std::string>& args) {
    std::vector<char*> ptrs;
    for (auto& a : args) ptrs.push_back(a.data());
    ptrs.push_back(nullptr);
    return ptrs;
}

// The parent reads these bytes back as an int; a pipe that closes without any means the start
// succeeded. A negative fd means the pipe is already gone.
void Report(int fd, int err) {
    if (fd >= 0) (void)!write(fd, &err, sizeof err);
}

}  // namespace

std::string StartError(const std::string& program, int err) {
    if (err == ENOENT) return "not found: " + program;
    return "cannot run " + program + ": " + std::strerror(err);
}

bool ProgramStart::prepare(const std::vector<std::string>& argv, const fs::path& cwd, std::string* error) {
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    if (argv.empty() || argv[0].empty()) return fail("no program given");
    const std::string& name = argv[0];
    std::error_code ec;
    if (!cwd.empty() && !fs::is_directory(cwd, ec))
        return fail("cannot run " + name + ": no folder " + cwd.string());
    int err = 0;
    const std::string program =
        name.find('/') != std::string::npos ? InFolder(name, cwd).string() : SearchPath(name, cwd, &err);
    // Only a failed search leaves this empty; a name with a slash is tested when InspectProgram
    // opens it.
    if (program.empty()) return fail(StartError(name, err));
    ProgramKind kind = ProgramKind::Other;
    if (!InspectProgram(program, &kind, &err)) return fail(StartError(name, err));

    // Left over from an earlier prepare(), these would make exec() convert arguments of a native
    // program.
    m_pathArgs.clear();
    m_winepath.clear();
    switch (kind) {
    case ProgramKind::Native:
        m_file = program;
        // argv[0] stays as the caller wrote it, while execv gets the file that was found.
        m_args = argv;
        break;
    case ProgramKind::Windows: {
        m_file = SearchPath("wine", cwd, &err);
        if (m_file.empty()) return fail(name + " is a Windows program; install Wine to run it");
        m_args = {"wine", program};
        m_args.insert(m_args.end(), argv.begin() + 1, argv.end());
        // Without winepath m_pathArgs stays empty, so exec() skips the conversion and wine gets
        // the Unix paths. Arguments start at index 2, behind "wine" and the program.
        m_winepath = SearchPath("winepath", cwd, &err);
        if (!m_winepath.empty())
            for (size_t i = 2; i < m_args.size(); ++i)
                if (IsPathArgument(m_args[i])) m_pathArgs.push_back(i);
        break;
    }
    case ProgramKind::Other:
        return fail(name + " is not a program");
    }

    m_cwd = cwd.string();
    // Taken only now that m_args is final: a later insert could move the strings.
    m_argv = Pointers(m_args);
    m_winepathArgs = {"winepath", "-w"};
    size_t answerSize = 4096;
    for (size_t i : m_pathArgs) {
        m_winepathArgs.push_back(m_args[i]);
        // Room for the converted paths, fixed here because the child must not allocate: one path
        // of 20 characters gives 4096 + 40 + 256 = 4392 bytes.
        answerSize += 2 * m_args[i].size() + 256;
    }
    m_winepathArgv = Pointers(m_winepathArgs);
    m_answer.assign(answerSize, '\0');
    return true;
}

void ProgramStart::exec(int reportFd) {
    if (!m_cwd.empty() && chdir(m_cwd.c_str()) != 0) {
        Report(reportFd, errno);
        _exit(127);
    }
    if (!m_pathArgs.empty()) {
        // The parent takes the closed pipe for a successful start, so a later failure can only be
        // told on standard error.
        close(reportFd);
        reportFd = -1;
        convertPaths();
    }
    execv(m_file.c_str(), m_argv.data());
    if (reportFd >= 0) {
        Report(reportFd, errno);
    } else {
        static const char message[] = "cannot run wine\n";
        (void)!write(2, message, sizeof message - 1);
    }
    _exit(127);
}

// Runs in the child: fork, exec, read and waitpid only, into memory prepared beforehand.
// When winepath fails, the arguments stay Unix paths.
void ProgramStart::convertPaths() {
    int out[2];
    if (pipe(out) != 0) return;
    pid_t pid = fork();
    if (pid < 0) {
        close(out[0]);
        close(out[1]);
        return;
    }
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 2);
        }
        execv(m_winepath.c_str(), m_winepathArgv.data());
        _exit(127);
    }
    // With our own write end open, read would never see the end of the output.
    close(out[1]);
    // Read no further than the last expected line: a wineserver started by winepath may
    // hold the pipe open long after winepath has answered.
    size_t used = 0, lines = 0;
    while (lines < m_pathArgs.size() && used < m_answer.size() - 1) {
        ssize_t got = read(out[0], m_answer.data() + used, m_answer.size() - 1 - used);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        // Counts only the bytes that just arrived; earlier ones are already in lines.
        for (size_t i = used; i < used + size_t(got); ++i)
            if (m_answer[i] == '\n') ++lines;
        used += size_t(got);
    }
    // Closed before the wait, so that a winepath still writing gets an error instead of blocking
    // on a full pipe.
    close(out[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // All or nothing: a missing line or a failed winepath leaves every argument unchanged.
    if (lines < m_pathArgs.size() || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return;
    char* line = m_answer.data();
    // Lines come in the order the paths were passed: with m_pathArgs {2, 4} the second line
    // replaces m_argv[4]. The new pointers lead into m_answer, which must stay untouched until
    // execv.
    for (size_t index : m_pathArgs) {
        char* end = line;
        while (*end != '\n') ++end;
        *end = '\0';
        if (end > line && end[-1] == '\r') end[-1] = '\0';
        if (*line != '\0') m_argv[index] = line;
        line = end + 1;
    }
}

bool InspectProgram(const std::string& file, ProgramKind* kind, int* err) {
    // O_NONBLOCK keeps the open from hanging on a FIFO without a writer. Reading needs read
    // permission, so a file that is only executable fails here.
    int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (err) *err = errno;
        return false;
    }
    struct stat st{};
    char head[4] = {};
    ssize_t got = 0;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        do {
            got = read(fd, head, sizeof head);
        } while (got < 0 && errno == EINTR);
    }
    close(fd);
    // The literal is split because E is a hex digit and would be drawn into the \x escape. After a
    // failed or skipped read got is below 2, which ends in Other.
    if (got >= 4 && std::memcmp(head, "\x7f" "ELF", 4) == 0)
        *kind = ProgramKind::Native;
    else if (got >= 2 && std::memcmp(head, "#!", 2) == 0)
        *kind = ProgramKind::Native;
    else if (got >= 2 && std::memcmp(head, "MZ", 2) == 0)
        *kind = ProgramKind::Windows;
    else
        *kind = ProgramKind::Other;
    return true;
}

}  // namespace platform
