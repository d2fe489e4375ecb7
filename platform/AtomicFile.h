// Every file the suite writes goes through here: a temporary file in the same folder,
// flushed, then renamed over the target, so a failed write leaves the old file whole.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Throws std::runtime_error whose message names the file and the reason. The file
// keeps the permissions of the one it replaces (a new one gets the usual ones),
// unless mode is given: a file holding secrets is private from its first byte.
void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, int mode = -1);

// The whole file, or nothing when it cannot be read or is not a regular file (a
// folder, FIFO or device); a FIFO never blocks the caller.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path);

}  // namespace platform
