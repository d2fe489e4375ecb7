/*
 * Runs the outside compiler as a child process and turns its end into a JobOutcome. After start(),
 * output reaches collect() either through poll() or from a watch that later calls ended(); both
 * ways lead to finish(), which judges by flavor. DarkBasic is judged by the files left on disk,
 * the other flavor by the error mark collect() noticed. The caller's out must already hold the
 * translated text, since a reported line is turned into a caret offset within it.
 */
#include "CompileRun.h"

#include "AtomicFile.h"
#include "GameRecord.h"
#include "SjisLossless.h"
#include "Translator.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace wendro {

namespace {

constexpr std::string_view kErrorMark = "error:";

// Lines of the compilers' Shift_JIS text, for the message area.
std::vector<std::string> DisplayLines(const std::string& sjis) {
    // Splitting before the conversion is sound because CR and LF are never Shift_JIS trail bytes.
    std::vector<std::string> lines = SplitLines(sjis);
    for (auto& line : lines) line = encoding::SjisToUtf8Lossless(line);
    return lines;
}

}  // namespace

// The initialisers read m_project and m_args, not the moved-from parameters, so those members must
// stay declared before m_exe and m_report. compilerDir is joined without a separator and has to
// end in one.
CompileRun::CompileRun(Flavor flavor, Arguments args, JobEnvironment env, std::string source, std::string project)
    : m_flavor(flavor), m_args(std::move(args)), m_env(std::move(env)),
      m_sourceDir(fs::path(source).parent_path().string()), m_project(std::move(project)),
      m_exe(fs::path(m_project).replace_extension(".exe").string()),
      m_report(m_args.compilerDir + "TEMP/ErrorReport.txt"), m_output({"SJIS", false}, kMessagePart) {}

// Keeps the last five bytes of each stream, one fewer than the mark's six, so a mark cut between
// reads is still found: "err" is kept, "or:" arrives, and "error:" is seen. The tails are separate
// so that halves from different streams never join into a false mark.
void CompileRun::collect(std::string_view output, std::string_view errors) {
    const std::string_view pieces[2] = {output, errors};
    for (int i = 0; i < 2; ++i) {
        if (pieces[i].empty()) continue;
        std::string seen = m_lastBytes[i];
        seen += pieces[i];
        m_sawError = m_sawError || seen.find(kErrorMark) != std::string::npos;
        m_lastBytes[i] = seen.substr(seen.size() - std::min(seen.size(), kErrorMark.size() - 1));
    }
    m_output.add(output);
    m_output.add(errors, output::CapturedOutput::Stream::Errors);
}

std::vector<std::string> CompileRun::messageLines() {
    m_output.finish();
    output::ShownLines shown;
    shown.takeAll(m_output);
    return shown.lines;
}

bool CompileRun::start(JobOutcome& out) {
    std::vector<std::string> argv;
    if (m_flavor == Flavor::DarkBasic) {
        std::error_code ec;
        // finishDarkBasic() takes the presence of this file as success, so one from an earlier
        // compile has to go first.
        fs::remove(m_exe, ec);
        // A report left by an earlier compile must never pass for this one's.
        fs::remove(m_report, ec);
        argv = {m_args.compilerDir + "Compiler/DBPCompiler.exe", m_project};
    } else {
        argv = {m_args.compilerDir + "Compiler/AGKCompiler.exe", "-run", m_project};
    }
    std::string error;
    if (m_process.start(argv, m_sourceDir, &error)) return true;
    finish(out, false, error);
    return false;
}

bool CompileRun::poll(JobOutcome& out, int timeoutMs) {
    std::string output, errors;
    const bool more = m_process.poll(output, timeoutMs, &errors);
    // Collected before more is looked at, so output arriving with the end of the process still
    // counts in finish().
    collect(output, errors);
    if (more) return true;
    finish(out, true, "");
    return false;
}

// Bypasses finish(), so a stopped compile neither launches a game nor reads a report.
void CompileRun::stop(JobOutcome& out) {
    m_process.terminate();
    out.kind = JobOutcome::CompileFailed;
    out.messages = {"compile stopped"};
    out.scrollToCaret = false;
}

void CompileRun::finish(JobOutcome& out, bool started, const std::string& error) {
    if (m_flavor == Flavor::DarkBasic)
        finishDarkBasic(out, started, error);
    else
        finishAgk(out, started, error);
}

void CompileRun::finishDarkBasic(JobOutcome& out, bool started, const std::string& error) {
    if (fs::exists(m_exe)) {
        if (m_args.run) {
            pid_t pid = -1;
            std::string startError;
            // A game that cannot be launched makes the outcome CompileFailed even though the
            // executable was built; a pid is recorded only after a successful launch.
            if (!platform::StartDetached({m_exe}, m_sourceDir, &startError, &pid)) {
                out.kind = JobOutcome::CompileFailed;
                out.messages = {startError};
                return;
            }
            RecordStartedGame(m_env, m_exe, pid);
        }
        out.kind = JobOutcome::Done;
        return;
    }
    out.kind = JobOutcome::CompileFailed;
    if (!started) {
        out.messages = {error};
        return;
    }
    if (auto lines = platform::ReadFileBytes(m_report)) {
        ReportError parsed;
        if (ParseErrorReport(DisplayLines(*lines), parsed)) {
            out.caret = LineStartOffset(out.text, parsed.line - 1);
            out.scrollToCaret = true;
            out.messages = parsed.shown;
            return;
        }
        // A report without a readable line number is still the compiler's word.
        out.messages = DisplayLines(*lines);
        // An empty report falls through to the compiler's own output.
        if (!out.messages.empty()) return;
    }
    // No report: what the compiler said is all there is to show.
    out.messages = m_output.anyOutput() ? messageLines()
                                        : std::vector<std::string>{"the compiler wrote no executable and no error report"};
}

void CompileRun::finishAgk(JobOutcome& out, bool started, const std::string& error) {
    if (!started) {
        // A compiler that never ran must not pass for a successful compile.
        out.kind = JobOutcome::CompileFailed;
        out.messages = {error};
        return;
    }
    // The messages are shown on success too; only the mark decides between Done and CompileFailed.
    out.messages = messageLines();
    out.kind = m_sawError ? JobOutcome::CompileFailed : JobOutcome::Done;
    out.scrollToCaret = m_sawError;
}

}  // namespace wendro
