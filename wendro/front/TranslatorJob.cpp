/*
 * Turns command-line arguments into a saved BASIC source and, when asked, a compile.
 * TranslateSource reads the source and the rule file, converts the text to Shift_JIS, translates
 * and saves it, returning early with an outcome kind for each failure. It only creates the
 * compile; RunTranslatorJob drives it to its end with the same JobOutcome. ParseErrorReport,
 * LineNumberFromDigits and LineStartOffset turn a compiler's line number into a place in the text.
 */
#include "TranslatorJob.h"

#include "AtomicFile.h"
#include "CompileRun.h"
#include "GameRecord.h"
#include "SourceToSjis.h"
#include "Translator.h"

#include <charconv>
#include <climits>
#include <filesystem>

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
            // Stepping over the value keeps it from being examined as a flag. A "-g" or "-d"
            // without a value matches no branch and is ignored.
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
    // The bound covers reports of three to six lines, which add nothing here. Of eight lines, the
    // third, seventh and eighth are shown.
    out.shown.insert(out.shown.end(), report.begin() + std::min<size_t>(6, report.size()), report.end());
    return true;
}

int LineNumberFromDigits(std::string_view digits) {
    int n = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (error == std::errc::result_out_of_range) return INT_MAX;
    // Parsing stops at the first character that is no digit, so the end is compared too: "12x"
    // gives 0, not 12.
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

namespace {
std::string CannotOpen(const std::string& file, const std::string& why = {}) {
    return "Cannot open file \"" + file + "\"" + (why.empty() ? "" : ": " + why) + ".";
}
}  // namespace

std::optional<std::string> UnreadableSource(const std::string& source) {
    // Nothing is read: the start of a file is asked for no byte, only for its size.
    const auto start = platform::ReadFileStart(source, 0);
    if (!start) return CannotOpen(source);
    if (start->fileSize > kMaxSourceBytes)
        return CannotOpen(source, platform::TooLargeToRead(start->fileSize, kMaxSourceBytes));
    return std::nullopt;
}

JobOutcome TranslateSource(Flavor flavor, const Arguments& args, const JobEnvironment& env,
                           std::unique_ptr<CompileRun>* compile) {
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
    std::string why;
    auto source = platform::ReadFileUpTo(sourcePath, kMaxSourceBytes, &why);
    if (!source) {
        out.kind = JobOutcome::Fatal;
        out.fatal = CannotOpen(args.source, why);
        return out;
    }
    auto rules = platform::ReadFileBytes(ruleFile);
    if (!rules) {
        out.kind = JobOutcome::Fatal;
        out.fatal = CannotOpen(ruleFile);
        return out;
    }
    std::string sourceDir = fs::path(sourcePath).parent_path().string();
    // Only the root folder already ends in a slash.
    if (sourceDir.empty() || sourceDir.back() != '/') sourceDir += '/';
    const std::string project =
        WithExtension(sourcePath, flavor == Flavor::DarkBasic ? ".dbpro" : ".agk");

    // Done once both files are read, so a missing one leaves the game running. It happens without
    // "-d" or "-r" too, and before the translation can fail.
    if (flavor == Flavor::DarkBasic) CloseRunningGame(env, WithExtension(sourcePath, ".exe"));

    // Read as the editor reads it: a ".g" saved on Linux is UTF-8, and its bytes
    // taken for Shift_JIS would swallow the "*" of "*/" after a katakana.
    const std::string compiler = flavor == Flavor::DarkBasic ? "DarkBASIC Pro" : "AGK";
    const encoding::SourceSjis text = encoding::SourceToSjis(*source, {compiler, encoding::CharacterSet::Cp932});
    if (text.line != 0) {
        out.kind = JobOutcome::Fatal;
        out.fatal = args.source + ", line " + std::to_string(text.line) + ": " + text.problem;
        return out;
    }
    auto result = Translator(SplitLines(*rules), compiler).Translate(SplitLines(text.sjis), sourceDir);
    // Copied before the check, because a failed translation also has text to show and the caret is
    // an offset into it.
    out.text = result.text;
    if (!result.ok) {
        out.kind = JobOutcome::TranslationFailed;
        out.messages = {result.errorText};
        out.caret = result.caret;
        out.scrollToCaret = true;
        return out;
    }
    // DarkBASIC Pro's file follows the source's name, game.g giving game.dba. AGK's is main.agc
    // whatever the source is called, so two sources in one folder write the same file.
    const std::string target = flavor == Flavor::DarkBasic
                                   ? WithExtension(sourcePath, ".dba")
                                   : (fs::path(project).parent_path() / "main.agc").string();
    try {
        platform::WriteFileAtomic(target, JoinCrLf(SplitLines(out.text)));
    } catch (const std::exception& e) {
        // Not Fatal: this kind keeps the translated text on show beside the reason.
        out.kind = JobOutcome::CompileFailed;
        out.messages = {e.what()};
        return out;
    }
    out.kind = JobOutcome::Translated;
    // Left untouched on every other path, so the caller can tell by a null pointer that there is
    // nothing to run.
    if (args.compile) *compile = std::make_unique<CompileRun>(flavor, args, env, sourcePath, project);
    return out;
}

JobOutcome RunTranslatorJob(Flavor flavor, const Arguments& args, const JobEnvironment& env) {
    std::unique_ptr<CompileRun> compile;
    JobOutcome out = TranslateSource(flavor, args, env, &compile);
    if (compile && compile->start(out))
        while (compile->poll(out, 50)) {
        }
    return out;
}

}  // namespace wendro
