#pragma once

#include <QDateTime>
#include <algorithm>
#include <functional>
#include <vector>

// A clock the test moves by hand, and a scheduler whose work runs when the test says so.
struct FakeTime {
    QDateTime now = QDateTime::fromSecsSinceEpoch(1760000000, Qt::UTC);
    struct Scheduled {
        QDateTime at;
        std::function<void()> work;
    };
    std::vector<Scheduled> pending;

    std::function<QDateTime()> clock() {
        return [this] { return now; };
    }
    std::function<void(const QDateTime&, std::function<void()>)> scheduler() {
        return [this](const QDateTime& at, std::function<void()> work) { pending.push_back({at, std::move(work)}); };
    }
    // Moves the clock and runs, in time order, every piece of work that is due.
    void advance(double seconds) {
        now = now.addMSecs(static_cast<qint64>(seconds * 1000));
        for (;;) {
            auto due = std::find_if(pending.begin(), pending.end(), [&](const Scheduled& s) { return s.at <= now; });
            if (due == pending.end()) {
                return;
            }
            auto work = std::move(due->work);
            pending.erase(due);
            work();
        }
    }
};
