// Every file the suite writes goes through here: a temporary file in the same folder,
// flushed, then renamed over the target, so a failed write leaves the old file whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Throws std::runtime_error whose message names the file and the reason. The file
// keeps the permissions of the one it replaces (a new one gets the usual ones),
// unless mode is given: a file holding secrets is private from its first byte.
void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, int mode = -1);
// The same for bytes that write() puts into the new file's descriptor itself (in
// pieces, from several threads at their offsets): it returns 0, or the errno of a
// failure. A failure, or an exception from write(), keeps the old file; the exception
// goes on to the caller.
void WriteFileAtomicBy(const std::filesystem::path& path, const std::function<int(int fd)>& write, int mode = -1);

// A mkostemp template for a temporary file in dir: "." + name + ".XXXXXX", the name
// cut at a character boundary so that the whole stays a valid (255-byte) file name.
std::string TemporaryNameTemplate(const std::filesystem::path& dir, std::string_view name);

// Writes every byte from the descriptor's offset; 0, or the errno of the failure.
int WriteAll(int fd, std::string_view bytes);
// The same at the given offset, leaving the descriptor's own offset alone.
int WriteAllAt(int fd, std::string_view bytes, int64_t offset);

// The whole file, or nothing when it cannot be read or is not a regular file (a
// folder, FIFO or device); a FIFO never blocks the caller. *why then says which, in
// words for a message ("No such file or directory", "it is a FIFO").
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, std::string* why = nullptr);

// At most maxBytes from the start of a file, with the file's whole size, so that a
// reader wanting only a few bytes never takes a huge file into memory; nothing as
// for ReadFileBytes.
struct FileStart {
    std::string bytes;
    uint64_t fileSize = 0;
};
std::optional<FileStart> ReadFileStart(const std::filesystem::path& path, size_t maxBytes,
                                       std::string* why = nullptr);

// The whole of a file that its reader takes whole (a source, a song), when it holds at
// most maxBytes: a larger one is refused from its size, before a byte is read, and
// *why says "it is <size> bytes; a file of more than <maxBytes> is not read" for a
// message that names the file. Nothing else as for ReadFileBytes.
std::optional<std::string> ReadFileUpTo(const std::filesystem::path& path, size_t maxBytes,
                                        std::string* why = nullptr);
// That reason, for a caller that learnt the size another way.
std::string TooLargeToRead(uint64_t fileSize, uint64_t maxBytes);

// The file from its start, as far as the caller wants: before the first read and
// after each block, more() sees the bytes so far (fileSize already set) and says how
// many more it wants at most, 0 to stop. For readers that stop at a mark they find,
// show progress or take a cancel. Nothing as for ReadFileBytes.
std::optional<FileStart> ReadFileWhile(const std::filesystem::path& path,
                                       const std::function<size_t(FileStart& sofar)>& more,
                                       std::string* why = nullptr);

}  // namespace platform
