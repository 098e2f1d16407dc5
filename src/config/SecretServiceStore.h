#pragma once

#include "config/SecretStore.h"

#include <memory>

// Items in the desktop's keyring through the Secret Service on the session bus (libsecret).
class SecretServiceStore : public SecretStore {
public:
    // Connects to the Secret Service; nothing when none answers on the session bus.
    static std::unique_ptr<SecretServiceStore> connect();
    ~SecretServiceStore() override;

    ReadResult read(const QString& service, const QString& account) override;
    std::optional<KeychainError> save(const QString& value, const QString& service,
                                      const QString& account) override;
    std::optional<KeychainError> remove(const QString& service, const QString& account) override;
    QString description() const override;

private:
    struct Service;
    explicit SecretServiceStore(std::unique_ptr<Service> service);
    std::unique_ptr<Service> service_;
};
