// The launcher knows its own files by a record it keeps beside itself: for each file
// it wrote, the path and the file's stamp (inode, modification time, size) right after
// the write. A file whose stamp differs has been replaced or edited since: the user's.
// Lines of files changed or removed since are dropped at the next write; a record
// that cannot be written costs a question next time, never a file.
//
//   WriteRecord record(exeDir / "diskfolder.rec");
//   if (record.wrote(target)) ...replace it without asking...
//   platform::WriteFileAtomic(target, bytes);
//   record.remember(target);
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace brakel {

// What changes when a file is written: its inode (a new file renamed over it), its
// modification time or its size. Empty for a missing file.
std::string FileStamp(const std::filesystem::path& file);

class WriteRecord {
public:
    // record: the file that keeps it; empty: none is kept.
    explicit WriteRecord(std::filesystem::path record);

    // The launcher wrote file, and it is unchanged since.
    bool wrote(const std::filesystem::path& file) const;
    void remember(const std::filesystem::path& file);

private:
    std::filesystem::path m_record;
    std::map<std::string, std::string> m_written;  // path -> stamp after our write
};

}  // namespace brakel
