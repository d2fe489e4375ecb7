// openMSX's disk folder ("outdir"): the launcher puts the program and its loader there
// under their MSX names. The folder is often the user's own project folder, so a file
// is replaced or removed only when it is one the launcher wrote for an earlier job and
// nobody has changed since, or when it already holds the very bytes going in; for any
// other file the user is asked (No is the default) and No leaves the folder as it was.
//
// The launcher knows its own files by a record it keeps beside itself (WriteRecord.h).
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
#include "WriteRecord.h"

#include <filesystem>
#include <string>

namespace brakel {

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

    LaunchHost& m_host;
    buildrecord::WriteRecord m_record;
};

}  // namespace brakel
