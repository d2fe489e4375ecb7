// Reading a folder into a tab's entry table. Folders are read by listing them
// (opendir), never through a pattern, so names holding "*" or "?" are entries like any
// other. Links show what they point to; a dangling link is a file of size 0 with the
// link's own time. Hidden entries are those whose name begins with a dot.
//
// The drive list ("Drives") holds the mounted file systems as /proc/self/mounts lists
// them, without the kernel's pseudo file systems (proc, sysfs, cgroup ...) and without
// whatever is mounted below /proc, /sys, /dev and /run (the cgroup tmpfs, /dev/shm),
// except removable media under /run/media.
#pragma once

#include "TabSlot.h"

#include <atomic>
#include <optional>
#include <string>
#include <vector>

namespace dorvane {

struct FolderContents {
    std::vector<Entry> entries;
    uint64_t totalBytes = 0;
    bool readable = true;
};

// `stop` (set from another thread) ends the read between two entries; `count` (when
// given) follows the number of entries read so far.
FolderContents ReadFolder(const std::string& folder, bool showHidden, const std::atomic<bool>* stop = nullptr,
                          std::atomic<size_t>* count = nullptr);
FolderContents ReadDrives(const std::string& mountsText);
std::string ReadMountsFile();  // the text of /proc/self/mounts

// The entry for one existing path (no hidden-file test); nullopt when nothing is there.
std::optional<Entry> StatEntry(const std::string& path);

// Whether a folder can be listed and its entries looked at: a folder that can be read
// but not searched (mode r--) would list as empty.
bool CanOpenFolder(const std::string& folder);

std::string FormatLocalTime(int64_t secondsSinceEpoch);

}  // namespace dorvane
