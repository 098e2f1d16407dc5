#include "base/BackgroundThreads.h"

#include <algorithm>

BackgroundThreads::~BackgroundThreads() {
    for (Task& task : tasks_) {
        task.thread.join();
    }
}

void BackgroundThreads::run(std::function<void()> work) {
    // Threads whose work is done are joined here, so that they do not pile up.
    std::erase_if(tasks_, [](Task& task) {
        if (!task.finished->load(std::memory_order_acquire)) {
            return false;
        }
        task.thread.join();
        return true;
    });
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([work = std::move(work), finished] {
        work();
        finished->store(true, std::memory_order_release);
    });
    tasks_.push_back({std::move(thread), std::move(finished)});
}
