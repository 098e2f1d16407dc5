#include "config/VividuConfigLoader.h"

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

VividuConfig loadCredentials(const Keychain& keychain, SettingsStore& settings, const RandomSource& random) {
    const QString service = QString::fromLatin1(Keychain::service);
    const QString account = vividuUserName;
    const QString legacyKey = QString::fromLatin1(SettingsKeys::vividuPassword);

    const SecretStore::ReadResult read = keychain.read(service, account);
    if (const auto* failure = std::get_if<KeychainError>(&read)) {
        return {settings.readText(legacyKey).value_or(QString()),
                QStringLiteral("Keychain unavailable: ") + failure->description()};
    }
    if (const std::optional<QString>& stored = std::get<std::optional<QString>>(read)) {
        return {*stored, std::nullopt};
    }

    const std::optional<QString> legacy = settings.readText(legacyKey);
    if (legacy && !legacy->isEmpty()) {
        if (const std::optional<KeychainError> failure = keychain.save(*legacy, service, account)) {
            return {*legacy, QStringLiteral("Keychain migration failed: ") + failure->description()};
        }
        settings.remove(legacyKey);
        return {*legacy, std::nullopt};
    }

    const std::optional<QString> generated = generatePassword(random);
    if (!generated) {
        return {QString(), QStringLiteral("Could not create a password: the system's secure random source failed")};
    }
    const QString password = *generated;
    const std::optional<KeychainError> failure = keychain.save(password, service, account);
    if (!failure) {
        return {password, std::nullopt};
    }
    if (failure->kind == KeychainError::Kind::itemAlreadyExists) {
        return {QString(),
                QStringLiteral("A Keychain item exists but can't be read. Delete the \"%1\" item for "
                               "account \"%2\" in Keychain Access and relaunch.")
                    .arg(service, account)};
    }
    return {password, QStringLiteral("Could not store password in Keychain: ") + failure->description()};
}

} // namespace

VividuConfig load(const Keychain& keychain, SettingsStore& settings, const RandomSource& random) {
    VividuConfig config = loadCredentials(keychain, settings, random);
    config.keychainStore = keychain.description();
    return config;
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
