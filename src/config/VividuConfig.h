#pragma once

#include <QString>
#include <optional>

// The bridge's credentials, loaded at start-up and copied into every user. While the password
// cannot be read (a locked keyring), the main thread reads them again and hands a password found
// later to the server and pairing; a readable password never changes while the bridge runs.
struct VividuConfig {
    QString password;                     // empty: no credential, nobody authenticates
    std::optional<QString> passwordError; // a sentence for the user interface
    QString passwordStoreName;            // where the password is kept, in words; never the password
    QString passwordStoreLogName = {};    // the same in English, for the log (one language a line)
};

// The one user of the bridge.
inline const QString vividuUserName = QStringLiteral("quillmore");
