// The one file-operation engine behind every command of the file manager: copy and
// move into a folder, duplicate under a new name, delete for good, move to the trash.
//
// Rules it keeps whoever calls it:
//   - it never overwrites without asking (the conflict callback answers per item, or
//     once for all that follow of the same kind: an answer given for a folder never
//     serves a file and the other way round, so merging every folder still asks about
//     each file that clashes inside, and skipping every clashing file still enters the
//     folders that lack files; "keep both" gives the incoming entry Duplicate's free name);
//   - it never copies an entry onto itself or a folder into itself or its children;
//   - links are copied as links (their target text), never followed;
//   - a file is written to a temporary name in the target folder and renamed into
//     place, so a failure never leaves a half-written file under the real name;
//   - a move across file systems deletes the source only after the copy succeeded and
//     is on disk, so a failed move keeps the source: copies are flushed by batches (one
//     syncfs of the target's file system), then the batch's sources go;
//   - holes of sparse files stay holes; new folders keep their mode and times;
//   - every item that fails is reported with its reason, and the rest goes on, except
//     when the target is full: then it asks once whether to skip that file and go on or
//     stop (without a question, it stops), so a full disk is not tried file by file;
//   - a cancel (the flag, set from another thread) stops between files; a file being
//     copied then loses its partial copy, so every file that arrived is whole.
// It runs on a worker thread: the callbacks are called there.
// Trash: the freedesktop.org trash (the home trash under $XDG_DATA_HOME, or
// $topdir/.Trash/$uid or $topdir/.Trash-$uid on other file systems). An item that no
// trash can take is reported, never deleted for good instead.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>
#include <time.h>

struct stat;

namespace dorvane {

enum class ConflictAnswer { Replace, Skip, KeepBoth, Cancel };

struct ConflictChoice {
    ConflictChoice(ConflictAnswer a = ConflictAnswer::Skip, bool all = false) : answer(a), toAll(all) {}
    ConflictAnswer answer;
    bool toAll;  // the same answer for every later conflict of the same kind (folder or file)
};

struct OpProgress {
    uint64_t files = 0;  // files, links and folders done
    uint64_t bytes = 0;
    uint64_t totalFiles = 0;  // from measure(); 0 when not measured
    uint64_t totalBytes = 0;
    std::string current;  // the path being worked on
};

struct OpReport {
    std::vector<std::string> failures;  // "path: reason", the path as the list shows names
    std::vector<std::string> created;   // full paths written or moved in (top level)
    bool cancelled = false;
    bool ok() const { return failures.empty() && !cancelled; }
};

class FileOperations {
public:
    // Asked with the source and the existing target before anything is replaced.
    using AskConflict = std::function<ConflictChoice(const std::string& source, const std::string& target)>;
    using OnProgress = std::function<void(const OpProgress&)>;
    // Asked when the target has no room left for a file (the reason names it): true
    // skips that file and goes on, false stops.
    using AskWhenFull = std::function<bool(const std::string& target, const std::string& reason)>;

    explicit FileOperations(AskConflict ask, OnProgress progress = {}, const std::atomic<bool>* cancel = nullptr)
        : m_ask(std::move(ask)), m_onProgress(std::move(progress)), m_cancel(cancel) {}

    void setAskWhenFull(AskWhenFull ask) { m_askWhenFull = std::move(ask); }

    // Counts the files and bytes below the paths (links not followed) as the totals
    // that progress reports.
    void measure(const std::vector<std::string>& paths);

    OpReport copyInto(const std::vector<std::string>& sources, const std::string& folder, bool move);
    // Copies one entry to an exact new path (Duplicate).
    OpReport copyTo(const std::string& source, const std::string& target);
    OpReport deleteForGood(const std::vector<std::string>& paths);
    OpReport moveToTrash(const std::vector<std::string>& paths);

    // Why a path must not be deleted as a whole ("/", the home folder, a mount point);
    // nullopt when it may.
    static std::optional<std::string> RefusedDelete(const std::string& path);
    // "Copy name", then "Copy(1) name", "Copy(2) name" ...: the first name no entry of
    // the folder (file, folder or link) has.
    static std::string FreeDuplicateName(const std::string& folder, const std::string& name);

private:
    bool copyItem(const std::string& src, const std::string& dst, bool move, OpReport& report,
                  std::string* arrived = nullptr);
    // st: the source's lstat, taken by the caller.
    bool copyFile(const std::string& src, const struct stat& st, const std::string& dst, bool replace,
                  OpReport& report);
    bool copyData(int in, int out, const struct stat& st, const std::string& src, const std::string& dst,
                  OpReport& report);
    // A moved source is removed once its copy is flushed, with a batch of others.
    void removeWhenFlushed(const std::string& source, bool folder, const std::string& targetFolder, uint64_t bytes,
                           OpReport& report);
    void flushMoved(OpReport& report);
    bool removeTree(const std::string& path, OpReport& report);
    ConflictChoice ask(const std::string& src, const std::string& dst, bool folders);
    bool stopped(OpReport& report);
    void step(const std::string& path, uint64_t bytes, bool fileDone);
    void fail(OpReport& report, const std::string& path, const std::string& why);
    // A failed write or create of the target: recorded; a full target asks whether to go on.
    void failWrite(OpReport& report, const std::string& path, int error);
    AskConflict m_ask;
    AskWhenFull m_askWhenFull;
    OnProgress m_onProgress;
    const std::atomic<bool>* m_cancel;
    struct Moved {
        std::string source;
        bool folder;
    };
    static constexpr size_t kFlushFiles = 1000;
    static constexpr uint64_t kFlushBytes = 256ull << 20;
    std::vector<Moved> m_moved;  // in order: a folder after its entries
    uint64_t m_movedBytes = 0;
    std::map<dev_t, std::string> m_movedTo;  // a folder on each file system written to
    struct KeptFolder {
        std::string path;
        timespec times[2];  // access and modification, as before the move began
    };
    std::vector<KeptFolder> m_keptFolders;  // sources of a move that stay
    std::optional<ConflictAnswer> m_forAllFolders;
    std::optional<ConflictAnswer> m_forAllFiles;
    OpProgress m_progress;
};

}  // namespace dorvane
