// What a long job on a worker thread and the window waiting on it share: the window
// asks the job to stop and reads how far it got; the job checks for the stop at each
// step of its own (a row, a block) and counts what it has done.
//
//   void Read(platform::JobControl* control) {
//       platform::JobControl::setTotal(control, rows);
//       for (int y = 0; y < rows; ++y) { platform::JobControl::step(control, 1); ... }
//   }
#pragma once

#include <atomic>
#include <cstdint>
#include <stdexcept>

namespace platform {

// Thrown by a job that saw the stop; whoever started the job drops its result.
class JobCancelled : public std::runtime_error {
public:
    JobCancelled() : std::runtime_error("cancelled") {}
};

struct JobControl {
    std::atomic<bool> cancel{false};
    std::atomic<uint64_t> done{0};
    std::atomic<uint64_t> total{0};

    // Both take a null control (a job run without a window) and do nothing then.
    static void setTotal(JobControl* c, uint64_t total) {
        if (c) c->total = total;
    }
    // Counts n more units done; throws JobCancelled once the stop was asked for.
    static void step(JobControl* c, uint64_t n) {
        if (!c) return;
        if (c->cancel.load(std::memory_order_relaxed)) throw JobCancelled();
        c->done.fetch_add(n, std::memory_order_relaxed);
    }
};

}  // namespace platform
