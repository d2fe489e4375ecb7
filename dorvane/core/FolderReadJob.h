// Reads a folder on a thread of its own; the number of entries read so far is there for
// progress.
//
//   FolderReadJob job(folder, showHidden, [] { /* post "done" to the window */ });
//   if (job.waitFor(100)) use(job.take());
#pragma once

#include "FolderReader.h"
#include "WorkerJob.h"

#include <functional>
#include <string>

namespace dorvane {

class FolderReadJob : public WorkerJob<FolderContents> {
public:
    FolderReadJob(const std::string& folder, bool showHidden, std::function<void()> finished)
        : WorkerJob([folder, showHidden](const std::atomic<bool>& stop,
                                         std::atomic<size_t>& count) { return ReadFolder(folder, showHidden, &stop, &count); },
                    std::move(finished)),
          m_folder(folder) {}
    const std::string& folder() const { return m_folder; }

private:
    std::string m_folder;
};

}  // namespace dorvane
