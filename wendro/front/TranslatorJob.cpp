#include "TranslatorJob.h"

#include "AtomicFile.h"
#include "Process.h"
#include "SjisLossless.h"
#include "Translator.h"

#include <signal.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace fs = std::filesystem;

namespace wendro {

namespace {

std::string WithExtension(const std::string& path, const char* ext) {
    return fs::path(path).replace_extension(ext).string();
}

std::string JoinCrLf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

// Where the process id of the game a run started is kept, one record per game.
fs::path GameRecord(const JobEnvironment& env, const std::string& exe) {
    return fs::path(env.runtimeDir) / ("wendro-game-" + std::to_string(std::hash<std::string>{}(exe)) + ".pid");
}

bool ProcessRuns(pid_t pid, const std::string& exe) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline");
    std::string arg;
    const std::string name = fs::path(exe).filename().string();
    // A recycled process id belongs to another program: only one started from the
    // game's file counts.
    while (std::getline(in, arg, '\0'))
        if (arg == exe || (arg.size() >= name.size() && arg.compare(arg.size() - name.size(), name.size(), name) == 0))
            return true;
    return false;
}

// Closes the game an earlier run started, through its recorded process id; gives up
// after two seconds when it will not go.
void CloseRunningGame(const JobEnvironment& env, const std::string& exe) {
    auto record = platform::ReadFileBytes(GameRecord(env, exe));
    if (!record) return;
    pid_t pid = pid_t(std::atol(record->c_str()));
    if (pid > 0 && ProcessRuns(pid, exe)) {
        kill(pid, SIGTERM);
        for (int i = 0; i < 40 && ProcessRuns(pid, exe); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::error_code ec;
    fs::remove(GameRecord(env, exe), ec);
}

// Lines of the compilers' Shift_JIS text, for the message area.
std::vector<std::string> DisplayLines(const std::string& sjis) {
    std::vector<std::string> lines = SplitLines(sjis);
    for (auto& line : lines) line = encoding::SjisToUtf8Lossless(line);
    return lines;
}

void CompileDarkBasic(const Arguments& args, const JobEnvironment& env, const std::string& sourceDir,
                      const std::string& project, JobOutcome& out) {
    const std::string exe = WithExtension(project, ".exe");
    const std::string report = args.compilerDir + "TEMP/ErrorReport.txt";
    std::error_code ec;
    fs::remove(exe, ec);
    // A report left by an earlier compile must never pass for this one's.
    fs::remove(report, ec);
    auto run = platform::RunCaptured({args.compilerDir + "Compiler/DBPCompiler.exe", project}, sourceDir);
    if (fs::exists(exe)) {
        if (args.run) {
            pid_t pid = -1;
            std::string error;
            if (platform::StartDetached({exe}, sourceDir, &error, &pid)) {
                try {
                    platform::WriteFileAtomic(GameRecord(env, exe), std::to_string(pid));
                } catch (const std::exception&) {
                    // Without the record the next run just cannot close this game.
                }
            } else {
                out.kind = JobOutcome::CompileFailed;
                out.messages = {error};
                return;
            }
        }
        out.kind = JobOutcome::Done;
        return;
    }
    out.kind = JobOutcome::CompileFailed;
    if (!run.started) {
        out.messages = {run.error};
        return;
    }
    if (auto lines = platform::ReadFileBytes(report)) {
        ReportError parsed;
        if (ParseErrorReport(DisplayLines(*lines), parsed)) {
            out.caret = LineStartOffset(out.text, parsed.line - 1);
            out.scrollToCaret = true;
            out.messages = parsed.shown;
            return;
        }
        // A report without a readable line number is still the compiler's word.
        out.messages = DisplayLines(*lines);
        if (!out.messages.empty()) return;
    }
    // No report: what the compiler said is all there is to show.
    out.messages = DisplayLines(run.output);
    if (out.messages.empty()) out.messages = {"the compiler wrote no executable and no error report"};
}

void CompileAgk(const Arguments& args, const std::string& sourceDir, const std::string& project, JobOutcome& out) {
    auto run = platform::RunCaptured({args.compilerDir + "Compiler/AGKCompiler.exe", "-run", project}, sourceDir);
    if (!run.started) {
        // A compiler that never ran must not pass for a successful compile.
        out.kind = JobOutcome::CompileFailed;
        out.messages = {run.error};
        return;
    }
    out.messages = DisplayLines(run.output);
    bool failed = run.output.find("error:") != std::string::npos;
    out.kind = failed ? JobOutcome::CompileFailed : JobOutcome::Done;
    out.scrollToCaret = failed;
}

}  // namespace

Arguments ParseArguments(const std::vector<std::string>& args) {
    Arguments a;
    // A flag is never the value of the one before it: an empty compiler folder left
    // out of the editor's template must not turn "-r" into a folder.
    auto hasValue = [&](size_t i) {
        return i + 1 < args.size() && args[i + 1] != "-g" && args[i + 1] != "-d" && args[i + 1] != "-r";
    };
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-g" && hasValue(i)) {
            a.source = args[++i];
        } else if (args[i] == "-d" && hasValue(i)) {
            a.compilerDir = args[++i];
            a.compile = true;
        } else if (args[i] == "-r") {
            a.run = true;
        }
    }
    return a;
}

bool ParseErrorReport(const std::vector<std::string>& report, ReportError& out) {
    if (report.size() < 3) return false;
    std::string l = report[2];
    size_t p = l.find("line");
    if (p == std::string::npos || l.size() < p + 6) return false;
    std::string number = l.substr(p + 5, l.size() - p - 6);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
    out.line = LineNumberFromDigits(number);
    out.shown = {report[2]};
    out.shown.insert(out.shown.end(), report.begin() + std::min<size_t>(6, report.size()), report.end());
    return true;
}

int LineNumberFromDigits(std::string_view digits) {
    int n = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (error == std::errc::result_out_of_range) return INT_MAX;
    return error == std::errc() && end == digits.data() + digits.size() ? n : 0;
}

size_t LineStartOffset(const std::string& text, int n) {
    size_t pos = 0;
    for (int i = 0; i < n; ++i) {
        size_t lf = text.find('\n', pos);
        if (lf == std::string::npos) return text.size();
        pos = lf + 1;
    }
    return pos;
}

JobOutcome RunTranslatorJob(Flavor flavor, const Arguments& args, const JobEnvironment& env) {
    JobOutcome out;
    if (args.source.empty()) {
        out.kind = JobOutcome::Usage;
        out.messages = {flavor == Flavor::DarkBasic ? "wendro [-g file.g] [-d DBDir] [-r]"
                                                    : "wendro2 [-g file.g] [-d DBDir] [-r]"};
        return out;
    }
    // Everything below is found from the source's folder, so a relative name is made
    // absolute first: its folder would otherwise be empty, and "/" the base of includes.
    std::error_code ec;
    const std::string sourcePath = fs::absolute(args.source, ec).lexically_normal().string();
    const std::string ruleFile = env.programDir + (flavor == Flavor::DarkBasic ? "replace.def" : "replace2.def");
    auto source = platform::ReadFileBytes(sourcePath);
    auto rules = platform::ReadFileBytes(ruleFile);
    if (!source || !rules) {
        out.kind = JobOutcome::Fatal;
        out.fatal = "Cannot open file \"" + (source ? ruleFile : args.source) + "\".";
        return out;
    }
    std::string sourceDir = fs::path(sourcePath).parent_path().string();
    if (sourceDir.empty() || sourceDir.back() != '/') sourceDir += '/';
    const std::string project =
        WithExtension(sourcePath, flavor == Flavor::DarkBasic ? ".dbpro" : ".agk");

    if (flavor == Flavor::DarkBasic) CloseRunningGame(env, WithExtension(sourcePath, ".exe"));

    auto result = Translator(SplitLines(*rules)).Translate(SplitLines(*source), sourceDir);
    out.text = result.text;
    if (!result.ok) {
        out.kind = JobOutcome::TranslationFailed;
        out.messages = {result.errorText};
        out.caret = result.caret;
        out.scrollToCaret = true;
        return out;
    }
    const std::string target = flavor == Flavor::DarkBasic
                                   ? WithExtension(sourcePath, ".dba")
                                   : (fs::path(project).parent_path() / "main.agc").string();
    try {
        platform::WriteFileAtomic(target, JoinCrLf(SplitLines(out.text)));
    } catch (const std::exception& e) {
        out.kind = JobOutcome::CompileFailed;
        out.messages = {e.what()};
        return out;
    }
    out.kind = JobOutcome::Translated;
    if (!args.compile) return out;
    if (flavor == Flavor::DarkBasic)
        CompileDarkBasic(args, env, sourceDir, project, out);
    else
        CompileAgk(args, sourceDir, project, out);
    return out;
}

}  // namespace wendro
