/*
 * Reads a folder on its own thread and hands the contents over under the mutex, waking waitFor
 * before it calls finished.
 */
#include "FolderReadJob.h"

#include <chrono>

namespace dorvane {

FolderReadJob::FolderReadJob(std::string folder, bool showHidden, std::function<void()> finished)
    : m_folder(std::move(folder)) {
    m_thread = std::thread([this, showHidden, finished = std::move(finished)] {
        FolderContents contents = ReadFolder(m_folder, showHidden, &m_stop, &m_count);
        // A stopped read may be partial, so it is neither stored nor announced.
        if (m_stop) return;
        {
            std::lock_guard lock(m_mutex);
            m_contents = std::move(contents);
            m_done = true;
        }
        m_doneChanged.notify_all();
        if (finished) finished();
    });
}

FolderReadJob::~FolderReadJob() {
    // Stop must be set before the join, or the destructor would wait for the whole folder.
    m_stop = true;
    m_thread.join();
}

bool FolderReadJob::waitFor(int ms) {
    std::unique_lock lock(m_mutex);
    return m_doneChanged.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_done; });
}

}  // namespace dorvane
