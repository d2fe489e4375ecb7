/*
 * Fills entry tables from two sources: ReadFolder lists a directory and has StatEntry look at each
 * name, while ReadDrives parses mount text that the caller supplies. Entries come in the order the
 * system gives them; sorting is left to the listing. Only the stop flag and the counter are meant
 * for other threads, and they carry no other data with them, so relaxed access is enough.
 */
#include "FolderReader.h"

#include "FolderPath.h"

#include <dirent.h>
#include <unistd.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <set>
#include <sstream>

namespace dorvane {

// localtime_r fills a local tm, so threads formatting times do not overwrite each other. The
// fields run from year to second with leading zeros, so comparing two texts puts them in time
// order, which the sort by date relies on; the first 16 characters end with the minutes.
std::string FormatLocalTime(int64_t secondsSinceEpoch) {
    time_t t = time_t(secondsSinceEpoch);
    tm local{};
    localtime_r(&t, &local);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return buf;
}

std::optional<Entry> StatEntry(const std::string& path) {
    struct stat st {};
    // lstat finds a dangling link too, where stat alone would fail and the entry would be missing.
    if (lstat(path.c_str(), &st) != 0) return std::nullopt;
    if (S_ISLNK(st.st_mode)) {
        struct stat target {};
        // The target's record replaces the link's as a whole, so a link to a folder becomes a
        // folder entry.
        if (stat(path.c_str(), &target) == 0) st = target;
        else st.st_size = 0;  // dangling: the link itself, with no size
    }
    Entry e;
    e.name = NamePart(path);
    e.isFolder = S_ISDIR(st.st_mode);
    e.size = e.isFolder ? 0 : uint64_t(st.st_size);
    e.time = FormatLocalTime(st.st_mtime);
    return e;
}

bool CanOpenFolder(const std::string& folder) {
    // On a folder, X_OK asks for the right to search it; opendir below tests the right to read it.
    if (access(folder.c_str(), X_OK) != 0) return false;
    DIR* d = opendir(folder.c_str());
    if (!d) return false;
    closedir(d);
    return true;
}

FolderContents ReadFolder(const std::string& folder, bool showHidden, const std::atomic<bool>* stop,
                          std::atomic<size_t>* count) {
    FolderContents out;
    DIR* d = opendir(folder.c_str());
    if (!d) {
        out.readable = false;
        return out;
    }
    std::string base = WithSlash(folder);
    while (dirent* de = readdir(d)) {
        // The entries read so far are returned with readable still true, so a caller has to look
        // at its own stop flag to know that the table is partial.
        if (stop && stop->load(std::memory_order_relaxed)) break;
        std::string name = de->d_name;
        if (name == "." || name == "..") continue;
        if (!showHidden && name.front() == '.') continue;
        auto e = StatEntry(base + name);
        if (!e) continue;  // vanished between listing and looking
        out.totalBytes += e->size;
        out.entries.push_back(std::move(*e));
        if (count) count->store(out.entries.size(), std::memory_order_relaxed);
    }
    closedir(d);
    return out;
}

namespace {

// /proc/self/mounts writes blanks, tabs, newlines and backslashes as octal escapes.
std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        bool octal = s[i] == '\\';
        // A backslash without three octal digits after it is copied as it stands.
        for (size_t k = 1; octal && k <= 3; ++k) octal = i + k < s.size() && s[i + k] >= '0' && s[i + k] <= '7';
        if (octal) {
            // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a blank.
            out += char((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

// A type not named here counts as real; tmpfs passes, for example, and is judged by its mount
// point alone.
bool IsPseudoFileSystem(const std::string& type) {
    static const std::set<std::string> pseudo = {
        "proc", "sysfs", "cgroup", "cgroup2", "devpts", "mqueue", "securityfs", "debugfs", "tracefs",
        "pstore", "bpf", "configfs", "fusectl", "hugetlbfs", "autofs", "binfmt_misc", "efivarfs",
        "rpc_pipefs", "nsfs", "selinuxfs", "devtmpfs"};
    return pseudo.count(type) > 0;
}

// The kernel's and the running system's own trees: what is mounted there (the cgroup
// tmpfs, /dev/shm, a user's runtime folder) holds no one's files. Removable media
// mounted below /run/media are drives.
bool IsSystemMountPoint(const std::string& point) {
    if (point.starts_with("/run/media/")) return false;
    // Adding the slash keeps a mount point such as "/devel" from being taken for part of "/dev".
    for (const char* tree : {"/proc", "/sys", "/dev", "/run"})
        if (point == tree || point.starts_with(std::string(tree) + "/")) return true;
    return false;
}

}  // namespace

std::string ReadMountsFile() {
    std::ifstream in("/proc/self/mounts");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

FolderContents ReadDrives(const std::string& mountsText) {
    FolderContents out;
    std::set<std::string> seen;
    std::istringstream lines(mountsText);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string device, point, type;
        if (!(fields >> device >> point >> type)) continue;
        if (IsPseudoFileSystem(type)) continue;
        // Unescaping has to follow the split into fields, or a blank in a mount point would cut it
        // in two.
        point = Unescape(point);
        // The insert comes last, so only accepted points are remembered, and a second mount on the
        // same point is left out.
        if (point.empty() || point.front() != '/' || IsSystemMountPoint(point) || !seen.insert(point).second) continue;
        Entry e;
        e.name = point;
        e.isFolder = true;
        e.isDrive = true;
        out.entries.push_back(std::move(e));
    }
    return out;
}

}  // namespace dorvane
