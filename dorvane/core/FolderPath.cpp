/*
 * Treats paths as text: apart from HomeFolder nothing here asks the system, so a path need not
 * exist and links are not resolved. CleanFolderPath brings text into the form that tabs keep, and
 * the other functions take such paths apart or prepare them for joining with a name.
 */
#include "FolderPath.h"

#include "Utf8Text.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace dorvane {

namespace fs = std::filesystem;

std::string HomeFolder() {
    if (const char* h = std::getenv("HOME"); h && *h == '/') return h;
    if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/";
}

std::optional<std::string> CleanFolderPath(std::string_view text, std::string_view base) {
    if (text.empty()) return std::nullopt;
    if (text == kDrives) return std::string(kDrives);
    std::string t(text);
    // Cutting only the "~" leaves the slash in place, so "~/msx" becomes the home folder plus
    // "/msx". "~name" is not expanded and counts as relative text.
    if (t == "~" || t.starts_with("~/")) t = HomeFolder() + t.substr(1);
    fs::path p(t);
    if (p.is_relative()) {
        if (base.empty() || base == kDrives || base.front() != '/') return std::nullopt;
        p = fs::path(std::string(base)) / p;
    }
    // ".." is removed by text alone: "/a/b/../c" becomes "/a/c" even where b is a link to
    // somewhere else.
    std::string clean = p.lexically_normal().string();
    while (clean.size() > 1 && clean.back() == '/') clean.pop_back();
    // lexically_normal keeps a leading "//" (POSIX leaves its meaning open); one slash
    // is what every Linux file system means by it.
    while (clean.starts_with("//")) clean.erase(0, 1);
    return clean;
}

// The empty result for "Drives" suits the entries of ReadDrives, whose names are already full
// paths.
std::string WithSlash(std::string_view folder) {
    if (folder.empty() || folder == kDrives) return {};
    std::string f(folder);
    if (f.back() != '/') f += '/';
    return f;
}

// Trailing slashes go first, otherwise "/a/b/" would give "/a/b" and not "/a".
std::string ParentFolder(std::string_view folder) {
    if (folder == kDrives || folder == "/") return std::string(folder);
    std::string f(folder);
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    size_t slash = f.rfind('/');
    if (slash == std::string::npos) return f;
    if (slash == 0) return "/";
    return f.substr(0, slash);
}

std::string LastComponent(std::string_view folder) {
    std::string f(folder);
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    size_t slash = f.rfind('/');
    if (slash == std::string::npos || f == "/") return f;
    return f.substr(slash + 1);
}

// Cuts at the same slash as NamePart, so the two parts joined give the path again.
std::string FolderPart(std::string_view path) {
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string NamePart(std::string_view path) {
    size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string ExtensionLower(std::string_view name) {
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return LowerUtf8(name.substr(dot + 1));
}

std::string NameBeforeFirstDot(std::string_view name) {
    size_t dot = name.find('.');
    if (dot == std::string_view::npos || dot == 0) return std::string(name);
    return std::string(name.substr(0, dot));
}

}  // namespace dorvane
