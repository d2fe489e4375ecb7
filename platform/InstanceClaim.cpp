#include "InstanceClaim.h"

#include "DropFileBlock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <thread>

namespace platform {

namespace {

// A display key as part of a file name: "/" (a Wayland socket path) and ":" must not
// reach the file system as they are.
std::string FileNameSafe(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '.' || c == '_' || c == '-') {
            out += char(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace

std::unique_ptr<InstanceLock> InstanceLock::TryTake(const std::filesystem::path& file) {
    // O_CLOEXEC: an emulator or console program started by the window must not keep
    // the lock after the window has ended.
    const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return nullptr;
    int rc;
    do rc = flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        close(fd);
        return nullptr;
    }
    return std::unique_ptr<InstanceLock>(new InstanceLock(fd));
}

InstanceLock::~InstanceLock() { close(m_fd); }

std::filesystem::path InstanceLockPath(const WindowRegistry& registry, const std::string& className) {
    return registry.dir() / (FileNameSafe(className) + "@" + FileNameSafe(registry.display()) + ".lock");
}

bool HandOverToWindow(const WindowRegistry& registry, const std::string& className, const std::string& caption,
                      const std::vector<std::string>& names) {
    const std::optional<WindowInfo> running = registry.FindWindow(className, caption);
    if (!running || !registry.BringToFront(*running)) return false;
    if (names.empty()) return true;
    HGLOBAL block = NewDropFileMem();
    for (const std::string& name : names) {
        HGLOBAL grown = block ? AddDropFileMem(block, name) : nullptr;
        if (!grown) {
            if (block) GlobalFree(block);
            return false;
        }
        block = grown;
    }
    if (registry.PostDropFiles(*running, block)) return true;
    GlobalFree(block);
    return false;
}

InstanceClaim ClaimInstance(const WindowRegistry& registry, const std::string& className,
                            const std::string& caption, const std::vector<std::string>& names,
                            std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    const std::filesystem::path lockFile = InstanceLockPath(registry, className);
    for (;;) {
        InstanceClaim claim;
        claim.lock = InstanceLock::TryTake(lockFile);
        // Also with the lock: a window may run without it (started with leave to be a
        // second one, or after its own wait ran out), and it takes the start as before.
        if (HandOverToWindow(registry, className, caption, names)) {
            claim.lock.reset();
            claim.handedOver = true;
            return claim;
        }
        if (claim.lock) return claim;
        // The holder is still building its window, or is closing it: ask again soon.
        if (std::chrono::steady_clock::now() >= deadline) return claim;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace platform
