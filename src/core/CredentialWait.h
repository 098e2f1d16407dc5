#pragma once

#include "config/VividuConfig.h"

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>

class QTimer;

// Waits for a password that cannot be read yet (a locked or absent keyring): reads the
// credentials again when the keyring says it may have changed, and once a minute for keyrings
// that say nothing, until a password is found. The keyring is read on a thread of its own, one
// read at a time and within a time limit: a Secret Service that hangs never holds up the main
// thread (the popover, the tray, a pairing prompt). Main thread only.
class CredentialWait : public QObject {
    Q_OBJECT
public:
    struct Environment {
        // Reads the credentials again, without prompting; runs on a thread of its own.
        std::function<VividuConfig()> reload;
        // Calls back when the keyring may have become readable; none: the minute's retry only.
        std::function<void(QObject* owner, std::function<void()> changed)> watchKeyring;
        // A read that has not answered by then counts as still waiting; a later one may start.
        std::chrono::milliseconds timeLimit{10000};
    };

    explicit CredentialWait(Environment environment, QObject* parent = nullptr);
    ~CredentialWait() override;

    // Reads the credentials (at once, or after the read under way); `found` or `stillWaiting`
    // tells the outcome.
    void check();
    bool waiting() const { return waiting_; }

signals:
    // A password can be read: the wait is over.
    void found(const VividuConfig& config);
    // Still no password; `config` says why.
    void stillWaiting(const VividuConfig& config);

private:
    struct Inbox;
    Q_INVOKABLE void deliver();
    void settle(const VividuConfig& fresh);

    Environment environment_;
    QTimer* retry_;
    QTimer* timeLimit_;
    std::shared_ptr<Inbox> inbox_; // shared with the reading threads, which may outlive this
    bool waiting_ = true;
    bool reading_ = false;
    bool again_ = false; // asked again while a read was under way
    uint64_t generation_ = 0;
};
