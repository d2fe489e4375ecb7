#include "DocumentSave.h"

#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace platform {

namespace {

// Linux gives up on a chain of links after 40 (MAXSYMLINKS).
constexpr int kMaxLinks = 40;

[[noreturn]] void Fail(const fs::path& path, const std::string& reason) {
    throw std::runtime_error("cannot write " + path.string() + ": " + reason);
}

[[noreturn]] void Fail(const fs::path& path, int err) { Fail(path, std::strerror(err)); }

// Closes the descriptor when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    Fd& operator=(Fd&& other) noexcept {
        reset();
        m_fd = other.m_fd;
        other.m_fd = -1;
        return *this;
    }
    int get() const { return m_fd; }
    // Closes now; 0 or the errno of a failed close (a late write error shows there).
    int reset() {
        int err = 0;
        if (m_fd >= 0 && close(m_fd) != 0) err = errno;
        m_fd = -1;
        return err;
    }

private:
    int m_fd;
};

}  // namespace

fs::path FinalTarget(const fs::path& path) {
    fs::path p = path;
    for (int hops = 0;; ++hops) {
        struct stat st{};
        if (lstat(p.c_str(), &st) != 0) {
            if (errno == ENOENT) return p;
            Fail(path, errno);
        }
        if (!S_ISLNK(st.st_mode)) return p;
        if (hops == kMaxLinks) Fail(path, ELOOP);
        std::error_code ec;
        fs::path link = fs::read_symlink(p, ec);
        if (ec) Fail(path, ec.message());
        p = link.is_absolute() ? link : p.parent_path() / link;
    }
}

namespace {

fs::path FolderOf(const fs::path& file) {
    fs::path dir = file.parent_path();
    return dir.empty() ? fs::path(".") : dir;
}

bool Writable(const fs::path& path, int how) { return faccessat(AT_FDCWD, path.c_str(), how, AT_EACCESS) == 0; }

// 0 or the errno of the first failure; copies from the start of both.
int CopyContents(int from, int to) {
    if (lseek(from, 0, SEEK_SET) < 0 || lseek(to, 0, SEEK_SET) < 0) return errno;
    char buf[65536];
    off_t total = 0;
    for (;;) {
        ssize_t got = read(from, buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) break;
        if (int err = WriteAll(to, std::string_view(buf, size_t(got)))) return err;
        total += got;
    }
    if (ftruncate(to, total) != 0 || fsync(to) != 0) return errno;
    return 0;
}

// Writes a new file beside the target and renames it over the target. False (and
// nothing left behind) when the new file cannot take the old one's owner, group and
// mode; old is null for a target that does not exist yet.
bool ReplaceByRename(const fs::path& shown, const fs::path& target, std::string_view bytes,
                     const struct stat* old) {
    std::string tmpl = TemporaryNameTemplate(FolderOf(target), target.filename().string());
    Fd fd(mkostemp(tmpl.data(), O_CLOEXEC));
    if (fd.get() < 0) Fail(shown, errno);
    auto discard = [&] {
        fd.reset();
        unlink(tmpl.c_str());
    };
    if (old) {
        struct stat now{};
        // The owner first: changing it may clear set-id bits that the mode then restores.
        bool same = fchown(fd.get(), old->st_uid, old->st_gid) == 0 && fchmod(fd.get(), old->st_mode & 07777) == 0 &&
                    fstat(fd.get(), &now) == 0 && now.st_uid == old->st_uid && now.st_gid == old->st_gid &&
                    (now.st_mode & 07777) == (old->st_mode & 07777);
        if (!same) {
            discard();
            return false;
        }
    } else {
        mode_t mask = umask(0);
        umask(mask);
        fchmod(fd.get(), 0666 & ~mask);
    }
    int err = WriteAll(fd.get(), bytes);
    if (!err && fsync(fd.get()) != 0) err = errno;
    if (!err) err = fd.reset();
    if (!err && rename(tmpl.c_str(), target.c_str()) != 0) err = errno;
    if (err) {
        discard();
        Fail(shown, err);
    }
    return true;
}

// Where a backup goes when the document's folder cannot take it.
fs::path CacheFolder() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    fs::path base;
    if (xdg && *xdg == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || *home != '/') throw std::runtime_error("no cache folder (HOME is not set)");
        base = fs::path(home) / ".cache";
    }
    fs::path dir = base / "msx-suite" / "backup";
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::owner_all);
    return dir;
}

// A flushed copy of the file's contents with its mode; its path in *backup. It goes
// beside the file when the folder is writable, else to the user's cache folder, else
// (a cache folder that is not this user's, as an inherited XDG_CACHE_HOME can name)
// to the system's temporary folder: a save is refused only when none takes it.
Fd MakeBackup(const fs::path& shown, const fs::path& target, const struct stat& old, bool besideFile,
              std::string& backup) {
    const std::function<fs::path()> places[] = {
        [&] { return besideFile ? FolderOf(target) : fs::path(); },
        [] { return CacheFolder(); },
        [] { return fs::temp_directory_path(); },
    };
    Fd copy(-1);
    std::string why;
    for (const auto& place : places) {
        fs::path dir;
        try {
            dir = place();
        } catch (const std::exception& e) {
            why = e.what();
            continue;
        }
        if (dir.empty()) continue;
        backup = TemporaryNameTemplate(dir, target.filename().string() + "~");
        copy = Fd(mkostemp(backup.data(), O_CLOEXEC));
        if (copy.get() >= 0) break;
        why = "cannot make a backup in " + dir.string() + ": " + std::strerror(errno);
    }
    if (copy.get() < 0) Fail(shown, "no place for a backup: " + why);
    Fd in(open(target.c_str(), O_RDONLY | O_CLOEXEC));
    int err = in.get() < 0 ? errno : 0;
    if (!err && fchmod(copy.get(), old.st_mode & 0777) != 0) err = errno;
    if (!err) err = CopyContents(in.get(), copy.get());
    if (err) {
        copy.reset();
        unlink(backup.c_str());
        Fail(shown, std::string("cannot make a backup: ") + std::strerror(err));
    }
    return copy;
}

void WriteInPlace(const fs::path& shown, const fs::path& target, std::string_view bytes, const struct stat& old,
                  bool folderWritable) {
    std::string backupPath;
    Fd backup = MakeBackup(shown, target, old, folderWritable, backupPath);
    Fd out(open(target.c_str(), O_WRONLY | O_CLOEXEC));
    if (out.get() < 0) {
        int err = errno;
        backup.reset();
        unlink(backupPath.c_str());
        Fail(shown, err);
    }
    int err = WriteAll(out.get(), bytes);
    if (!err && ftruncate(out.get(), off_t(bytes.size())) != 0) err = errno;
    if (!err && fsync(out.get()) != 0) err = errno;
    if (!err) {
        err = out.reset();
        if (!err) {
            backup.reset();
            unlink(backupPath.c_str());
            return;
        }
        out = Fd(open(target.c_str(), O_WRONLY | O_CLOEXEC));
    }
    if (out.get() >= 0 && CopyContents(backup.get(), out.get()) == 0 && out.reset() == 0) {
        backup.reset();
        unlink(backupPath.c_str());
        Fail(shown, std::string(std::strerror(err)) + " (the file keeps its old contents)");
    }
    Fail(shown, std::string(std::strerror(err)) + "; its old contents are kept in " + backupPath);
}

}  // namespace

void SaveDocumentFile(const fs::path& path, std::string_view bytes) {
    const fs::path target = FinalTarget(path);
    struct stat st{};
    if (stat(target.c_str(), &st) != 0) {
        if (errno != ENOENT) Fail(path, errno);
        ReplaceByRename(path, target, bytes, nullptr);
        return;
    }
    if (!S_ISREG(st.st_mode)) Fail(path, "not a regular file");
    if (!Writable(target, W_OK)) Fail(path, errno == EACCES ? std::string("the file is read-only") : std::strerror(errno));
    const bool folderWritable = Writable(FolderOf(target), W_OK | X_OK);
    if (folderWritable && st.st_nlink == 1 && ReplaceByRename(path, target, bytes, &st)) return;
    WriteInPlace(path, target, bytes, st, folderWritable);
}

}  // namespace platform
