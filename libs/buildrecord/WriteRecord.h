// The build tools know their own files by a record: for each file they wrote, the path
// and the file's stamp (inode, modification time, size) right after the write. A file
// whose stamp differs has been replaced or edited since: the user's. Lines of files
// changed or removed since are dropped at the next write; a record that cannot be
// written costs a question next time, never a file.
//
//   WriteRecord record(exeDir / "diskfolder.rec");
//   if (record.mayReplace(target)) ...replace it without asking...
//   platform::WriteFileAtomic(target, bytes);
//   record.remember(target);
//
// Several programs may keep one record (the editor and the launcher share the record
// of the products beside a source): each write keeps the lines the others added.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace buildrecord {

// The record of the files a build writes beside its source, in the launcher's folder:
// the launcher adds its outputs, the editor the compiler's.
inline constexpr char kProductsRecord[] = "products.rec";

// What changes when a file is written: its inode (a new file renamed over it), its
// modification time or its size. Empty for a missing file.
std::string FileStamp(const std::filesystem::path& file);

class WriteRecord {
public:
    // record: the file that keeps it; empty: none is kept.
    explicit WriteRecord(std::filesystem::path record);

    // The tools wrote file, and it is unchanged since.
    bool wrote(const std::filesystem::path& file) const;
    // Nothing of the user's is lost by replacing file: it is missing, or wrote(file).
    bool mayReplace(const std::filesystem::path& file) const;
    void remember(const std::filesystem::path& file);

private:
    std::filesystem::path m_record;
    std::map<std::string, std::string> m_written;  // path -> stamp after our write
};

}  // namespace buildrecord
