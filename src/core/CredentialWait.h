#pragma once

#include "config/VividuConfig.h"

#include <QObject>
#include <functional>

class QTimer;

// Waits for a password that cannot be read yet (a locked or absent keyring): reads the
// credentials again when the keyring says it may have changed, and once a minute for keyrings
// that say nothing, until a password is found. Main thread only.
class CredentialWait : public QObject {
    Q_OBJECT
public:
    struct Environment {
        // Reads the credentials again, without prompting.
        std::function<VividuConfig()> reload;
        // Calls back when the keyring may have become readable; none: the minute's retry only.
        std::function<void(QObject* owner, std::function<void()> changed)> watchKeyring;
    };

    explicit CredentialWait(Environment environment, QObject* parent = nullptr);

    // Reads the credentials now; `found` or `stillWaiting` tells the outcome.
    void check();
    bool waiting() const { return waiting_; }

signals:
    // A password can be read: the wait is over.
    void found(const VividuConfig& config);
    // Still no password; `config` says why.
    void stillWaiting(const VividuConfig& config);

private:
    Environment environment_;
    QTimer* retry_;
    bool waiting_ = true;
};
