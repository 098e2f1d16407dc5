/*
 * Holds up to two stores, keyring and file, and translates between them, their Home values and
 * their setting names. openDefault() fills both slots, store() picks one, and preferred() chooses
 * the keyring whenever its pointer is set.
 */
#include "config/Keychain.h"

#include "config/FileSecretStore.h"
#include "config/SecretServiceStore.h"

QString Keychain::nameOf(Home home) {
    return home == Home::secretService ? QStringLiteral("secret-service") : QStringLiteral("file");
}

// The match is exact and case-sensitive, so "File" or an empty name gives nothing. The strings
// must stay equal to those of nameOf().
std::optional<Keychain::Home> Keychain::homeNamed(const QString& name) {
    if (name == QLatin1String("secret-service")) {
        return Home::secretService;
    }
    if (name == QLatin1String("file")) {
        return Home::file;
    }
    return std::nullopt;
}

Keychain::Keychain(std::shared_ptr<SecretStore> secretService, std::shared_ptr<SecretStore> file)
    : secretService_(std::move(secretService)), file_(std::move(file)) {}

Keychain::Keychain(std::unique_ptr<SecretStore> store) : file_(std::move(store)) {}

Keychain Keychain::openDefault(bool mayAskToUnlock) {
    std::shared_ptr<SecretServiceStore> secretService = SecretServiceStore::connect();
    if (secretService) {
        secretService->setMayAskToUnlock(mayAskToUnlock);
    }
    return Keychain(std::move(secretService), std::make_shared<FileSecretStore>(FileSecretStore::defaultFolder()));
}

SecretStore* Keychain::store(Home home) const {
    return home == Home::secretService ? secretService_.get() : file_.get();
}

Keychain::Home Keychain::preferred() const { return secretService_ ? Home::secretService : Home::file; }

// Falls to file_ when there is no Secret Service, so file_ must not be null then.
QString Keychain::description() const { return store(preferred())->description(); }
