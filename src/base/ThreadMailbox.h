#pragma once

#include <QObject>
#include <functional>
#include <mutex>
#include <vector>

// Runs functions on the thread this object lives on, in the order they were posted. Posting is
// safe from any thread while the mailbox lives; what is still queued when it is destroyed is
// dropped. The functions pass through a mutex of ours rather than Qt's event queue alone, so that
// everything the poster did before posting is ordered before the function runs in a way that
// race checkers see (Qt's own queue hands over under locks they cannot see into). For the same
// reason a mailbox for another thread is made and moved there before that thread starts.
class ThreadMailbox : public QObject {
    Q_OBJECT
public:
    explicit ThreadMailbox(QObject* parent = nullptr);
    ~ThreadMailbox() override;

    void post(std::function<void()> work);
    // Posts `work` and waits until it has run. Never from the mailbox's own thread.
    void postAndWait(std::function<void()> work);

private:
    Q_INVOKABLE void deliver();

    std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
    bool wakePosted_ = false;
};
