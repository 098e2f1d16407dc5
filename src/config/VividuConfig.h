#pragma once

#include <QString>
#include <optional>

// The bridge's credentials, loaded once at start-up and copied into every user; never changed.
struct VividuConfig {
    QString password;                     // empty: no credential, nobody authenticates
    std::optional<QString> keychainError; // a sentence for the user interface
    QString keychainStore;                // where the password is kept, in words; never the password
};

// The one user of the bridge.
inline const QString vividuUserName = QStringLiteral("quillmore");
