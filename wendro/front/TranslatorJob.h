// One run of a translator front end: read the arguments, load the source and the rule
// file, translate, save the BASIC source, and when asked compile it with the outside
// compiler (CompileRun.h) and start the built game.
//
// Wendro (DarkBASIC Pro) and Wendro2 (AGK) differ only in files, compiler command and
// how a compile's errors come back; both are here as a Flavor. The compilers are
// Windows programs: their command stays as given (a Wine set-up runs ".exe" files), and
// a compiler that is not there is said so plainly.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wendro {

enum class Flavor { DarkBasic, Agk };

struct Arguments {
    std::string source;       // "-g"
    std::string compilerDir;  // "-d", with its trailing "/"; giving it turns compiling on
    bool compile = false;
    bool run = false;         // "-r" (DarkBASIC Pro only)
};

// Exact, case-sensitive flags; a later "-g" or "-d" overrides an earlier one; a flag
// standing where a value should be leaves the value out.
Arguments ParseArguments(const std::vector<std::string>& args);

struct JobOutcome {
    enum Kind {
        Usage,              // no source: the usage line is shown
        Fatal,              // a file could not be read: show `fatal` and end
        TranslationFailed,  // the text holds "<*>"
        Translated,         // no compile asked: the window shows the text
        CompileFailed,      // the window shows the text and the compiler's word
        Done,               // compiled (and started): end without a window
    };
    Kind kind = Usage;
    std::string text;                   // the generated text (Shift_JIS)
    std::vector<std::string> messages;  // lines for the message area (UTF-8)
    size_t caret = 0;                   // byte offset in text
    bool scrollToCaret = false;
    std::string fatal;
};

struct JobEnvironment {
    std::string programDir;  // the translator's folder, with a trailing "/" (rule file)
    std::string runtimeDir;  // private per-user folder for the record of the started game
};

class CompileRun;

// Everything up to the compile: the outcome is Translated when the BASIC source was saved,
// and *compile then receives the compile to run when one was asked for.
// "Cannot open file ..." for a source that is not a readable regular file (missing, a folder,
// a pipe) or is larger than kMaxSourceBytes (naming its size), or nothing when it can be
// read; told before any window shows, and without opening a pipe, which would wait for
// a writer.
std::optional<std::string> UnreadableSource(const std::string& source);

JobOutcome TranslateSource(Flavor flavor, const Arguments& args, const JobEnvironment& env,
                           std::unique_ptr<CompileRun>* compile);

// TranslateSource and the compile, run to its end.
JobOutcome RunTranslatorJob(Flavor flavor, const Arguments& args, const JobEnvironment& env);

// The caret for a DarkBASIC Pro error report: the report's third line names the line
// ("... line 12" and one more character); returns the 1-based line and the lines to
// show (report line 3 and lines 7 on), or nothing when the report has no such line.
struct ReportError {
    int line = 0;
    std::vector<std::string> shown;
};
bool ParseErrorReport(const std::vector<std::string>& report, ReportError& out);

// A line number read from outside text (digits only); one too large for an int counts
// as a line past the end (INT_MAX), anything else that is no number as 0.
int LineNumberFromDigits(std::string_view digits);

// Byte offset of the start of 0-based line n of a text (the end when it has fewer).
size_t LineStartOffset(const std::string& text, int n);

}  // namespace wendro
