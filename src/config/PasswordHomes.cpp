/*
 * Pairs the keyring store with the file store and answers which one a caller should use. A null
 * slot stands for a home that is not there, and store() passes that null on, so callers test it
 * before use.
 */
#include "config/PasswordHomes.h"

#include "config/FilePasswordStore.h"
#include "config/SecretServiceStore.h"

QString PasswordHomes::nameOf(Home home) {
    return home == Home::secretService ? QStringLiteral("secret-service") : QStringLiteral("file");
}

// An empty string, which the loader passes when the setting is absent, gives nothing and so counts
// as no home recorded.
std::optional<PasswordHomes::Home> PasswordHomes::homeNamed(const QString& name) {
    if (name == QLatin1String("secret-service")) {
        return Home::secretService;
    }
    if (name == QLatin1String("file")) {
        return Home::file;
    }
    return std::nullopt;
}

PasswordHomes::PasswordHomes(std::shared_ptr<PasswordStore> secretService, std::shared_ptr<PasswordStore> file)
    : secretService_(std::move(secretService)), file_(std::move(file)) {}

// secretService_ stays null, so preferred() gives the file home and store(Home::secretService)
// gives null.
PasswordHomes::PasswordHomes(std::unique_ptr<PasswordStore> store) : file_(std::move(store)) {}

PasswordHomes PasswordHomes::openDefault(bool mayAskToUnlock) {
    std::shared_ptr<SecretServiceStore> secretService = SecretServiceStore::connect();
    if (secretService) {
        secretService->setMayAskToUnlock(mayAskToUnlock);
    }
    return PasswordHomes(std::move(secretService), std::make_shared<FilePasswordStore>(FilePasswordStore::defaultFolder()));
}

// The pointer is borrowed: it stays valid only while this object or a copy shares the store.
PasswordStore* PasswordHomes::store(Home home) const {
    return home == Home::secretService ? secretService_.get() : file_.get();
}

PasswordHomes::Home PasswordHomes::preferred() const { return secretService_ ? Home::secretService : Home::file; }

QString PasswordHomes::description() const { return store(preferred())->description(); }
