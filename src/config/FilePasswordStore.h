#pragma once

#include "config/PasswordStore.h"

// Items as private files: a 0700 folder with one 0600 file per item, written atomically and never
// overwritten. Used where no Secret Service answers, such as a server without a desktop.
class FilePasswordStore : public PasswordStore {
public:
    explicit FilePasswordStore(const QString& folder);

    // $XDG_DATA_HOME/orvella-vividu/secrets, with XDG_DATA_HOME defaulting to ~/.local/share.
    static QString defaultFolder();

    ReadResult read(const QString& service, const QString& account) override;
    std::optional<PasswordStoreError> save(const QString& value, const QString& service,
                                      const QString& account) override;
    std::optional<PasswordStoreError> remove(const QString& service, const QString& account) override;
    QString description() const override;
    QString logDescription() const override;

    QString itemPath(const QString& service, const QString& account) const override;

private:
    QString folder_;
};
