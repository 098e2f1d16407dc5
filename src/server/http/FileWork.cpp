#include "server/http/FileWork.h"

#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unordered_map>

struct FileWork::State : std::enable_shared_from_this<FileWork::State> {
    struct Job {
        std::function<void()> work;
        std::function<void()> done;
        std::string lane;
        Kind kind;
    };

    std::mutex lock;
    std::condition_variable ready;
    std::condition_variable ended;
    std::list<Job> jobs; // waiting, in the order they came
    std::function<void(std::function<void()>)> toServer; // empty once the server is gone
    Options options;
    bool quitting = false;
    int threads = 0; // not yet ended
    int idle = 0;    // waiting for a job
    int coversRunning = 0;
    std::unordered_map<std::string, int> laneRunning;

    // Every thread is busy (held by a disk that does not answer, say) and a job that may run
    // waits: a thread more, within the bound.
    void addThreadIfNeeded();

    // The job a free thread takes: the first song's whose lane has room, else the first cover's.
    std::list<Job>::iterator next() {
        auto cover = jobs.end();
        for (auto job = jobs.begin(); job != jobs.end(); ++job) {
            if (!job->lane.empty()) {
                const auto running = laneRunning.find(job->lane);
                if (running != laneRunning.end() && running->second >= options.perLane) {
                    continue;
                }
            }
            if (job->kind == Kind::song) {
                return job;
            }
            if (cover == jobs.end() && coversRunning < options.covers) {
                cover = job;
            }
        }
        return cover;
    }
};

namespace {

void work(const std::shared_ptr<FileWork::State>& state, bool added) {
    ::pthread_setname_np(::pthread_self(), "ov-filework");
    std::unique_lock guard(state->lock);
    for (;;) {
        ++state->idle;
        auto job = state->jobs.end();
        const auto ready = [&] { return state->quitting || (job = state->next()) != state->jobs.end(); };
        // A thread added while others were held ends once it has had nothing to do for a while.
        const bool woken = added ? state->ready.wait_for(guard, std::chrono::seconds(30), ready)
                                 : (state->ready.wait(guard, ready), true);
        --state->idle;
        if (state->quitting || !woken) {
            break;
        }
        FileWork::State::Job taken = std::move(*job);
        state->jobs.erase(job);
        // More that may run and no thread free for them (the others held by a disk): one more.
        state->addThreadIfNeeded();
        const bool cover = taken.kind == FileWork::Kind::cover;
        state->coversRunning += cover ? 1 : 0;
        if (!taken.lane.empty()) {
            ++state->laneRunning[taken.lane];
        }
        guard.unlock();
        taken.work();
        taken.work = nullptr;
        guard.lock();
        state->coversRunning -= cover ? 1 : 0;
        if (!taken.lane.empty() && --state->laneRunning[taken.lane] == 0) {
            state->laneRunning.erase(taken.lane);
        }
        if (taken.done && state->toServer) {
            state->toServer(std::move(taken.done));
        }
        state->ready.notify_all(); // a lane or a cover's place is free: a waiting job may run now
    }
    --state->threads;
    state->ended.notify_all();
}

} // namespace

void FileWork::State::addThreadIfNeeded() {
    if (idle == 0 && threads < options.maxThreads && next() != jobs.end()) {
        ++threads;
        std::thread(work, shared_from_this(), true).detach();
    }
}

FileWork::FileWork(Options options, std::function<void(std::function<void()>)> toServer)
    : state_(std::make_shared<State>()) {
    state_->toServer = std::move(toServer);
    state_->options = options;
    state_->threads = options.threads;
    for (int i = 0; i < options.threads; ++i) {
        std::thread(work, state_, false).detach(); // each holds the state; ended below, or when it returns
    }
}

FileWork::~FileWork() {
    std::unique_lock guard(state_->lock);
    state_->quitting = true;
    state_->toServer = nullptr;
    state_->jobs.clear();
    state_->ready.notify_all();
    // Idle threads end at once; a thread held by a dead disk is not waited for long.
    state_->ended.wait_for(guard, std::chrono::seconds(2), [&] { return state_->threads == 0; });
}

void FileWork::run(std::function<void()> job, std::function<void()> done, std::string lane, Kind kind) {
    std::lock_guard guard(state_->lock);
    state_->jobs.push_back(State::Job{std::move(job), std::move(done), std::move(lane), kind});
    state_->addThreadIfNeeded();
    state_->ready.notify_all();
}
