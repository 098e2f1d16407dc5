#pragma once

#include "config/KeychainError.h"

#include <QString>
#include <optional>
#include <variant>

// One place where generic-password items live, each named by a service and an account.
class SecretStore {
public:
    // The item's text; nothing when there is no item or its data is not UTF-8 text.
    using ReadResult = std::variant<std::optional<QString>, KeychainError>;

    virtual ~SecretStore() = default;
    virtual ReadResult read(const QString& service, const QString& account) = 0;
    // Adds an item; never replaces one that exists (that fails with itemAlreadyExists).
    virtual std::optional<KeychainError> save(const QString& value, const QString& service,
                                              const QString& account) = 0;
    // Removes the item; no item is no failure.
    virtual std::optional<KeychainError> remove(const QString& service, const QString& account) = 0;
    // Where the items are kept, for the user and the log; never any secret.
    virtual QString description() const = 0;
};
