#pragma once

#include <QObject>
#include <deque>
#include <functional>

// How a connection's completions run: a write that finished at once completes right there,
// without a trip through the event loop; completions that start further writes are queued and run
// one after another, so a long run of them never nests. After a burst of them, the next one goes
// through the event loop of `context`, so that other connections on the server thread get their
// turn. One thread only.
class CompletionRun {
public:
    explicit CompletionRun(QObject* context) : context_(context) {}

    void complete(std::function<void()> call);
    // The socket woke the loop: a new burst may begin.
    void newTurn() { burst_ = 0; }

private:
    void run(std::function<void()> call);

    static constexpr int maxBurst = 16;
    QObject* context_;
    std::deque<std::function<void()>> queued_;
    bool running_ = false;
    int burst_ = 0;
};
