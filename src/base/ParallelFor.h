#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

// Runs work(i) for every i below `count` on as many threads as the machine has cores, the calling
// thread among them, each taking the next index; returns when all are done. The threads are the
// load's own and end with the call: what they wrote is the caller's when it returns (a join, which
// ThreadSanitizer sees, unlike a pool's hand-over).
template <typename Work>
void parallelFor(size_t count, Work&& work) {
    const size_t threads = std::min<size_t>(count, std::max(1u, std::thread::hardware_concurrency()));
    std::atomic<size_t> next{0};
    auto run = [&] {
        for (size_t i = next.fetch_add(1, std::memory_order_relaxed); i < count;
             i = next.fetch_add(1, std::memory_order_relaxed)) {
            work(i);
        }
    };
    std::vector<std::jthread> helpers;
    for (size_t t = 1; t < threads; ++t) {
        helpers.emplace_back(run);
    }
    run();
} // the helpers are joined here
