#include "DiskFolder.h"

#include "AtomicFile.h"
#include "BasicConverter.h"
#include "TextUtil.h"

#include <sys/stat.h>

#include <vector>

namespace fs = std::filesystem;

namespace brakel {

namespace {

// One line per file: its stamp, a tab, its absolute path. A folder's worth of builds
// takes a few kilobytes; a larger file is no record of ours.
constexpr size_t kMaxRecordBytes = 1 << 20;

std::string Key(const fs::path& file) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(file, ec);
    return (ec ? file : absolute).lexically_normal().string();
}

std::map<std::string, std::string> ReadRecord(const fs::path& record) {
    std::map<std::string, std::string> written;
    if (record.empty()) return written;
    const auto text = platform::ReadFileUpTo(record, kMaxRecordBytes);
    if (!text) return written;
    for (const std::string& line : SplitLines(*text))
        if (const size_t tab = line.find('\t'); tab != std::string::npos)
            written[line.substr(tab + 1)] = line.substr(0, tab);
    return written;
}

}  // namespace

std::string FileStamp(const fs::path& file) {
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) return {};
    return std::to_string(st.st_ino) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec) + " " + std::to_string(st.st_size);
}

DiskFolder::DiskFolder(LaunchHost& host, fs::path record)
    : m_host(host), m_record(std::move(record)), m_written(ReadRecord(m_record)) {}

// Ours and unchanged since, or already the bytes going in (read only when the size
// says it may be).
bool DiskFolder::mayReplace(const fs::path& file, const std::string& bytes) const {
    if (auto it = m_written.find(Key(file)); it != m_written.end() && it->second == FileStamp(file)) return true;
    std::error_code ec;
    if (fs::file_size(file, ec) != bytes.size() || ec) return false;
    return platform::ReadFileUpTo(file, bytes.size()) == bytes;
}

void DiskFolder::remember(const fs::path& file) {
    const std::string key = Key(file);
    if (m_record.empty() || key.find_first_of("\r\n") != std::string::npos) return;
    m_written[key] = FileStamp(file);
    // Files changed or removed since are no longer ours: their lines go.
    std::string text;
    for (auto it = m_written.begin(); it != m_written.end();) {
        if (FileStamp(it->first) != it->second) {
            it = m_written.erase(it);
            continue;
        }
        text += it->second + "\t" + it->first + "\n";
        ++it;
    }
    try {
        platform::WriteFileAtomic(m_record, text);
    } catch (const std::exception&) {
        // Without the record the file is asked about next time, never lost.
    }
}

DiskFolder::Placed DiskFolder::place(const fs::path& from, const fs::path& target, const fs::path& source,
                                     std::string& error) {
    std::error_code ec;
    const std::string wanted = platform::ToLowerAscii(target.filename().string());
    bool inPlace = false;
    std::vector<fs::path> sameOnDisk;  // files that are target on the MSX disk, from aside
    for (const auto& entry : fs::directory_iterator(target.parent_path(), ec)) {
        if (platform::ToLowerAscii(entry.path().filename().string()) != wanted) continue;
        if (fs::equivalent(entry.path(), from, ec)) {
            inPlace = true;
        } else if (!source.empty() && fs::equivalent(entry.path(), source, ec)) {
            error = "the disk folder " + target.parent_path().string() + " holds the source " +
                    entry.path().filename().string() + ", which is the same MSX file as " +
                    target.filename().string() + ": it is not overwritten. Give the launcher another outdir.";
            return Placed::Failed;
        } else {
            sameOnDisk.push_back(entry.path());
        }
    }
    const auto bytes = platform::ReadFileBytes(from);
    if (!bytes) {
        error = "cannot read " + from.string();
        return Placed::Failed;
    }
    for (size_t i = 0; i < sameOnDisk.size(); ++i) {
        const fs::path file = sameOnDisk[i];  // a copy: the question runs an event loop
        if (mayReplace(file, *bytes)) continue;
        const std::string question = file.string() + " was not written by the launcher, or was changed since. On "
                                     "the MSX disk it is " + target.filename().string() + ", which " +
                                     from.string() + " is to become, so it would be lost.\n\nReplace " +
                                     file.filename().string() + "?";
        if (!m_host.confirm(question, "outdir")) return Placed::Declined;
    }
    if (!inPlace) {
        try {
            platform::WriteFileAtomic(target, *bytes);
        } catch (const std::exception& e) {
            error = "cannot copy " + from.string() + " to " + target.string() + ": " + e.what();
            return Placed::Failed;
        }
    }
    for (const auto& file : sameOnDisk)
        if (file.filename() != target.filename() || inPlace) fs::remove(file, ec);
    if (!inPlace) remember(target);
    return Placed::Done;
}

}  // namespace brakel
