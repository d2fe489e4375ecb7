/*
 * Works out what a command template would start, without starting it. The template is split into
 * arguments first and the variables are filled in afterwards, so blanks in a folder or file name
 * cannot break an argument apart. The first argument then decides: a program gets an argument list
 * and a working folder, a single existing path becomes a document, and otherwise the plan's kind
 * stays at its default.
 */
#include "LaunchTemplate.h"

#include "CommandLine.h"
#include "FolderPath.h"
#include "ProgramStart.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace dorvane {

namespace {

struct Var {
    const char* key;
    std::string value;
};

// One pass from left to right; inserted values are not scanned again, so a file named "%dir" keeps
// its name. At each position the first fitting key in vars wins, and a "%" that starts no key is
// copied.
std::string ExpandArgument(const std::string& arg, const std::vector<Var>& vars) {
    std::string out;
    for (size_t i = 0; i < arg.size();) {
        const Var* hit = nullptr;
        for (const Var& v : vars)
            if (arg.compare(i, std::char_traits<char>::length(v.key), v.key) == 0) {
                hit = &v;
                break;
            }
        if (hit) {
            out += hit->value;
            i += std::char_traits<char>::length(hit->key);
        } else {
            out += arg[i++];
        }
    }
    return out;
}

// The execute bit alone says little: files from FAT, NTFS and exFAT media and from
// archives often carry mode 0777. Only an ELF file or a "#!" script runs as itself.
bool IsExecutableFile(const std::string& path) {
    if (access(path.c_str(), X_OK) != 0) return false;
    platform::ProgramKind kind = platform::ProgramKind::Other;
    return platform::InspectProgram(path, &kind) && kind == platform::ProgramKind::Native;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// Finds the key inside longer arguments too, so a flag need not stand alone to count.
bool Contains(const std::vector<std::string>& args, const char* key) {
    for (const auto& a : args)
        if (a.find(key) != std::string::npos) return true;
    return false;
}

// No quoting is needed for names with blanks, since the joined text stays within one argument.
std::string JoinBlank(const std::vector<std::string>& files) {
    std::string out;
    for (const auto& f : files) out += (out.empty() ? "" : " ") + f;
    return out;
}

}  // namespace

std::optional<std::string> ResolveProgram(const std::string& first) {
    if (first.empty()) return std::nullopt;
    // A name with a slash is tried as given and never looked up in PATH.
    if (first.find('/') != std::string::npos)
        return IsExecutableFile(first) ? std::optional<std::string>(first) : std::nullopt;
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t colon = dirs.find(':', start);
        std::string d = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        // Empty and relative parts of PATH are passed over, as they would depend on the process's
        // current folder.
        if (!d.empty() && d.front() == '/' && IsExecutableFile(d + "/" + first)) return d + "/" + first;
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return std::nullopt;
}

bool IsProgramTemplate(const std::string& templ, const std::string& appDir) {
    auto args = platform::SplitCommandLine(templ);
    if (args.empty()) return false;
    return ResolveProgram(ExpandArgument(args[0], {{"%appdir", appDir}})).has_value();
}

LaunchPlan PlanLaunch(const std::string& templ, const std::vector<std::string>& files, const LaunchContext& ctx) {
    LaunchPlan plan;
    const auto raw = platform::SplitCommandLine(templ);
    if (raw.empty()) return plan;

    const std::string name = NameBeforeFirstDot(ctx.firstCaption);
    std::string dir = ctx.folder;
    if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // The flags are read from the raw arguments because expansion removes them, and because a file
    // name containing such text must not set them.
    const bool filesHere = Contains(raw, "%file");
    const bool noFiles = Contains(raw, "%nofiles");
    plan.refresh = Contains(raw, "%refresh");
    // The desktop wins when both flags are present. The name is appended with no separator, so
    // desktopDir and folder must end in a slash.
    if (Contains(raw, "%opendeskdir"))
        plan.openDirPath = ctx.desktopDir + name;
    else if (Contains(raw, "%opendir"))
        plan.openDirPath = ctx.folder + name;

    const std::vector<std::string> passed = noFiles ? std::vector<std::string>{} : files;
    // Longer keys first where one begins another.
    const std::vector<Var> vars = {
        {"%appdir", ctx.appDir}, {"%path", ctx.folder},  {"%dir", dir},           {"%file", JoinBlank(passed)},
        {"%name", name},         {"%refresh", ""},       {"%nofiles", ""},        {"%noquote", ""},
        {"%opendeskdir", ""},    {"%opendir", ""},
    };
    std::vector<std::string> args;
    for (size_t i = 0; i < raw.size(); ++i) {
        // A lone "%file" becomes one argument per file, while "-i%file" stays one argument with
        // the names joined. As the first argument it is expanded as text, so a template of just
        // "%file" with one file can end as a document.
        if (i > 0 && raw[i] == "%file") {
            args.insert(args.end(), passed.begin(), passed.end());
            continue;
        }
        std::string a = ExpandArgument(raw[i], vars);
        // A flag standing alone leaves no argument behind.
        if (a.empty() && !raw[i].empty()) continue;
        args.push_back(std::move(a));
    }
    // A template made of flags alone ends here, with refresh and openDirPath already set.
    if (args.empty()) return plan;

    if (auto program = ResolveProgram(args[0])) {
        plan.kind = LaunchPlan::Program;
        plan.argv = args;
        // Without "%file" the files go to the end: "prog -v" with a and b runs as prog -v a b.
        // With it they are already in place and must not be added twice.
        if (!filesHere) plan.argv.insert(plan.argv.end(), passed.begin(), passed.end());
        // A program given with a path runs in its own folder, one found through PATH in the tab's
        // folder.
        plan.cwd = args[0].find('/') != std::string::npos ? FolderPart(*program) : ctx.folder;
        if (plan.cwd.empty()) plan.cwd = HomeFolder();
        return plan;
    }
    // Only a single argument can be a document, so a template with further arguments whose program
    // is not found starts nothing.
    if (args.size() == 1 && Exists(args[0])) {
        plan.kind = LaunchPlan::Document;
        plan.document = args[0];
        return plan;
    }
    return plan;
}

}  // namespace dorvane
