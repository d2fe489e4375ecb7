// The launcher's dispatch: reads the key=value arguments, does the job's file work at
// once and says what the window does next: stay on screen (usage text, "need outdir",
// a file shown for View source), run the launch sequence out of sight, or end.
//
// Jobs by the extension of "infile": ".bas" structured BASIC -> "autoexec.bas" beside
// the launcher, then onto the disk; ".asm" -> the ROM or MSX-DOS source ".tmp" for a
// second compile; ".bin" -> ROM image and emulator, ".COM" program or BLOAD binary onto
// the disk; ".mgs" (a compiled music file) onto the disk as it is. Anything else
// leaves the usage text on screen.
//
// Every failure is shown and ends the job before anything is started on a stale file.
// A file the job writes beside the source is replaced only when the launcher wrote it,
// or when the user says so (BuildProducts.h); a binary larger than the MSX's address
// space from its start address is refused by its size.
//
//   Launcher launcher(host, AppDir(), {"infile=/w/a.bin", "org=8500", ...}, re);
//   switch (launcher.run()) { ... }
#pragma once

#include "BRegExp.h"
#include "BuildProducts.h"
#include "LaunchHost.h"
#include "LaunchSequence.h"
#include "LauncherArgs.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace brakel {

enum class LaunchOutcome { ShowWindow, RunSequence, Quit };

// The window's text before any job: usage and keys, lines joined with "\n".
std::string UsageText();

class Launcher {
public:
    Launcher(LaunchHost& host, std::filesystem::path exeDir, std::vector<std::string> args, bregexp::TBRegExp& re);

    LaunchOutcome run();

    // What the window shows when it stays on screen (bytes of a file for View source).
    const std::string& viewText() const { return m_viewText; }
    bool viewIsFile() const { return m_viewIsFile; }
    LaunchSequence* sequence() { return m_sequence.get(); }
    const LauncherArgs& args() const { return m_args; }

private:
    LaunchOutcome dispatch();
    LaunchOutcome basJob(const std::filesystem::path& infile);
    LaunchOutcome asmJob(const std::filesystem::path& infile);
    LaunchOutcome binJob(const std::filesystem::path& infile);
    LaunchOutcome romJob(const std::filesystem::path& infile);
    LaunchOutcome startSequence();
    void closeConsole();
    LaunchOutcome showFile(const std::filesystem::path& path);
    LaunchOutcome failed(const std::string& message, LaunchOutcome then = LaunchOutcome::Quit);

    LaunchHost& m_host;
    std::filesystem::path m_exeDir;
    LauncherArgs m_args;
    bregexp::TBRegExp& m_re;
    std::vector<std::string> m_rules;
    BuildProducts m_products;
    LaunchJob m_job;
    std::string m_viewText;
    bool m_viewIsFile = false;
    std::unique_ptr<LaunchSequence> m_sequence;
};

}  // namespace brakel
