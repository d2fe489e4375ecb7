// One piece of work on a thread of its own, so that the window stays free to answer
// while a folder of hundreds of thousands of entries is read or sorted. The work is
// handed a stop flag, which it checks, and a counter it may keep for progress; a job
// that goes away stops its work and waits for it.
//
//   WorkerJob<int> job([](const std::atomic<bool>& stop, std::atomic<size_t>&) { return 42; },
//                      [] { /* post "done" to the window */ });
//   if (job.waitFor(100)) use(job.take());
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>

namespace dorvane {

template <class Result>
class WorkerJob {
public:
    using Work = std::function<Result(const std::atomic<bool>& stop, std::atomic<size_t>& count)>;

    // `finished` is called on the worker's thread once the result is in; never after
    // the job was stopped.
    WorkerJob(Work work, std::function<void()> finished) {
        m_thread = std::thread([this, work = std::move(work), finished = std::move(finished)] {
            Result result = work(m_stop, m_count);
            if (m_stop) return;
            {
                std::lock_guard lock(m_mutex);
                m_result = std::move(result);
                m_done = true;
            }
            m_doneChanged.notify_all();
            if (finished) finished();
        });
    }
    ~WorkerJob() {
        m_stop = true;
        m_thread.join();
    }
    WorkerJob(const WorkerJob&) = delete;
    WorkerJob& operator=(const WorkerJob&) = delete;

    // Waits at most ms for the result; true once it is in.
    bool waitFor(int ms) {
        std::unique_lock lock(m_mutex);
        return m_doneChanged.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_done; });
    }
    size_t count() const { return m_count.load(std::memory_order_relaxed); }
    // The result, once waitFor() or `finished` said it is in.
    Result take() { return std::move(m_result); }

private:
    std::atomic<bool> m_stop = false;
    std::atomic<size_t> m_count = 0;
    std::mutex m_mutex;
    std::condition_variable m_doneChanged;
    bool m_done = false;
    Result m_result{};
    std::thread m_thread;  // last: it starts once everything it uses is there
};

}  // namespace dorvane
