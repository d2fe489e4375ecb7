// One compile of the translated source by the outside compiler, run without blocking so
// that the window can show while it runs and stop it: DBPCompiler.exe with the project
// (success is the game's ".exe", failure the compiler's error report), or AGKCompiler.exe
// "-run" with the project (failure is "error:" in its output).
//
// The compiler's pipes are read as its output comes: a window follows the process with
// platform::CapturedOutputWatch, handing each piece to collect() and calling ended()
// at its end (a compiler printing megabytes would otherwise wait on a full pipe).
// The output is kept as the console keeps a tool's (output::CapturedOutput): its first
// and its last lines (kMessagePart each), one line between them saying what was left
// out, each line read as UTF-8 or Shift_JIS on its own. A compiler printing 50 MB thus
// gives the message area a few thousand lines, not 50 MB in one call; whether AGK's
// output holds "error:" is still decided over all of it, as it comes.
//
//   auto run = ...;                         // from TranslateSource
//   if (run->start(out))
//       while (run->poll(out, 50)) {}       // or collect() and ended() from a watch
//   // out: Done or CompileFailed
#pragma once

#include "CapturedOutput.h"
#include "Process.h"
#include "TranslatorJob.h"

#include <string>
#include <string_view>

namespace wendro {

class CompileRun {
public:
    // The head and the tail of the output each: the message area is a few lines high,
    // and Jump walks its lines one by one.
    static constexpr output::CapturedOutput::Bounds kMessagePart = {64 << 10, 1000};

    // source: the absolute path of the ".g" file; project: its ".dbpro" or ".agk".
    CompileRun(Flavor flavor, Arguments args, JobEnvironment env, std::string source, std::string project);

    // Starts the compiler; false when it could not start, with out then holding the
    // outcome.
    bool start(JobOutcome& out);
    // Collects output for up to timeoutMs; false once the compiler has ended, with out
    // then holding the outcome (and the built game started when asked).
    bool poll(JobOutcome& out, int timeoutMs);
    // Ends the compiler with its whole process group; out says "compile stopped".
    void stop(JobOutcome& out);

    // For a watch that reads the pipes itself: the running compiler, a piece of its
    // output, and the outcome once it has ended and both pipes are drained.
    platform::CapturedProcess& process() { return m_process; }
    void collect(std::string_view output, std::string_view errors);
    void ended(JobOutcome& out) { finish(out, true, ""); }

private:
    void finish(JobOutcome& out, bool started, const std::string& error);
    void finishDarkBasic(JobOutcome& out, bool started, const std::string& error);
    void finishAgk(JobOutcome& out, bool started, const std::string& error);

    Flavor m_flavor;
    Arguments m_args;
    JobEnvironment m_env;
    std::string m_sourceDir;
    std::string m_project;
    std::string m_exe;     // DarkBASIC Pro: the game the compile builds
    std::string m_report;  // DarkBASIC Pro: the compiler's error report
    // The output's lines for the message area.
    std::vector<std::string> messageLines();

    platform::CapturedProcess m_process;
    output::CapturedOutput m_output;
    // AGK: "error:" seen; each stream's last bytes, for one cut between two reads.
    bool m_sawError = false;
    std::string m_lastBytes[2];
};

}  // namespace wendro
