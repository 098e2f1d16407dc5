/*
 * Subscribes once, in the constructor, to D-Bus signals about the Secret Service and folds them
 * all into changed(), which carries no detail. It keeps no state and reads no secret, so a
 * receiver has to try its read again to learn what happened.
 */
#include "config/KeyringWatcher.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>

namespace {
const QString secretsService = QStringLiteral("org.freedesktop.secrets");
}

KeyringWatcher::KeyringWatcher(QObject* parent) : QObject(parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return; // no session bus: no keyring can appear on it
    }
    auto* service = new QDBusServiceWatcher(secretsService, bus,
                                            QDBusServiceWatcher::WatchForRegistration |
                                                QDBusServiceWatcher::WatchForOwnerChange,
                                            this);
    connect(service, &QDBusServiceWatcher::serviceRegistered, this, &KeyringWatcher::changed);
    // An owner change is also reported when the name loses its owner, and one start can raise both
    // signals. Receivers must accept repeats and a keyring that is still unreadable.
    connect(service, &QDBusServiceWatcher::serviceOwnerChanged, this, &KeyringWatcher::changed);
    // A collection's "Locked" property changes when it is unlocked.
    bus.connect(secretsService, QString(), QStringLiteral("org.freedesktop.DBus.Properties"),
                QStringLiteral("PropertiesChanged"), this,
                SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
    bus.connect(secretsService, QStringLiteral("/org/freedesktop/secrets"),
                QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("CollectionChanged"), this,
                SLOT(onCollectionChanged(QDBusObjectPath)));
}

// The subscription names no object path, so signals from items arrive here too and are dropped by
// interface. The property is not checked: a changed label also emits.
void KeyringWatcher::onPropertiesChanged(const QString& interface, const QVariantMap&, const QStringList&) {
    if (interface == QLatin1String("org.freedesktop.Secret.Collection")) {
        emit changed();
    }
}

void KeyringWatcher::onCollectionChanged(const QDBusObjectPath&) { emit changed(); }
