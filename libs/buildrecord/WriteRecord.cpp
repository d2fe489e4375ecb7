#include "WriteRecord.h"

#include "AtomicFile.h"

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace buildrecord {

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
    for (size_t start = 0; start < text->size();) {
        size_t end = text->find('\n', start);
        if (end == std::string::npos) end = text->size();
        const std::string line = text->substr(start, end - start);
        if (const size_t tab = line.find('\t'); tab != std::string::npos)
            written[line.substr(tab + 1)] = line.substr(0, tab);
        start = end + 1;
    }
    return written;
}

}  // namespace

std::string FileStamp(const fs::path& file) {
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) return {};
    return std::to_string(st.st_ino) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec) + " " + std::to_string(st.st_size);
}

WriteRecord::WriteRecord(fs::path record) : m_record(std::move(record)), m_written(ReadRecord(m_record)) {}

bool WriteRecord::wrote(const fs::path& file) const {
    const auto it = m_written.find(Key(file));
    return it != m_written.end() && it->second == FileStamp(file);
}

bool WriteRecord::mayReplace(const fs::path& file) const {
    std::error_code ec;
    return !fs::exists(fs::symlink_status(file, ec)) || wrote(file);
}

void WriteRecord::remember(const fs::path& file) {
    const std::string key = Key(file);
    if (m_record.empty() || key.find_first_of("\r\n") != std::string::npos) return;
    // Another program may have written the record since this one read it: a line of
    // its that still fits its file stays, also over an older line of ours.
    for (auto& [path, stamp] : ReadRecord(m_record)) {
        const auto [it, added] = m_written.try_emplace(path, stamp);
        if (!added && it->second != stamp && stamp == FileStamp(path)) it->second = stamp;
    }
    m_written[key] = FileStamp(file);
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

}  // namespace buildrecord
