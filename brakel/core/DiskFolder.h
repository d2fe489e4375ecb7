// openMSX's disk folder ("outdir"): the launcher puts the program and its loader there
// under their MSX names. The folder is often the user's own project folder, so a file
// is replaced or removed only when it is one the launcher wrote for an earlier job and
// nobody has changed since, or when it already holds the very bytes going in; for any
// other file the user is asked (No is the default) and No leaves the folder as it was.
//
// The launcher knows its own files by a record it keeps beside itself: for each file
// it wrote, the path and the file's stamp (inode, modification time, size) right after
// the write. A file whose stamp differs has been replaced or edited since: the user's.
//
// A file whose name differs from the target only in letter case is the same file on
// the MSX disk and goes as well (with the same question); the job's source is never
// touched, whatever the answer would be.
//
//   DiskFolder folder(host, exeDir / "diskfolder.rec");
//   std::string error;
//   switch (folder.place(program, outdir / "GAME.BIN", source, error)) { ... }
#pragma once

#include "LaunchHost.h"

#include <filesystem>
#include <map>
#include <string>

namespace brakel {

// What changes when a file is written: its inode (a new file renamed over it), its
// modification time or its size. Empty for a missing file.
std::string FileStamp(const std::filesystem::path& file);

class DiskFolder {
public:
    enum class Placed { Done, Failed, Declined };

    // record: the launcher's record of what it wrote; empty: none is kept.
    DiskFolder(LaunchHost& host, std::filesystem::path record);

    // Puts a copy of from into the folder as target (its MSX name). Failed: error says
    // why, naming the file; Declined: the user kept a file of his own.
    Placed place(const std::filesystem::path& from, const std::filesystem::path& target,
                 const std::filesystem::path& source, std::string& error);

private:
    bool mayReplace(const std::filesystem::path& file, const std::string& bytes) const;
    void remember(const std::filesystem::path& file);

    LaunchHost& m_host;
    std::filesystem::path m_record;
    std::map<std::string, std::string> m_written;  // path -> stamp after our write
};

}  // namespace brakel
