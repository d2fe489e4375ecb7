/*
 * Puts a file into the disk folder so that one file answers to its MSX name there. place first
 * sorts the entries whose names match without regard to case, then reads the input and settles
 * every question, and only then writes, removes and records. A refusal or failure before the write
 * therefore leaves the folder unchanged.
 */
#include "DiskFolder.h"

#include "AtomicFile.h"
#include "TextUtil.h"

#include <vector>

namespace fs = std::filesystem;

namespace brakel {

DiskFolder::DiskFolder(LaunchHost& host, fs::path record) : m_host(host), m_record(std::move(record)) {}

// Ours and unchanged since, or already the bytes going in (read only when the size
// says it may be).
bool DiskFolder::mayReplace(const fs::path& file, const std::string& bytes) const {
    if (m_record.wrote(file)) return true;
    std::error_code ec;
    if (fs::file_size(file, ec) != bytes.size() || ec) return false;
    return platform::ReadFileUpTo(file, bytes.size()) == bytes;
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
            // The input may already lie in the folder: game.bin placed as GAME.BIN is matched
            // here, keeps its spelling and is not copied.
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
    // Read before the questions, since mayReplace compares these bytes with the files in the way.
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
    // Removal waits for the write, so a failed copy returns with the other spellings still there.
    // The file just written under the target's exact name is skipped, but with inPlace nothing was
    // written, so a file of that name goes too.
    for (const auto& file : sameOnDisk)
        if (file.filename() != target.filename() || inPlace) fs::remove(file, ec);
    // An input already in place was not written here, so it is not recorded as the launcher's own.
    if (!inPlace) m_record.remember(target);
    return Placed::Done;
}

}  // namespace brakel
