#include "server/http/FileWork.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <thread>

struct FileWork::State {
    std::mutex lock;
    std::condition_variable ready;
    std::condition_variable ended;
    std::deque<std::pair<std::function<void()>, std::function<void()>>> jobs; // job, done
    std::function<void(std::function<void()>)> toServer; // empty once the server is gone
    bool quitting = false;
    int running = 0; // threads not yet ended
};

namespace {

void work(const std::shared_ptr<FileWork::State>& state) {
    ::pthread_setname_np(::pthread_self(), "ov-filework");
    for (;;) {
        std::function<void()> job;
        std::function<void()> done;
        {
            std::unique_lock guard(state->lock);
            state->ready.wait(guard, [&] { return state->quitting || !state->jobs.empty(); });
            if (state->quitting) {
                break;
            }
            job = std::move(state->jobs.front().first);
            done = std::move(state->jobs.front().second);
            state->jobs.pop_front();
        }
        job();
        job = nullptr;
        std::lock_guard guard(state->lock);
        if (done && state->toServer) {
            state->toServer(std::move(done));
        }
    }
    std::lock_guard guard(state->lock);
    --state->running;
    state->ended.notify_all();
}

} // namespace

FileWork::FileWork(int threads, std::function<void(std::function<void()>)> toServer)
    : state_(std::make_shared<State>()) {
    state_->toServer = std::move(toServer);
    state_->running = threads;
    for (int i = 0; i < threads; ++i) {
        std::thread(work, state_).detach(); // each holds the state; ended below, or when it returns
    }
}

FileWork::~FileWork() {
    std::unique_lock guard(state_->lock);
    state_->quitting = true;
    state_->toServer = nullptr;
    state_->jobs.clear();
    state_->ready.notify_all();
    // Idle threads end at once; a thread held by a dead disk is not waited for long.
    state_->ended.wait_for(guard, std::chrono::seconds(2), [&] { return state_->running == 0; });
}

void FileWork::run(std::function<void()> job, std::function<void()> done) {
    std::lock_guard guard(state_->lock);
    state_->jobs.emplace_back(std::move(job), std::move(done));
    state_->ready.notify_one();
}
