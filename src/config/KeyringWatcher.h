#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

class QDBusObjectPath;

// Tells when the desktop keyring may have become readable: the Secret Service appeared on the
// session bus (or was replaced), or one of its collections changed, as when it is unlocked.
// Signals, not polling. Main thread.
class KeyringWatcher : public QObject {
    Q_OBJECT
public:
    explicit KeyringWatcher(QObject* parent = nullptr);

signals:
    void changed();

private slots:
    void onPropertiesChanged(const QString& interface, const QVariantMap& changedProperties,
                             const QStringList& invalidated);
    void onCollectionChanged(const QDBusObjectPath& collection);
};
