// The suite's start rule: a file runs as what it is.
//
// An ELF file or a script with a "#!" line is executed; a Windows program (an "MZ"
// header) runs as `wine` plus the file when wine is on PATH, its absolute path arguments
// turned into Windows paths by `winepath -w`, and is refused without Wine; anything else
// is refused as not a program. The search of PATH is our own and exec is execv, so
// execvp's fallback of handing an unknown file to /bin/sh is never reached.
//
// Everything that needs memory is decided in the parent; the child of a fork (in a
// threaded program, where only async-signal-safe calls are allowed) just carries it out:
//
//   ProgramStart start;
//   if (!start.prepare(argv, cwd, &error)) return false;   // before fork
//   ...
//   if (fork() == 0) start.exec(reportFd);                  // never returns
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

enum class ProgramKind { Native, Windows, Other };

// What a file is, by its first bytes: an ELF file or "#!" script (Native), an "MZ"
// header (Windows), anything else, folders and devices included (Other). False, with
// *err when given, when it cannot be opened.
bool InspectProgram(const std::string& file, ProgramKind* kind, int* err = nullptr);

// "not found: x" for ENOENT, otherwise "cannot run x: " and the reason.
std::string StartError(const std::string& program, int err);

class ProgramStart {
public:
    // False with the message in *error when argv[0] cannot be run: "not found: x",
    // "x is a Windows program; install Wine to run it", "x is not a program".
    // A program name with a "/" is taken relative to cwd, one without it is searched
    // on PATH.
    bool prepare(const std::vector<std::string>& argv, const std::filesystem::path& cwd, std::string* error);

    // Child side after fork: enters the working folder and executes. A failure before
    // the program runs goes to reportFd as an errno; once the path conversion has to
    // run, reportFd is closed first, because winepath may take seconds and the parent
    // waits on that pipe.
    [[noreturn]] void exec(int reportFd);

private:
    void convertPaths();

    std::string m_cwd;
    std::string m_file;  // what execv runs: the program itself, or wine
    std::vector<std::string> m_args;
    std::vector<char*> m_argv;
    std::vector<size_t> m_pathArgs;  // indexes of the arguments winepath converts
    std::string m_winepath;
    std::vector<std::string> m_winepathArgs;
    std::vector<char*> m_winepathArgv;
    std::vector<char> m_answer;  // winepath's output, read without allocating
};

}  // namespace platform
