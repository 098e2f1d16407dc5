#include "config/VividuConfigLoader.h"

#include <QCoreApplication>
#include <QStringList>
#include <QUuid>
#include <cstring>
#include <limits>
#include <openssl/rand.h>

namespace VividuConfigLoader {


bool systemRandom(unsigned char* bytes, int count) { return RAND_bytes(bytes, count) == 1; }

std::optional<QString> generatePassword(const RandomSource& random) {
    const qsizetype size = static_cast<qsizetype>(std::strlen(passwordAlphabet));
    // Draws at or above the largest multiple of the alphabet size would favour its first letters.
    const uint64_t limit = std::numeric_limits<uint64_t>::max() -
                           std::numeric_limits<uint64_t>::max() % static_cast<uint64_t>(size);
    QString password;
    int failures = 0;
    while (password.size() < passwordLength) {
        uint64_t draw = 0;
        if (!random(reinterpret_cast<unsigned char*>(&draw), sizeof(draw))) {
            if (++failures >= randomFailureLimit) {
                return std::nullopt;
            }
            continue;
        }
        failures = 0;
        if (draw >= limit) {
            continue;
        }
        password += QLatin1Char(passwordAlphabet[draw % static_cast<uint64_t>(size)]);
    }
    return password;
}

namespace {

using Home = PasswordHomes::Home;

Home otherHome(Home home) { return home == Home::secretService ? Home::file : Home::secretService; }

// The home in the user's words.
QString homeNoun(Home home) {
    return home == Home::secretService ? QCoreApplication::translate("VividuConfigLoader", "desktop keyring")
                                       : QCoreApplication::translate("VividuConfigLoader", "private file store");
}

const QString& serviceName() {
    static const QString name = QString::fromLatin1(PasswordHomes::service);
    return name;
}

// What one home holds: nothing when the home is not there or has no item.
struct Holding {
    std::optional<QString> password;
    std::optional<PasswordStoreError> error;
};

Holding readHome(const PasswordHomes& homes, Home home) {
    PasswordStore* store = homes.store(home);
    if (!store) {
        return {};
    }
    const PasswordStore::ReadResult read = store->read(serviceName(), vividuUserName);
    if (const auto* failure = std::get_if<PasswordStoreError>(&read)) {
        return {std::nullopt, *failure};
    }
    const std::optional<QString>& stored = std::get<std::optional<QString>>(read);
    return {stored && !stored->isEmpty() ? stored : std::nullopt, std::nullopt};
}

VividuConfig found(const PasswordHomes& homes, Home home, const QString& password,
                   std::optional<QString> error = std::nullopt) {
    return {password, std::move(error), homes.store(home)->description(), homes.store(home)->logDescription()};
}

// Saves a new password in `home`, and records the home.
std::optional<PasswordStoreError> saveIn(const PasswordHomes& homes, Home home, const QString& password,
                                    SettingsStore& settings) {
    PasswordStore* store = homes.store(home);
    if (!store) {
        return PasswordStoreError::unhandled(-4, QCoreApplication::translate("VividuConfigLoader", "no Secret Service answers on the session bus"));
    }
    if (std::optional<PasswordStoreError> failure = store->save(password, serviceName(), vividuUserName)) {
        return failure;
    }
    settings.writeText(SettingsKeys::passwordStore, PasswordHomes::nameOf(home));
    return std::nullopt;
}

VividuConfig unreadableItem() {
    return {QString(),
            QCoreApplication::translate("VividuConfigLoader", "A stored password exists but can't be read. Delete the \"%1\" item for account \"%2\" "
                           "with your desktop's passwords and keys manager (or the file of that name in the file "
                           "store), and relaunch.")
                .arg(serviceName(), vividuUserName),
            QString()};
}

VividuConfig loadCredentials(const PasswordHomes& homes, SettingsStore& settings, const RandomSource& random) {
    const QString legacyKey = QString::fromLatin1(SettingsKeys::vividuPassword);
    const std::optional<Home> recorded =
        PasswordHomes::homeNamed(settings.readText(SettingsKeys::passwordStore).value_or(QString()));
    // The home that should hold the password cannot be read: nothing new is made. The store named
    // is the one that holds it (the settings file for a password from before the homes).
    const auto unavailable = [&](Home home, const PasswordStoreError& failure) {
        const QString legacy = settings.readText(legacyKey).value_or(QString());
        return VividuConfig{legacy,
                            QCoreApplication::translate("VividuConfigLoader", "The %1 is unavailable: %2").arg(homeNoun(home), failure.description()),
                            legacy.isEmpty() ? homes.store(home) ? homes.store(home)->description() : homeNoun(home)
                                             : QCoreApplication::translate("VividuConfigLoader", "settings file")};
    };

    if (recorded) {
        // The password lives where it was put; a second one is never made while it cannot be read.
        if (!homes.store(*recorded)) {
            return unavailable(*recorded, PasswordStoreError::unhandled(
                -4, QCoreApplication::translate("VividuConfigLoader", "the password is kept in the desktop keyring, and no Secret Service answers on "
                                   "the session bus")));
        }
        const Holding home = readHome(homes, *recorded);
        if (home.error) {
            return unavailable(*recorded, *home.error);
        }
        if (home.password) {
            return found(homes, *recorded, *home.password);
        }
        // Not where it was recorded: one in the other home is moved here.
        const Holding other = readHome(homes, otherHome(*recorded));
        if (other.password) {
            if (std::optional<PasswordStoreError> failure = moveInto(homes, *recorded, *other.password, settings)) {
                return found(homes, otherHome(*recorded), *other.password,
                             QCoreApplication::translate("VividuConfigLoader", "Could not move the password: %1").arg(failure->description()));
            }
            return found(homes, *recorded, *other.password);
        }
    } else {
        // Nothing recorded yet (a first launch, or one from before the record): look in both homes
        // before anything is made, and record where the password is.
        const Holding secretService = readHome(homes, Home::secretService);
        const Holding file = readHome(homes, Home::file);
        for (const auto& [home, holding] : {std::pair{Home::secretService, secretService}, std::pair{Home::file, file}}) {
            if (holding.password) {
                settings.writeText(SettingsKeys::passwordStore, PasswordHomes::nameOf(home));
                return found(homes, home, *holding.password);
            }
        }
        if (secretService.error) {
            return unavailable(Home::secretService, *secretService.error); // a locked keyring may hold it: wait
        }
        if (file.error) {
            return unavailable(Home::file, *file.error);
        }
    }

    // No password anywhere: the one of the old settings key, else a new one.
    const std::optional<QString> legacy = settings.readText(legacyKey);
    QString password;
    const bool migrating = legacy && !legacy->isEmpty();
    if (migrating) {
        password = *legacy;
    } else if (const std::optional<QString> generated = generatePassword(random)) {
        password = *generated;
    } else {
        return {QString(), QCoreApplication::translate("VividuConfigLoader", "Could not create a password: the system's secure random source failed"),
                QString()};
    }
    QStringList notices;
    if (recorded && !migrating) {
        // The recorded home answered and neither home holds it: it is gone for good.
        notices << QCoreApplication::translate("VividuConfigLoader", "The password kept in the %1 is gone, so a new one was made: watches paired "
                                  "before must pair again.")
                       .arg(homes.store(*recorded)->description());
    }
    Home home = recorded.value_or(homes.preferred());
    std::optional<PasswordStoreError> failure = saveIn(homes, home, password, settings);
    if (failure && failure->kind != PasswordStoreError::Kind::itemAlreadyExists && home == Home::secretService &&
        homes.store(Home::file)) {
        // A keyring without a usable default collection, or one that cannot be unlocked without a
        // prompt: the private file store keeps the password on this machine from now on.
        const std::optional<PasswordStoreError> keyringFailure = failure;
        home = Home::file;
        failure = saveIn(homes, home, password, settings);
        if (!failure) {
            notices << QCoreApplication::translate("VividuConfigLoader", "The desktop keyring cannot store the password (%1); it is kept in a private "
                                      "file: %2")
                           .arg(keyringFailure->description(),
                                homes.store(Home::file)->itemPath(serviceName(), vividuUserName));
        }
    }
    if (failure && failure->kind == PasswordStoreError::Kind::itemAlreadyExists) {
        // Another start (a second bridge, --connection) made one at the same moment and won: its
        // password is the one, and it is read now.
        if (const Holding winner = readHome(homes, home); winner.password) {
            settings.writeText(SettingsKeys::passwordStore, PasswordHomes::nameOf(home));
            return found(homes, home, *winner.password);
        }
        return unreadableItem();
    }
    if (failure) {
        if (migrating) {
            // It stays where it was (the settings file) and works as before; moving it is tried again.
            return {password,
                    QCoreApplication::translate("VividuConfigLoader", "Could not move the password from the settings file into the %1: %2")
                        .arg(homes.store(home)->description(), failure->description()),
                    QString()};
        }
        // A password that is not stored is never handed out: a watch paired with it would be
        // locked out at the next start.
        return {QString(),
                QCoreApplication::translate("VividuConfigLoader", "Could not store the password in the %1: %2")
                    .arg(homes.store(home)->description(), failure->description()),
                QString()};
    }
    if (migrating) {
        settings.remove(legacyKey);
    }
    return found(homes, home, password,
                 notices.isEmpty() ? std::nullopt : std::optional(notices.join(QLatin1Char(' '))));
}

} // namespace

VividuConfig load(const PasswordHomes& homes, SettingsStore& settings, const RandomSource& random) {
    // The store named is the one that holds the password now, never one that failed.
    return loadCredentials(homes, settings, random);
}

std::optional<PasswordStoreError> moveInto(const PasswordHomes& homes, PasswordHomes::Home to, const QString& password,
                                      SettingsStore& settings) {
    PasswordStore* target = homes.store(to);
    if (!target) {
        return PasswordStoreError::unhandled(-4, QCoreApplication::translate("VividuConfigLoader", "no Secret Service answers on the session bus"));
    }
    // Written in the new home first, then removed from the old one: never lost in between.
    if (std::optional<PasswordStoreError> failure = target->save(password, serviceName(), vividuUserName)) {
        const Holding there = readHome(homes, to);
        if (failure->kind != PasswordStoreError::Kind::itemAlreadyExists || there.password != password) {
            return failure;
        }
    }
    settings.writeText(SettingsKeys::passwordStore, PasswordHomes::nameOf(to));
    if (PasswordStore* old = homes.store(otherHome(to))) {
        if (std::optional<PasswordStoreError> failure = old->remove(serviceName(), vividuUserName)) {
            return failure;
        }
    }
    return std::nullopt;
}

QString vividuID(SettingsStore& settings) {
    const QString key = QString::fromLatin1(SettingsKeys::vividuID);
    if (const std::optional<QString> stored = settings.readText(key); stored && !stored->isEmpty()) {
        return *stored;
    }
    const QString created = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    settings.writeText(key, created);
    return created;
}

} // namespace VividuConfigLoader
