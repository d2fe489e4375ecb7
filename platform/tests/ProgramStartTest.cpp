/*
 * Checks how a program file is recognised by its content before it is started, and how a Windows
 * program is passed to Wine. The tests put small programs into a temporary folder, narrow PATH
 * with ScopedEnv so that chosen tools are found, and start them through RunCaptured and
 * StartDetached. A copy of FAKETOOL plays wine and writes its arguments to the file named by
 * FAKETOOL_LOG, which LoggedArgs reads back for comparison.
 */
#include "Process.h"
#include "TestDir.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // Only the pointer to the name is kept, so the name must outlive the object, as a literal
    // does.
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        // Copied before setenv, which may overwrite the text getenv points to.
        if (const char* old = std::getenv(name)) m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        // A variable that was not set before is removed again, not left empty.
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

void WriteProgram(const TestDir& dir, const std::string& name, const std::string& bytes) {
    dir.write(name, bytes);
    chmod((dir / name).c_str(), 0755);
}

void CopyProgram(const fs::path& from, const fs::path& to) {
    fs::create_directories(to.parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The arguments a faketool run recorded, in order.
std::vector<std::string> LoggedArgs(const std::string& log) {
    std::vector<std::string> args;
    // Lines with another tag are skipped; a line of arg, tab, -run gives -run, as the tag is 4
    // characters long.
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("arg\t", 0) == 0) args.push_back(line.substr(4));
    return args;
}

bool WaitForFile(const fs::path& path) {
    // 1000 x 10 ms gives a detached program about 10 s.
    for (int i = 0; i < 1000; ++i) {
        if (fs::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A stand-in for winepath -w: one Windows path per argument, on the Z: drive.
const char* const kFakeWinepath =
    "#!/bin/sh\n"
    "[ \"$1\" = -w ] || exit 2\n"
    "shift\n"
    "for p in \"$@\"; do printf 'Z:%s\\n' \"$p\" | tr / '\\\\'; done\n";

}  // namespace

TEST(ProgramStart, AFileRunsAsWhatItIs) {
    TestDir dir;
    CopyProgram(FAKETOOL, dir / "elf-tool");
    WriteProgram(dir, "script", "#!/bin/sh\necho script ran\n");
    WriteProgram(dir, "bin/on-path", "#!/bin/sh\necho found on PATH\n");
    // execvp would hand these to /bin/sh, which would run the line.
    WriteProgram(dir, "shell-text", "echo shell ran\n");
    WriteProgram(dir, "empty", "");
    // The length is given because the text holds NULs; without it the string would end after 3
    // bytes.
    WriteProgram(dir, "game.exe", std::string("MZ\x90\0\3\0\0\0", 8));
    fs::create_directory(dir / "folder");
    chmod((dir / "folder").c_str(), 0755);
    // bin is the whole PATH here: wine can't be found, and neither can elf-tool, which lies one
    // folder up.
    ScopedEnv path("PATH", (dir / "bin").string());

    struct Row {
        const char* name;
        std::string program;
        std::string output;  // when it runs
        std::string error;   // when it is refused
    };
    const std::string d = dir.path().string() + "/";
    const Row rows[] = {
        {"ELF program", d + "elf-tool", "", ""},
        {"script with #!", d + "script", "script ran\n", ""},
        {"script found on PATH", "on-path", "found on PATH\n", ""},
        {"relative to the working folder", "./script", "script ran\n", ""},
        {"text with execute permission", d + "shell-text", "", d + "shell-text is not a program"},
        {"empty file", d + "empty", "", d + "empty is not a program"},
        {"folder", d + "folder", "", d + "folder is not a program"},
        {"missing file", d + "missing", "", "not found: " + d + "missing"},
        {"missing on PATH", "elf-tool", "", "not found: elf-tool"},
        {"Windows program without Wine", d + "game.exe", "",
         d + "game.exe is a Windows program; install Wine to run it"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto r = RunCaptured({row.program}, dir.path());
        EXPECT_EQ(r.started, row.error.empty());
        EXPECT_EQ(r.error, row.error);
        if (r.started) {
            EXPECT_EQ(r.exitCode, 0);
            EXPECT_EQ(r.output, row.output);
        }
        std::string detachedError;
        // Both ways of starting must accept the same files and refuse with the same words.
        EXPECT_EQ(StartDetached({row.program}, dir.path(), &detachedError), row.error.empty());
        EXPECT_EQ(detachedError, row.error);
    }
    EXPECT_EQ(ReadAll(dir / "shell-text"), "echo shell ran\n");
}

TEST(ProgramStart, AWindowsProgramRunsThroughWineWithWindowsPaths) {
    TestDir dir;
    CopyProgram(FAKETOOL, dir / "bin" / "wine");
    WriteProgram(dir, "bin/winepath", kFakeWinepath);
    WriteProgram(dir, "work/Compiler.exe", std::string("MZ\x90\0", 4));
    dir.write("work/my game.agk", "project");
    // The fake tools come first, so they win over installed ones; the system folders are there for
    // the tr that winepath calls.
    ScopedEnv path("PATH", (dir / "bin").string() + ":/usr/bin:/bin");
    const std::string work = (dir / "work").string();
    // The program itself stays a Unix path. Only the two absolute paths in the work folder are to
    // change: my game.agk exists, and new.bin doesn't but its folder does. /org=#8500 and /asm
    // begin with a slash yet are options, and the relative name stays as it is.
    const std::vector<std::string> argv = {work + "/Compiler.exe",
                                           "-run",
                                           work + "/my game.agk",
                                           work + "/new.bin",
                                           "/org=#8500",
                                           "/asm",
                                           "relative.txt"};
    auto windows = [](std::string p) {
        for (char& c : p)
            if (c == '/') c = '\\';
        // /tmp/x becomes Z:\tmp\x, the same answer the fake winepath prints.
        return "Z:" + p;
    };
    const std::vector<std::string> expected = {work + "/Compiler.exe", "-run", windows(work + "/my game.agk"),
                                               windows(work + "/new.bin"), "/org=#8500", "/asm", "relative.txt"};

    {
        // The block ends the variable's life, so the detached run below logs to its own file.
        ScopedEnv log("FAKETOOL_LOG", (dir / "captured.log").string());
        auto r = RunCaptured(argv, dir / "work");
        ASSERT_TRUE(r.started) << r.error;
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.output, "");  // winepath's answer is not the program's output
        EXPECT_EQ(LoggedArgs(ReadAll(dir / "captured.log")), expected);
    }
    {
        ScopedEnv log("FAKETOOL_LOG", (dir / "detached.log.tmp").string());
        // faketool appends the log as it runs: rename it once it is whole.
        ScopedEnv then("FAKETOOL_RUN", "/bin/mv " + (dir / "detached.log.tmp").string() + " " +
                                            (dir / "detached.log").string());
        std::string error;
        ASSERT_TRUE(StartDetached(argv, dir / "work", &error)) << error;
        ASSERT_TRUE(WaitForFile(dir / "detached.log"));
        EXPECT_EQ(LoggedArgs(ReadAll(dir / "detached.log")), expected);
    }
}

TEST(ProgramStart, WineWithoutWinepathGetsTheUnixPaths) {
    TestDir dir;
    CopyProgram(FAKETOOL, dir / "bin" / "wine");
    // Two bytes, MZ, are enough to be taken as a Windows program.
    WriteProgram(dir, "game.exe", "MZ");
    // wine is on this PATH but winepath is not, so the arguments must arrive unchanged instead of
    // the start failing.
    ScopedEnv path("PATH", (dir / "bin").string());
    ScopedEnv log("FAKETOOL_LOG", (dir / "run.log").string());
    const std::string save = (dir / "save.dat").string();
    auto r = RunCaptured({(dir / "game.exe").string(), save}, dir.path());
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_EQ(LoggedArgs(ReadAll(dir / "run.log")), (std::vector<std::string>{(dir / "game.exe").string(), save}));
}
