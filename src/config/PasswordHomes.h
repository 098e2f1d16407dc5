#pragma once

#include "config/PasswordStore.h"

#include <memory>
#include <optional>

// The two homes the password can have: the desktop keyring through the Secret Service, where one
// answers on the session bus, and the private file store. Which one holds it is remembered in the
// setting "passwordStore" (see VividuConfigLoader).
class PasswordHomes {
public:
    static constexpr const char* service = "dev.kestrand.orvella-bridge";

    enum class Home { secretService, file };
    // "secret-service" or "file", as in the setting and on the command line.
    static QString nameOf(Home home);
    static std::optional<Home> homeNamed(const QString& name);

    // `secretService` is null when no Secret Service answers.
    PasswordHomes(std::shared_ptr<PasswordStore> secretService, std::shared_ptr<PasswordStore> file);
    // One store only, as the file home.
    explicit PasswordHomes(std::unique_ptr<PasswordStore> store);
    // The Secret Service if it answers now, and the file store. `mayAskToUnlock`: a locked keyring
    // is asked to unlock (a prompt on a desktop).
    static PasswordHomes openDefault(bool mayAskToUnlock = true);

    // The store of `home`; null when it is not there.
    PasswordStore* store(Home home) const;
    // The home a new password goes to first: the Secret Service where one answers.
    Home preferred() const;
    // The preferred home's store, in words.
    QString description() const;

private:
    std::shared_ptr<PasswordStore> secretService_;
    std::shared_ptr<PasswordStore> file_;
};
