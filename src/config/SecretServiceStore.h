#pragma once

#include "config/PasswordStore.h"

#include <memory>

// Items in the desktop's keyring through the Secret Service on the session bus (libsecret).
class SecretServiceStore : public PasswordStore {
public:
    // Connects to the Secret Service; nothing when none answers on the session bus.
    static std::unique_ptr<SecretServiceStore> connect();
    ~SecretServiceStore() override;

    ReadResult read(const QString& service, const QString& account) override;
    // Whether a read of a locked item asks the Secret Service to unlock it (it shows its own
    // prompt on a desktop). On by default; off for the quiet retries while waiting for an unlock.
    void setMayAskToUnlock(bool ask) { mayAskToUnlock_ = ask; }
    std::optional<PasswordStoreError> save(const QString& value, const QString& service,
                                      const QString& account) override;
    std::optional<PasswordStoreError> remove(const QString& service, const QString& account) override;
    QString description() const override;
    QString logDescription() const override;

private:
    struct Service;
    explicit SecretServiceStore(std::unique_ptr<Service> service);
    std::unique_ptr<Service> service_;
    bool mayAskToUnlock_ = true;
};
