#pragma once

#include "config/SecretStore.h"

#include <memory>

// The credential store of this user: the desktop keyring through the Secret Service where one
// answers, else the private file store.
class Keychain {
public:
    static constexpr const char* service = "dev.kestrand.orvella-bridge";

    explicit Keychain(std::unique_ptr<SecretStore> store);
    // Picks the store for this session.
    static Keychain openDefault();

    SecretStore::ReadResult read(const QString& service, const QString& account) const;
    std::optional<KeychainError> save(const QString& value, const QString& service,
                                      const QString& account) const;
    QString description() const;

private:
    std::shared_ptr<SecretStore> store_;
};
