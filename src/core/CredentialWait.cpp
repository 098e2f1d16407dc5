/*
 * Two triggers, the keyring's callback and a repeating timer, lead to the same read of the
 * credentials, until one returns a password that is not empty.
 */
#include "core/CredentialWait.h"

#include <QTimer>

CredentialWait::CredentialWait(Environment environment, QObject* parent)
    : QObject(parent), environment_(std::move(environment)), retry_(new QTimer(this)) {
    // Signals from the keyring first, and a slow retry for what sends none.
    if (environment_.watchKeyring) {
        environment_.watchKeyring(this, [this] { QTimer::singleShot(300, this, &CredentialWait::check); });
    }
    retry_->setInterval(60000);
    connect(retry_, &QTimer::timeout, this, &CredentialWait::check);
    retry_->start();
}

void CredentialWait::check() {
    if (!waiting_ || !environment_.reload) {
        return;
    }
    const VividuConfig fresh = environment_.reload();
    if (fresh.password.isEmpty()) {
        emit stillWaiting(fresh);
        return;
    }
    // Cleared before the signal, so a delayed check still queued from the keyring returns early
    // and found is emitted once.
    waiting_ = false;
    retry_->stop();
    emit found(fresh);
}
