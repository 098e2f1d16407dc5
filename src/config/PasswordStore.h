#pragma once

#include "config/PasswordStoreError.h"

#include <QString>
#include <optional>
#include <variant>

// One place where generic-password items live, each named by a service and an account.
class PasswordStore {
public:
    // The item's text; nothing when there is no item or its data is not UTF-8 text.
    using ReadResult = std::variant<std::optional<QString>, PasswordStoreError>;

    virtual ~PasswordStore() = default;
    virtual ReadResult read(const QString& service, const QString& account) = 0;
    // Adds an item; never replaces one that exists (that fails with itemAlreadyExists).
    virtual std::optional<PasswordStoreError> save(const QString& value, const QString& service,
                                              const QString& account) = 0;
    // Removes the item; no item is no failure.
    virtual std::optional<PasswordStoreError> remove(const QString& service, const QString& account) = 0;
    // Where the items are kept, for the user and the log; never any secret.
    virtual QString description() const = 0;
    // The same in English, for the log, whatever language the user interface speaks.
    virtual QString logDescription() const { return description(); }
    // The file that holds the item, for a store of files; empty for any other store.
    virtual QString itemPath(const QString& service, const QString& account) const {
        (void)service;
        (void)account;
        return QString();
    }
};
