/*
 * Answers whether ufw or firewalld is on by reading one configuration file and asking the system
 * bus one question. The two checks run one after the other, their results go into one struct, and
 * no state is kept between calls. A check that cannot be made gives false, the same answer as for
 * a firewall that is off.
 */
#include "host/FirewallCheck.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>

namespace FirewallCheck {

bool ufwEnabled(const QString& configPath) {
    QFile file(configPath);
    if (!file.open(QIODevice::ReadOnly)) {
        return false; // not installed, or not readable: nothing to say about it
    }
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('#') || !line.startsWith("ENABLED")) {
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        // The prefix test above also lets a longer name such as ENABLED_X through, so the whole
        // name before the equals sign is compared here.
        if (equals < 0 || line.left(equals).trimmed() != "ENABLED") {
            continue;
        }
        QByteArray value = line.mid(equals + 1).trimmed();
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
            value = value.mid(1, value.size() - 2);
        }
        // The first ENABLED assignment decides and later lines are not looked at. Letter case does
        // not matter, but "true" or "1" counts as off.
        return value.toLower() == "yes";
    }
    return false;
}

bool firewalldRunning(const QDBusConnection& bus) {
    if (!bus.isConnected()) {
        return false;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    message << QString::fromLatin1(firewalldBusName);
    // A timeout or a refusal comes back as an error message, which the type test below turns into
    // false.
    const QDBusMessage reply = bus.call(message, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().at(0).toBool();
}

ActiveFirewalls detect(const QString& configPath) {
    return {ufwEnabled(configPath), firewalldRunning(QDBusConnection::systemBus())};
}

} // namespace FirewallCheck
