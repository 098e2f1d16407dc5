#include "config/Keychain.h"

#include "config/FileSecretStore.h"
#include "config/SecretServiceStore.h"

Keychain::Keychain(std::unique_ptr<SecretStore> store) : store_(std::move(store)) {}

Keychain Keychain::openDefault() {
    if (std::unique_ptr<SecretServiceStore> secretService = SecretServiceStore::connect()) {
        return Keychain(std::move(secretService));
    }
    return Keychain(std::make_unique<FileSecretStore>(FileSecretStore::defaultFolder()));
}

SecretStore::ReadResult Keychain::read(const QString& service, const QString& account) const {
    return store_->read(service, account);
}

std::optional<KeychainError> Keychain::save(const QString& value, const QString& service,
                                            const QString& account) const {
    return store_->save(value, service, account);
}

QString Keychain::description() const { return store_->description(); }
