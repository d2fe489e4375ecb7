// Work cut into parts, each part on a thread of its own (the first on the caller's),
// all ended before it returns; an exception from a part comes to the caller once all
// have ended (the first part's that threw).
//
//   RunOnThreads(runs.size(), [&](size_t k) { read(runs[k]); });
#pragma once

#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace qelmora {

template <class Part>
void RunOnThreads(size_t count, const Part& part) {
    std::vector<std::exception_ptr> failures(count);
    const auto run = [&](size_t k) {
        try {
            part(k);
        } catch (...) {
            failures[k] = std::current_exception();
        }
    };
    std::vector<std::thread> others;
    for (size_t k = 1; k < count; ++k) others.emplace_back(run, k);
    if (count > 0) run(0);
    for (std::thread& t : others) t.join();
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

}  // namespace qelmora
