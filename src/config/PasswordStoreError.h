#pragma once

#include <QCoreApplication>
#include <QString>
#include <cstdint>
#include <optional>

// A failure of the credential store, as the user is told about it.
struct PasswordStoreError {
    enum class Kind { unhandled, itemAlreadyExists };

    Kind kind = Kind::unhandled;
    int32_t status = 0;
    std::optional<QString> storeMessage; // the store's own words for `status`, when it has some

    static PasswordStoreError unhandled(int32_t status, std::optional<QString> message = std::nullopt) {
        return {Kind::unhandled, status, std::move(message)};
    }
    static PasswordStoreError itemAlreadyExists() { return {Kind::itemAlreadyExists, 0, std::nullopt}; }

    QString description() const {
        if (kind == Kind::itemAlreadyExists) {
            return QCoreApplication::translate("PasswordStoreError", "an item already exists");
        }
        if (storeMessage && !storeMessage->isEmpty()) {
            return *storeMessage;
        }
        return QCoreApplication::translate("PasswordStoreError", "password store error %1").arg(status);
    }
};
