#pragma once

#include <QObject>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class QSocketNotifier;
struct WatchSession;

// The library watcher's own thread (`ov-libwatch`): it runs the walks that add inotify watches,
// one after the other in the order they were asked for, so that a large music folder never holds
// up the main thread, and tells the main thread through an eventfd when walks are done. The
// thread is started with the walker and joined when it is destroyed; a walk under way stops at
// its next folder once its session is stopped. Everything but the walks: main thread only.
class WatchWalker : public QObject {
    Q_OBJECT
public:
    // `budget`: the most watches a session may take, asked on the walker's thread when a session
    // starts. `walked`: on the main thread, after one or more walks have finished.
    WatchWalker(std::function<int64_t()> budget, std::function<void()> walked, QObject* parent = nullptr);
    ~WatchWalker() override;

    // An empty `folder` starts `session` (finds what its location is, then walks it).
    void queue(std::shared_ptr<WatchSession> session, std::string folder);
    // A stat walk of `session`'s files (WatchSession::poll).
    void queuePoll(std::shared_ptr<WatchSession> session);
    // Walks asked for and not yet reported done.
    int64_t pending() const { return pending_; }

private:
    struct Walk {
        std::shared_ptr<WatchSession> session;
        std::string folder;
        bool poll = false;
    };
    void run();
    void onWoken();

    std::function<int64_t()> budget_;
    std::function<void()> walked_;
    std::mutex lock_;
    std::condition_variable ready_;
    std::deque<Walk> walks_;
    bool quitting_ = false;
    int64_t pending_ = 0; // main thread
    int wakeFd_ = -1;
    QSocketNotifier* woken_ = nullptr;
    std::thread thread_;
};
