// Reads a folder on a thread of its own, so that a folder of hundreds of thousands of
// entries leaves the window free to answer; the number read so far is there for
// progress.
//
//   FolderReadJob job(folder, showHidden, [] { /* post "done" to the window */ });
//   if (job.waitFor(100)) use(job.take());
#pragma once

#include "FolderReader.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace dorvane {

class FolderReadJob {
public:
    // `finished` is called on the reading thread once the contents are in; never after
    // the job was stopped.
    FolderReadJob(std::string folder, bool showHidden, std::function<void()> finished);
    // Stops the read between two entries and waits for that.
    ~FolderReadJob();
    FolderReadJob(const FolderReadJob&) = delete;
    FolderReadJob& operator=(const FolderReadJob&) = delete;

    // Waits at most ms for the contents; true once they are in.
    bool waitFor(int ms);
    size_t count() const { return m_count.load(std::memory_order_relaxed); }
    const std::string& folder() const { return m_folder; }
    // The contents, once waitFor() or `finished` said they are in.
    FolderContents take() { return std::move(m_contents); }

private:
    std::string m_folder;
    std::atomic<bool> m_stop = false;
    std::atomic<size_t> m_count = 0;
    std::mutex m_mutex;
    std::condition_variable m_doneChanged;
    bool m_done = false;
    FolderContents m_contents;
    std::thread m_thread;  // last: it starts once everything it uses is there
};

}  // namespace dorvane
