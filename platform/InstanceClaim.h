// One window of a program per user and display: the rule that a start either becomes
// that window or hands its files to it and ends.
//
// Looking for the running window is not enough on its own: a window registers only
// once it is built, a fraction of a second after its start, and a second start in that
// time would open a second window. So the decision is a lock, taken at once and held
// for the whole run: the start that gets it is the one window (unless a window that
// runs without the lock is found, which then takes the start), and a start that does
// not get it waits until the winner's window listens and hands its files over then.
// The lock is a file beside the registry, one per class and display; the kernel frees
// it when its holder ends, however it ends, so there is nothing stale to clean.
//
//   auto claim = ClaimInstance(registry, "TFrmQel1", "Qelmora", absoluteNames);
//   if (claim.handedOver) return 0;
//   ... build the window, keeping claim.lock until it closes ...
#pragma once

#include "WindowRegistry.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// An exclusive lock on a file; held until destroyed. Not inherited by child programs.
class InstanceLock {
public:
    // Null when another process holds it or the file cannot be opened.
    static std::unique_ptr<InstanceLock> TryTake(const std::filesystem::path& file);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

private:
    explicit InstanceLock(int fd) : m_fd(fd) {}
    int m_fd;
};

// The lock file of a class on the registry's display.
std::filesystem::path InstanceLockPath(const WindowRegistry& registry, const std::string& className);

// Brings the window of that class and exact caption to the front and posts it the
// names as one dropped-file block (nothing more without names). False when no such
// window is on this display or it cannot be reached; the names then went nowhere.
bool HandOverToWindow(const WindowRegistry& registry, const std::string& className, const std::string& caption,
                      const std::vector<std::string>& names);

struct InstanceClaim {
    bool handedOver = false;              // a running window took the start: end now
    std::unique_ptr<InstanceLock> lock;   // held by the one window; null when handed over
};

// names are handed over as given: make them absolute first, the running window has a
// working folder of its own. A start that waits longer than `patience` for a winner
// that never listens runs on its own, without the lock, rather than lose its files.
InstanceClaim ClaimInstance(const WindowRegistry& registry, const std::string& className,
                            const std::string& caption, const std::vector<std::string>& names,
                            std::chrono::milliseconds patience = std::chrono::seconds(20));

}  // namespace platform
