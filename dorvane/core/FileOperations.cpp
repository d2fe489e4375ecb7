/*
 * Copies, moves, deletes and trashes files through direct system calls. Each public operation
 * starts an OpReport and hands it to the helpers, which add failures or set cancelled; copyItem
 * and removeTree test that flag on entry, so one cancel unwinds the whole tree. copyItem settles
 * conflicts and tries a rename before copyFile and copyData copy bytes. A move across file systems
 * only queues its sources, and flushMoved must run at the end to remove them. Remembered conflict
 * answers and progress live in the object and carry over between calls.
 */
#include "FileOperations.h"

#include "FolderPath.h"
#include "ShownName.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace dorvane {

namespace {

std::string Errno() { return std::strerror(errno); }

// Does not follow a final link, so a dangling link still counts as an existing entry.
bool Lstat(const std::string& path, struct stat& st) { return lstat(path.c_str(), &st) == 0; }

std::vector<std::string> Children(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* de = readdir(d)) {
            std::string n = de->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
    }
    return names;
}

// Whether the existing folder `folder` is the folder `dir` or lies inside it, however
// its path is spelled: through a link, with "..", or in a bind mount of the same tree.
bool IsSameOrInside(const struct stat& dir, const std::string& folder) {
    std::error_code ec;
    // Climbs from the resolved path to the root and compares device and inode at each level, since
    // two spellings of one folder share them. "/" is tested too before the loop ends.
    std::filesystem::path p = std::filesystem::canonical(folder, ec);
    if (ec) return false;
    for (;;) {
        struct stat st {};
        if (stat(p.c_str(), &st) == 0 && st.st_dev == dir.st_dev && st.st_ino == dir.st_ino) return true;
        if (!p.has_relative_path()) return false;
        p = p.parent_path();
    }
}

// Another device than ".." means a mount starts here; the same inode means the root, whose ".." is
// itself. stat follows links, so a link to a mount point answers true as well.
bool IsMountPoint(const std::string& path) {
    struct stat self {}, parent {};
    if (stat(path.c_str(), &self) != 0 || !S_ISDIR(self.st_mode)) return false;
    if (stat((path + "/..").c_str(), &parent) != 0) return false;
    return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

// A blank is 0x20: the high four bits give 2, the low four 0, so "a b" becomes "a%20b". The loop
// variable must be unsigned, or a byte above 7F would index hex with a negative number.
std::string PercentEncode(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
            out += char(c);
        else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string NowIso() {
    time_t t = time(nullptr);
    tm local{};
    localtime_r(&t, &local);
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &local);
    return buf;
}

// Makes a trash folder with files/ and info/ (mode 0700); false when it cannot.
bool PrepareTrash(const std::string& trash) {
    for (const std::string& d : {trash, trash + "/files", trash + "/info"})
        if (mkdir(d.c_str(), 0700) != 0 && errno != EEXIST) return false;
    // EEXIST only says that something has the name, so it is checked here: Lstat turns down a
    // link, and the folder must belong to the current user.
    struct stat st {};
    return Lstat(trash, st) && S_ISDIR(st.st_mode) && st.st_uid == getuid();
}

std::string HomeTrash() {
    const char* data = std::getenv("XDG_DATA_HOME");
    std::string base = data && *data == '/' ? data : HomeFolder() + "/.local/share";
    std::error_code ec;
    std::filesystem::create_directories(base, ec);
    return base + "/Trash";
}

// Moves `path` with its info file into the trash folder `trash`, under the first
// entry name that neither files/ nor info/ holds: an earlier item whose info file is
// gone is never replaced. The reason when it did not.
std::optional<std::string> TrashInto(const std::string& trash, const std::string& path, const std::string& recorded) {
    const std::string name = NamePart(path);
    const std::string info = "[Trash Info]\nPath=" + PercentEncode(recorded) + "\nDeletionDate=" + NowIso() + "\n";
    std::string entry = name;
    // Tries "a.txt", then "a.txt.2", "a.txt.3" and so on. Creating the info file first with O_EXCL
    // claims the name against another program trashing at the same moment.
    for (int n = 2; n < 10000; entry = name + "." + std::to_string(n++)) {
        const std::string infoPath = trash + "/info/" + entry + ".trashinfo";
        int fd = open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return Errno();
        }
        errno = EIO;  // a short write sets none
        const bool written = write(fd, info.data(), info.size()) == ssize_t(info.size());
        close(fd);
        if (written &&
            renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, (trash + "/files/" + entry).c_str(), RENAME_NOREPLACE) == 0)
            return std::nullopt;
        // Saved because unlink may change errno. The info file goes since its item did not follow;
        // EEXIST means files/ holds that name without an info file, so the next name is tried.
        const int error = errno;
        unlink(infoPath.c_str());
        if (!written || error != EEXIST) return std::string(std::strerror(error));
    }
    return "no free name in the trash";
}

// Climbs from the folder holding the path to the nearest mount point: for "/mnt/usb/docs/a.txt"
// with a mount at /mnt/usb it tests /mnt/usb/docs, then /mnt/usb.
std::string TopDir(const std::string& path) {
    std::string dir = FolderPart(path);
    if (dir.size() > 1) dir.pop_back();
    while (dir != "/" && !IsMountPoint(dir)) dir = ParentFolder(dir);
    return dir;
}

}  // namespace

void FileOperations::fail(OpReport& report, const std::string& path, const std::string& why) {
    report.failures.push_back(ShownPathText(path) + ": " + why);
}

// Only a full disk or a used-up quota leads to the question. Setting cancelled does not stop
// anything by itself; the next stopped() check ends the walk.
void FileOperations::failWrite(OpReport& report, const std::string& path, int error) {
    const std::string why = std::strerror(error);
    fail(report, path, why);
    if (error != ENOSPC && error != EDQUOT) return;
    if (!m_askWhenFull || !m_askWhenFull(path, why)) report.cancelled = true;
}

bool FileOperations::stopped(OpReport& report) {
    if (m_cancel && m_cancel->load()) report.cancelled = true;
    return report.cancelled;
}

// bytes is the amount since the last call, not a running total, so skipped holes must be reported
// as well for the sum to reach the file's size.
void FileOperations::step(const std::string& path, uint64_t bytes, bool fileDone) {
    m_progress.current = path;
    m_progress.bytes += bytes;
    if (fileDone) ++m_progress.files;
    if (m_onProgress) m_onProgress(m_progress);
}

// Cancel is never remembered, as it would also end later runs of the same object. Without a
// callback the answer is Skip, so nothing is replaced.
ConflictChoice FileOperations::ask(const std::string& src, const std::string& dst, bool folders) {
    std::optional<ConflictAnswer>& forAll = folders ? m_forAllFolders : m_forAllFiles;
    if (forAll) return *forAll;
    ConflictChoice c = m_ask ? m_ask(src, dst) : ConflictChoice(ConflictAnswer::Skip);
    if (c.toAll && c.answer != ConflictAnswer::Cancel) forAll = c.answer;
    return c;
}

// Adds to the totals without resetting them, so a second call counts on top of the first. Folders
// themselves are not counted, and a cancel leaves the totals partial.
void FileOperations::measure(const std::vector<std::string>& paths) {
    std::function<void(const std::string&)> walk = [&](const std::string& p) {
        struct stat st {};
        if ((m_cancel && m_cancel->load()) || !Lstat(p, st)) return;
        if (S_ISDIR(st.st_mode)) {
            for (const std::string& child : Children(p)) walk(p + "/" + child);
            return;
        }
        ++m_progress.totalFiles;
        m_progress.totalBytes += uint64_t(st.st_size);
    };
    for (const std::string& p : paths) walk(p);
}

std::optional<std::string> FileOperations::RefusedDelete(const std::string& path) {
    auto clean = CleanFolderPath(path, "/");
    if (!clean || *clean == "/") return "the root folder is never deleted";
    if (auto home = CleanFolderPath(HomeFolder(), "/"); home && *home == *clean) return "the home folder is never deleted";
    struct stat st {};
    // The Lstat test lets a link to a mount point pass: deleting the link leaves the mount alone,
    // while IsMountPoint would follow it.
    if (Lstat(*clean, st) && S_ISDIR(st.st_mode) && IsMountPoint(*clean))
        return "a mount point is never deleted";
    return std::nullopt;
}

// Finds a name but does not reserve it. If another program takes it meanwhile, copyItem's mkdir or
// no-replace rename fails instead of overwriting.
std::string FileOperations::FreeDuplicateName(const std::string& folder, const std::string& name) {
    const std::string base = WithSlash(folder);
    struct stat st {};
    std::string candidate = "Copy " + name;
    for (int n = 1; Lstat(base + candidate, st); ++n) candidate = "Copy(" + std::to_string(n) + ") " + name;
    return candidate;
}

bool FileOperations::copyData(int in, int out, const struct stat& st, const std::string& src, const std::string& dst,
                              OpReport& report) {
    // Fewer blocks than the size needs: the file has holes, which stay holes. Only
    // the ranges holding data are read and written, and the size is set at the end.
    const bool holes = off_t(st.st_blocks) * 512 < st.st_size;
    // sparse can turn false on the way; holes keeps the first finding, because the final ftruncate
    // depends on it.
    bool sparse = holes;
    char buf[65536];
    off_t pos = 0;
    // Each round skips a hole and copies the data after it. In a 1 MiB file with data only from
    // 512 to 516 KiB, the first round skips 512 KiB and copies 4 KiB; the second gets ENXIO and
    // reports the last 508 KiB; ftruncate then sets the size to 1 MiB.
    while (pos < st.st_size) {
        off_t end = st.st_size;
        if (sparse) {
            const off_t data = lseek(in, pos, SEEK_DATA);
            if (data < 0 && errno == ENXIO) {  // a hole up to the end
                step(src, uint64_t(st.st_size - pos), false);
                break;
            }
            if (data < 0) {
                sparse = false;  // a file system that cannot tell: everything is copied
            } else {
                // If no hole is found, end stays at the file size and the rest is copied as data.
                // The min calls keep a file that grew since its lstat within the first size.
                const off_t hole = lseek(in, data, SEEK_HOLE);
                if (hole > data) end = std::min(hole, st.st_size);
                step(src, uint64_t(std::min(data, st.st_size) - pos), false);
                pos = std::min(data, st.st_size);
            }
        }
        // The size read at the start ends the copy: a small file takes one read, not two.
        while (pos < end) {
            const ssize_t n = pread(in, buf, size_t(std::min<off_t>(end - pos, off_t(sizeof buf))), pos);
            if (n == 0) return true;  // the file shrank meanwhile: what it holds now is copied
            if (n < 0) {
                if (errno == EINTR) continue;
                fail(report, src, Errno());
                return false;
            }
            // pwrite may take only part of the buffer, so the rest is sent from done on. A result
            // of 0 would loop for ever and is treated as a full disk.
            for (ssize_t done = 0; done < n;) {
                const ssize_t w = pwrite(out, buf + done, size_t(n - done), pos + done);
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) {
                    failWrite(report, dst, w < 0 ? errno : ENOSPC);
                    return false;
                }
                done += w;
            }
            pos += n;
            step(src, uint64_t(n), false);
            // Checked after every chunk of at most 64 KiB, so a large file need not finish first.
            if (m_cancel && m_cancel->load()) {
                report.cancelled = true;  // the caller removes the partial copy
                return false;
            }
        }
    }
    // A skipped hole writes nothing, so a file that ends in one would come out too short without
    // this.
    if (holes && ftruncate(out, st.st_size) != 0) {
        failWrite(report, dst, errno);
        return false;
    }
    return true;
}

// The temporary entry lies in the target folder because a rename cannot cross file systems.
// Without replace, RENAME_NOREPLACE makes the rename fail if something took the name since
// copyItem looked.
bool FileOperations::copyFile(const std::string& src, const struct stat& st, const std::string& dst, bool replace,
                              OpReport& report) {
    const std::string folder = FolderPart(dst);
    if (S_ISLNK(st.st_mode)) {
        // Some file systems, /proc among them, report size 0 for a link, so 4096 is assumed then.
        // readlink adds no terminator; its count sets the length.
        std::string target(size_t(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        ssize_t n = readlink(src.c_str(), target.data(), target.size());
        if (n < 0) {
            fail(report, src, Errno());
            return false;
        }
        target.resize(size_t(n));
        std::string tmp = folder + ".dorvane-link-" + std::to_string(getpid()) + "-" + std::to_string(rand());
        if (symlink(target.c_str(), tmp.c_str()) != 0) {
            failWrite(report, dst, errno);
            return false;
        }
        // The link's own times, as `cp -a` keeps them (a file system without link
        // times leaves the new ones).
        const timespec times[2] = {st.st_atim, st.st_mtim};
        utimensat(AT_FDCWD, tmp.c_str(), times, AT_SYMLINK_NOFOLLOW);
        if (renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, dst.c_str(), replace ? 0 : RENAME_NOREPLACE) != 0) {
            fail(report, dst, Errno());
            unlink(tmp.c_str());
            return false;
        }
        step(src, 0, true);
        return true;
    }
    // Tested before open, which would wait on a FIFO until a writer comes.
    if (!S_ISREG(st.st_mode)) {
        fail(report, src, "not a regular file, folder or link");
        return false;
    }
    int in = open(src.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        fail(report, src, Errno());
        return false;
    }
    std::string tmp = folder + ".dorvane-XXXXXX";
    // mkostemp creates the file with mode 0600, so other users cannot open the content before
    // fchmod sets the source's mode.
    int out = mkostemp(tmp.data(), O_CLOEXEC);
    if (out < 0) {
        failWrite(report, dst, errno);
        close(in);
        return false;
    }
    bool ok = copyData(in, out, st, src, dst, report);
    close(in);
    if (ok) {
        // Mode and times follow the last write, since writing may clear set-uid bits and changes
        // the modification time.
        fchmod(out, st.st_mode & 07777);
        const timespec times[2] = {st.st_atim, st.st_mtim};
        futimens(out, times);
        // On disk before it replaces a file. A moved file's source goes only after a
        // flush of the batch it belongs to (flushMoved); a new copy whose source stays
        // needs none (one flush per file made large copies ten times slower).
        if (replace && fsync(out) != 0) {
            failWrite(report, dst, errno);
            ok = false;
        }
    }
    // close stands first so that it runs after a failure too. Its error counts, as a file system
    // such as NFS may report a failed write only here.
    if (close(out) != 0 && ok) {
        failWrite(report, dst, errno);
        ok = false;
    }
    if (ok && renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, dst.c_str(), replace ? 0 : RENAME_NOREPLACE) != 0) {
        fail(report, dst, Errno());
        ok = false;
    }
    if (!ok) unlink(tmp.c_str());
    if (ok) step(src, 0, true);
    return ok;
}

// True only when the whole entry arrived. A skipped conflict returns false without a failure,
// which keeps the source folder of a move when a file in it was skipped.
bool FileOperations::copyItem(const std::string& src, const std::string& wanted, bool move, OpReport& report,
                              std::string* arrived) {
    if (stopped(report)) return false;
    std::string dst = wanted;
    struct stat s {}, d {};
    if (!Lstat(src, s)) {
        fail(report, src, Errno());
        return false;
    }
    const bool srcIsDir = S_ISDIR(s.st_mode);
    bool exists = Lstat(dst, d);
    if (src == dst || (exists && s.st_dev == d.st_dev && s.st_ino == d.st_ino)) {
        fail(report, src, "cannot be copied onto itself");
        return false;
    }
    // The added slashes stop "/a/bc" from counting as inside "/a/b". Without this test the walk
    // would find its own new folder among the children and descend without end.
    if (srcIsDir && ((dst + "/").starts_with(src + "/") || IsSameOrInside(s, FolderPart(dst)))) {
        fail(report, src, "a folder cannot be copied into itself");
        return false;
    }
    bool replace = false;
    if (exists) {
        const bool dstIsDir = S_ISDIR(d.st_mode);
        if (srcIsDir != dstIsDir) {
            fail(report, dst, dstIsDir ? "a folder of that name exists" : "a file of that name exists");
            return false;
        }
        switch (ask(src, dst, srcIsDir).answer) {
        case ConflictAnswer::Cancel: report.cancelled = true; return false;
        case ConflictAnswer::Skip: return false;
        case ConflictAnswer::Replace: replace = true; break;
        case ConflictAnswer::KeepBoth:
            // With exists false the entry counts as new from here on: a folder is created, not
            // merged, and a move may rename it whole.
            dst = FolderPart(dst) + FreeDuplicateName(FolderPart(dst), NamePart(dst));
            exists = false;
            break;
        }
    }
    if (arrived) *arrived = dst;
    // A rename takes a whole tree at once but cannot merge into a folder with entries, so that
    // case goes child by child below. EXDEV, a target on another file system, is the one error
    // that falls through to copying.
    if (move && !(exists && srcIsDir)) {
        if (renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), replace ? 0 : RENAME_NOREPLACE) == 0) {
            step(src, 0, !srcIsDir);
            return true;
        }
        if (errno != EXDEV) {
            fail(report, src, Errno());
            return false;
        }
    }
    bool ok = true;
    if (srcIsDir) {
        // Mode 0700 lets the entries be written even when the source folder is read-only; its real
        // mode follows once they are in.
        if (!exists && mkdir(dst.c_str(), 0700) != 0) {
            failWrite(report, dst, errno);
            return false;
        }
        step(src, 0, false);
        // The call stands before "&& ok" so that the other entries are still tried after one
        // fails.
        for (const std::string& child : Children(src))
            ok = copyItem(src + "/" + child, dst + "/" + child, move, report) && ok;
        // Last: the entries written into it changed its times. A merged folder takes
        // the incoming one's times too, as `cp -a` gives them, so a cancelled move
        // that Merge finishes leaves the folder as a whole move would.
        if (!exists) chmod(dst.c_str(), s.st_mode & 07777);
        const timespec times[2] = {s.st_atim, s.st_mtim};
        utimensat(AT_FDCWD, dst.c_str(), times, 0);
        // Queued after its entries, which the recursion queued first, so that rmdir finds the
        // folder empty.
        if (move && ok) removeWhenFlushed(src, true, dst, 0, report);
        // A folder that stays (a cancel, a failure) loses the entries that moved: its
        // times are put back after that, so that a later move takes them along.
        if (move && !ok) m_keptFolders.push_back({src, {s.st_atim, s.st_mtim}});
        return ok;
    }
    ok = copyFile(src, s, dst, replace, report);
    if (move && ok) removeWhenFlushed(src, false, FolderPart(dst), uint64_t(s.st_size), report);
    return ok;
}

// syncfs works through any folder of a file system, so the first one for each device is enough.
// With 64 MiB files the fourth reaches the 256 MiB of kFlushBytes and starts a flush.
void FileOperations::removeWhenFlushed(const std::string& source, bool folder, const std::string& targetFolder,
                                       uint64_t bytes, OpReport& report) {
    m_moved.push_back({source, folder});
    m_movedBytes += bytes;
    struct stat t {};
    if (stat(targetFolder.c_str(), &t) == 0) m_movedTo.emplace(t.st_dev, targetFolder);
    if (m_moved.size() >= kFlushFiles || m_movedBytes >= kFlushBytes) flushMoved(report);
}

// One failed flush keeps every source of the batch, since Moved does not record which file system
// a copy went to. The batch is emptied either way, so a kept source is not tried again.
void FileOperations::flushMoved(OpReport& report) {
    std::string unflushed;
    for (const auto& [dev, folder] : m_movedTo) {
        const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 || syncfs(fd) != 0) unflushed = folder + ": " + Errno();
        if (fd >= 0) close(fd);
    }
    for (const Moved& m : m_moved) {
        if (!unflushed.empty())
            fail(report, m.source, "copied, but the copy could not be written to disk (" + unflushed + "); the source is kept");
        else if (m.folder ? rmdir(m.source.c_str()) != 0 : unlink(m.source.c_str()) != 0)
            fail(report, m.source, "copied, but the source could not be removed: " + Errno());
    }
    for (const KeptFolder& k : m_keptFolders) utimensat(AT_FDCWD, k.path.c_str(), k.times, 0);
    m_moved.clear();
    m_movedTo.clear();
    m_movedBytes = 0;
}

// Trailing slashes are dropped so that NamePart finds a name: "/a/b/" arrives as "b". created
// lists a source only when all of it arrived.
OpReport FileOperations::copyInto(const std::vector<std::string>& sources, const std::string& folder, bool move) {
    OpReport report;
    const std::string base = WithSlash(folder);
    for (const std::string& src : sources) {
        if (report.cancelled) break;
        std::string s = src;
        while (s.size() > 1 && s.back() == '/') s.pop_back();
        std::string arrived;
        if (copyItem(s, base + NamePart(s), move, report, &arrived)) report.created.push_back(arrived);
    }
    flushMoved(report);  // also after a cancel: what arrived whole leaves its source
    return report;
}

// Nothing is queued when move is false, so no flush follows. After KeepBoth the path in created
// differs from target.
OpReport FileOperations::copyTo(const std::string& source, const std::string& target) {
    OpReport report;
    std::string arrived;
    if (copyItem(source, target, false, report, &arrived)) report.created.push_back(arrived);
    return report;
}

// RefusedDelete is asked here because removeTree does not ask it; another caller of removeTree
// would have to do the same.
OpReport FileOperations::deleteForGood(const std::vector<std::string>& paths) {
    OpReport report;
    for (const std::string& p : paths) {
        if (stopped(report)) break;
        if (auto why = RefusedDelete(p)) {
            fail(report, p, *why);
            continue;
        }
        removeTree(p, report);
    }
    return report;
}

bool FileOperations::removeTree(const std::string& path, OpReport& report) {
    if (stopped(report)) return false;
    struct stat st {};
    if (!Lstat(path, st)) {
        // An entry that is already gone counts as deleted.
        if (errno == ENOENT) return true;
        fail(report, path, Errno());
        return false;
    }
    // A link to a folder is no folder to Lstat, so it is unlinked below and its target keeps its
    // content.
    if (S_ISDIR(st.st_mode)) {
        step(path, 0, false);
        bool ok = true;
        for (const std::string& child : Children(path)) ok = removeTree(path + "/" + child, report) && ok;
        // rmdir would fail on what is left and only add a second message for the same cause.
        if (!ok) return false;
        if (rmdir(path.c_str()) != 0) {
            fail(report, path, Errno());
            return false;
        }
        return true;
    }
    if (unlink(path.c_str()) != 0) {
        fail(report, path, Errno());
        return false;
    }
    step(path, uint64_t(st.st_size), true);
    return true;
}

OpReport FileOperations::moveToTrash(const std::vector<std::string>& paths) {
    OpReport report;
    for (const std::string& raw : paths) {
        if (stopped(report)) break;
        auto clean = CleanFolderPath(raw, "/");
        if (!clean) continue;
        const std::string& p = *clean;
        if (auto why = RefusedDelete(p)) {
            fail(report, p, *why);
            continue;
        }
        struct stat st {};
        if (!Lstat(p, st)) {
            fail(report, p, Errno());
            continue;
        }
        // The home trash when it lies on the same file system, else the file system's own.
        std::string trash = HomeTrash();
        std::string recorded = p;
        struct stat home {};
        PrepareTrash(trash);
        // Trashing is a rename, which cannot leave a file system, so the trash must lie on the
        // item's own device.
        if (stat(trash.c_str(), &home) != 0 || home.st_dev != st.st_dev) {
            const std::string top = TopDir(p);
            // A shared .Trash must be a real folder with the sticky bit, which stops users from
            // removing each other's entries; otherwise .Trash-uid is used.
            const std::string shared = (top == "/" ? "" : top) + "/.Trash";
            struct stat sh {};
            if (Lstat(shared, sh) && S_ISDIR(sh.st_mode) && (sh.st_mode & S_ISVTX))
                trash = shared + "/" + std::to_string(getuid());
            else
                trash = (top == "/" ? "" : top) + "/.Trash-" + std::to_string(getuid());
            // Recorded relative to the top folder, so it holds wherever the disk is mounted next:
            // "/mnt/usb/docs/a.txt" with top "/mnt/usb" drops 8 + 1 characters and gives
            // "docs/a.txt".
            recorded = top == "/" ? p : p.substr(top.size() + 1);
            if (!PrepareTrash(trash)) {
                fail(report, p, "cannot be moved to the trash (no trash folder on its file system); nothing was deleted");
                continue;
            }
        }
        if (auto why = TrashInto(trash, p, recorded)) {
            fail(report, p, "cannot be moved to the trash: " + *why + "; nothing was deleted");
            continue;
        }
        step(p, 0, true);
    }
    return report;
}

}  // namespace dorvane
