// Saving a user's document (the editors' sources, pictures and maps). Every other
// file of the suite is replaced by rename (WriteFileAtomic); a document is too, but
// only where the rename leaves no trace. A rename would replace a symbolic link by a
// plain file, split a hard link, drop an owner or group the user cannot give a new
// file, and fail in a folder the user cannot write although the file is writable.
//
// So the final target of a chain of links is written (a dangling link creates its
// target; a loop is an error), a read-only file is refused, and:
//   - rename: the folder is writable, the file has one link and a new file can take
//     its owner, group and mode (or there is no file yet);
//   - in place otherwise: the old contents are first copied to a flushed backup with
//     the file's own mode (beside the file when its folder is writable, else in the
//     user's cache folder), then the file is overwritten, cut to the new length and
//     flushed, and only then is the backup removed. A failed write copies the backup
//     back; when that fails too the backup stays and the error names it.
// Temporary and backup names stay within the 255-byte limit of a file name.
//
// Leaves out: extended attributes and ACLs of a renamed file.
//
//   platform::SaveDocumentFile("/home/me/src/game.bas", bytes);  // throws on failure
#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

// The file a chain of symbolic links ends at (itself when it is no link); it need
// not exist. Throws std::runtime_error on a loop or an unreadable link.
std::filesystem::path FinalTarget(const std::filesystem::path& path);

// Throws std::runtime_error whose message names the file and the reason.
void SaveDocumentFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace platform
