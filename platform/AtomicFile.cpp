/*
 * Replaces files in one step and reads files with a bound on their size. Writing goes to a
 * temporary file beside the target, which gets its permissions, is filled and flushed, and only
 * then is renamed over the target. The readers share OpenRegular(), which turns away whatever is
 * not a regular file, and AppendUpTo(), which does the bounded reading. Writers report failure by
 * an exception, readers by an empty result and a reason in *why.
 */
#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace platform {

namespace {

[[noreturn]] void Fail(const std::filesystem::path& path, int err) {
    throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(err));
}

}  // namespace

std::string TemporaryNameTemplate(const std::filesystem::path& dir, std::string_view name) {
    constexpr size_t kNameMax = 255;
    constexpr std::string_view kSuffix = ".XXXXXX";
    // The leading dot and the 7-byte suffix leave 255 - 1 - 7 = 247 bytes for the name.
    size_t keep = std::min(name.size(), kNameMax - 1 - kSuffix.size());
    // Never cut inside a UTF-8 sequence: back up over continuation bytes.
    while (keep > 0 && keep < name.size() && (uint8_t(name[keep]) & 0xC0) == 0x80) --keep;
    return (dir / ("." + std::string(name.substr(0, keep)) + std::string(kSuffix))).string();
}

namespace {

// Writes every byte through put(bytes, count, done so far).
template <class Put>
int WriteEvery(std::string_view bytes, Put put) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = put(bytes.data() + done, bytes.size() - done, done);
        // A signal can interrupt the call before a byte is written; the same piece is then tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        // A result of 0 sets no errno and would keep the loop going for ever, so it counts as an
        // I/O error.
        if (n <= 0) return n < 0 ? errno : EIO;
        done += size_t(n);
    }
    return 0;
}

}  // namespace

int WriteAll(int fd, std::string_view bytes) {
    return WriteEvery(bytes, [fd](const char* p, size_t n, size_t) { return write(fd, p, n); });
}

int WriteAllAt(int fd, std::string_view bytes, int64_t offset) {
    return WriteEvery(bytes, [fd, offset](const char* p, size_t n, size_t done) {
        // Each round continues after the bytes already written, since pwrite does not move the
        // descriptor's offset.
        return pwrite(fd, p, n, off_t(offset + int64_t(done)));
    });
}

void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, int mode) {
    WriteFileAtomicBy(path, [bytes](int fd) { return WriteAll(fd, bytes); }, mode);
}

void WriteFileAtomicBy(const std::filesystem::path& path, const std::function<int(int fd)>& write, int wantedMode) {
    std::filesystem::path dir = path.parent_path();
    // A bare file name has no parent path. The temporary file must be in the target's own folder,
    // as rename can't cross file systems.
    if (dir.empty()) dir = ".";
    std::string tmpl = TemporaryNameTemplate(dir, path.filename().string());
    // Replaces the X's inside tmpl, so from here on tmpl holds the real name for unlink and
    // rename.
    int fd = mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) Fail(path, errno);
    // Keep the permissions of the file being replaced; a new file gets the usual ones.
    struct stat st{};
    mode_t mode = 0666;
    if (wantedMode >= 0) {
        mode = mode_t(wantedMode);
    } else if (stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        // The mask can only be read by setting it, hence the second call that puts it back. With a
        // mask of 022 a new file gets 0666 & ~022 = 0644.
        mode_t mask = umask(0);
        umask(mask);
        mode &= ~mask;
    }
    // mkostemp creates the file for its owner only; the final mode is set before any content is
    // written.
    fchmod(fd, mode);
    try {
        // Fail() throws inside the try block, so an error code and an exception from write() share
        // one clean-up.
        if (int err = write(fd)) Fail(path, err);
    } catch (...) {
        close(fd);
        unlink(tmpl.c_str());
        throw;
    }
    if (fsync(fd) != 0 || close(fd) != 0) {
        int err = errno;
        unlink(tmpl.c_str());
        Fail(path, err);
    }
    if (rename(tmpl.c_str(), path.c_str()) != 0) {
        // Saved first, because unlink may overwrite errno.
        int err = errno;
        unlink(tmpl.c_str());
        Fail(path, err);
    }
}

namespace {

// Returns nullopt so that a reader can set the reason and return in one statement; why may be
// null.
std::nullopt_t Refused(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return std::nullopt;
}

std::string NotRegular(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder";
    if (S_ISFIFO(mode)) return "it is a FIFO (named pipe)";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device";
    if (S_ISSOCK(mode)) return "it is a socket";
    return "it is not a regular file";
}

// Opened without blocking and checked on the descriptor itself: a FIFO with no writer
// would block a plain open, and a check by name could be raced. -1 after *why is set.
int OpenRegular(const std::filesystem::path& path, struct stat& st, std::string* why) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        Refused(why, std::strerror(errno));
        return -1;
    }
    // Callers pass st zeroed, so a failed fstat ends in the general "not a regular file" text.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        Refused(why, NotRegular(st.st_mode));
        return -1;
    }
    return fd;
}

// Appends until the bytes hold maxBytes or the file ends; false after *why is set.
bool AppendUpTo(int fd, size_t maxBytes, std::string& bytes, std::string* why) {
    char buf[65536];
    while (bytes.size() < maxBytes) {
        ssize_t got = read(fd, buf, std::min(sizeof buf, maxBytes - bytes.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            Refused(why, std::strerror(errno));
            return false;
        }
        if (got == 0) break;
        bytes.append(buf, size_t(got));
    }
    return true;
}

// The same, closing the descriptor.
bool ReadAndClose(int fd, size_t maxBytes, std::string& bytes, std::string* why) {
    const bool read = AppendUpTo(fd, maxBytes, bytes, why);
    close(fd);
    return read;
}

}  // namespace

std::optional<FileStart> ReadFileStart(const std::filesystem::path& path, size_t maxBytes, std::string* why) {
    struct stat st{};
    const int fd = OpenRegular(path, st, why);
    if (fd < 0) return std::nullopt;
    FileStart start;
    // The size only guides the memory to reserve; reading goes on to the bound or the end of the
    // file.
    start.bytes.reserve(std::min(size_t(st.st_size), maxBytes));
    if (!ReadAndClose(fd, maxBytes, start.bytes, why)) return std::nullopt;
    // A file may grow while it is read, and files under /proc report size 0, so the size is never
    // given as less than the bytes read.
    start.fileSize = std::max(uint64_t(st.st_size), uint64_t(start.bytes.size()));
    return start;
}

std::string TooLargeToRead(uint64_t fileSize, uint64_t maxBytes) {
    // Whole megabytes read better in a message: 8388608 becomes "8 MB", while 1572864 (1.5 MB)
    // stays "1572864 bytes".
    const bool wholeMb = maxBytes >= (1 << 20) && maxBytes % (1 << 20) == 0;
    const std::string limit = wholeMb ? std::to_string(maxBytes >> 20) + " MB" : std::to_string(maxBytes) + " bytes";
    return "it is " + std::to_string(fileSize) + " bytes; a file of more than " + limit + " is not read";
}

std::optional<std::string> ReadFileUpTo(const std::filesystem::path& path, size_t maxBytes, std::string* why) {
    struct stat st{};
    const int fd = OpenRegular(path, st, why);
    if (fd < 0) return std::nullopt;
    if (uint64_t(st.st_size) > maxBytes) {
        close(fd);
        return Refused(why, TooLargeToRead(uint64_t(st.st_size), maxBytes));
    }
    std::string bytes;
    bytes.reserve(size_t(st.st_size));
    // One byte more than allowed tells a file that grew past the bound while it was read.
    if (!ReadAndClose(fd, maxBytes + (maxBytes < SIZE_MAX), bytes, why)) return std::nullopt;
    // The size named here is what was read, one byte past the bound, and not the full size of the
    // file.
    if (bytes.size() > maxBytes) return Refused(why, TooLargeToRead(bytes.size(), maxBytes));
    return bytes;
}

std::optional<FileStart> ReadFileWhile(const std::filesystem::path& path,
                                       const std::function<size_t(FileStart& sofar)>& more, std::string* why) {
    struct stat st{};
    const int fd = OpenRegular(path, st, why);
    if (fd < 0) return std::nullopt;
    FileStart start;
    start.fileSize = uint64_t(st.st_size);
    for (size_t want = more(start); want > 0; want = more(start)) {
        const size_t had = start.bytes.size();
        // At most 64 KB per round, however much is wanted, so more() is asked often: a wish for
        // 200000 bytes brings 65536 and then a new question.
        if (!AppendUpTo(fd, had + std::min(want, size_t(65536)), start.bytes, why)) {
            close(fd);
            return std::nullopt;
        }
        if (start.bytes.size() == had) break;  // the end of the file
    }
    close(fd);
    start.fileSize = std::max(start.fileSize, uint64_t(start.bytes.size()));
    return start;
}

// With SIZE_MAX as the bound, the whole file is read.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, std::string* why) {
    auto whole = ReadFileStart(path, SIZE_MAX, why);
    if (!whole) return std::nullopt;
    return std::move(whole->bytes);
}

}  // namespace platform
