#include "core/CredentialWait.h"

#include <QCoreApplication>
#include <QTimer>
#include <mutex>
#include <thread>
#include <vector>

// What the reading threads hand back, under a lock of ours (so that race checkers see the
// hand-over); `owner` is cleared when the wait ends, after which nothing is delivered.
struct CredentialWait::Inbox {
    std::mutex lock;
    CredentialWait* owner = nullptr;
    std::vector<std::pair<uint64_t, VividuConfig>> results;
    int outstanding = 0; // reads started that have not returned, a hung one among them
};

CredentialWait::CredentialWait(Environment environment, QObject* parent)
    : QObject(parent), environment_(std::move(environment)), retry_(new QTimer(this)), timeLimit_(new QTimer(this)),
      inbox_(std::make_shared<Inbox>()) {
    inbox_->owner = this;
    // Signals from the keyring first, and a slow retry for what sends none.
    if (environment_.watchKeyring) {
        environment_.watchKeyring(this, [this] { QTimer::singleShot(300, this, &CredentialWait::check); });
    }
    retry_->setInterval(60000);
    connect(retry_, &QTimer::timeout, this, &CredentialWait::check);
    retry_->start();
    timeLimit_->setSingleShot(true);
    timeLimit_->setInterval(environment_.timeLimit);
    connect(timeLimit_, &QTimer::timeout, this, [this] {
        // The read under way is left to finish on its own; what it says then is not used.
        ++generation_;
        reading_ = false;
        settle(VividuConfig{QString(),
                            QCoreApplication::translate("CredentialWait", "The desktop keyring did not answer within %1 s")
                                .arg(environment_.timeLimit.count() / 1000.0),
                            {}});
    });
}

CredentialWait::~CredentialWait() {
    const std::lock_guard guard(inbox_->lock);
    inbox_->owner = nullptr;
}

void CredentialWait::check() {
    if (!waiting_ || !environment_.reload) {
        return;
    }
    if (reading_) {
        again_ = true; // one read at a time: another follows this one
        return;
    }
    {
        const std::lock_guard guard(inbox_->lock);
        if (inbox_->outstanding >= 2) {
            return; // two reads hang already: no more threads for a keyring that does not answer
        }
        ++inbox_->outstanding;
    }
    reading_ = true;
    timeLimit_->start();
    std::thread([inbox = inbox_, reload = environment_.reload, generation = generation_] {
        VividuConfig fresh = reload();
        const std::lock_guard guard(inbox->lock);
        --inbox->outstanding;
        if (inbox->owner) {
            inbox->results.emplace_back(generation, std::move(fresh));
            QMetaObject::invokeMethod(inbox->owner, "deliver", Qt::QueuedConnection);
        }
    }).detach();
}

void CredentialWait::deliver() {
    std::vector<std::pair<uint64_t, VividuConfig>> results;
    {
        const std::lock_guard guard(inbox_->lock);
        results.swap(inbox_->results);
    }
    for (auto& [generation, fresh] : results) {
        if (generation != generation_ || !reading_) {
            continue; // it answered after its time limit
        }
        timeLimit_->stop();
        reading_ = false;
        settle(fresh);
    }
}

void CredentialWait::settle(const VividuConfig& fresh) {
    if (!waiting_) {
        return;
    }
    if (!fresh.password.isEmpty()) {
        waiting_ = false;
        retry_->stop();
        emit found(fresh);
        return;
    }
    emit stillWaiting(fresh);
    if (std::exchange(again_, false)) {
        check();
    }
}
