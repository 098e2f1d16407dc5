/*
 * Finds the process that listens on a TCP port in two steps joined by socket inodes. The kernel's
 * TCP tables give the inodes of the listening sockets, then the descriptor links of the processes
 * are searched for one of them. The first match ends the search and supplies the process id and
 * command name. No result means either that nobody listens or that the owner's descriptors could
 * not be read.
 */
#include "host/PortHolder.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <unistd.h>

namespace {

// The inodes of the sockets listening on `port`, from a /proc/net/tcp-style table.
void addListeningInodes(const QString& table, uint16_t port, QSet<QByteArray>* inodes) {
    QFile file(table);
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    file.readLine(); // the heading
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine().simplified().split(' ');
        // sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid timeout inode
        if (fields.size() < 10 || fields[3] != "0A") {
            continue; // not listening
        }
        const int colon = fields[1].lastIndexOf(':');
        bool ok = false;
        // The port is the hexadecimal part after the last colon: "0100007F:128B" is port 4747.
        // toUInt gives 0 for unreadable text, so ok must be tested too, or such a line would match
        // port 0. Inode 0 names no open socket.
        if (colon >= 0 && fields[1].mid(colon + 1).toUInt(&ok, 16) == port && ok && fields[9] != "0") {
            inodes->insert(fields[9]);
        }
    }
}

} // namespace

std::optional<PortHolder::Holder> PortHolder::find(uint16_t port) {
    QSet<QByteArray> inodes;
    // A listener that serves both IPv6 and IPv4 on one socket appears only in the tcp6 table, so
    // both tables are needed.
    addListeningInodes(QStringLiteral("/proc/net/tcp6"), port, &inodes);
    addListeningInodes(QStringLiteral("/proc/net/tcp"), port, &inodes);
    if (inodes.isEmpty()) {
        return std::nullopt;
    }
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : processes) {
        bool numeric = false;
        const pid_t pid = entry.toInt(&numeric);
        if (!numeric) {
            continue;
        }
        const QString fdFolder = QStringLiteral("/proc/%1/fd").arg(pid);
        // QDir::System is needed for sockets to be listed; QDir::Files alone leaves them out.
        const QStringList descriptors = QDir(fdFolder).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& fd : descriptors) {
            char target[64];
            const QByteArray path = (fdFolder + QLatin1Char('/') + fd).toLocal8Bit();
            const ssize_t length = ::readlink(path.constData(), target, sizeof(target) - 1);
            // "socket:[" and "]" already take 9 characters, so a shorter or equal length holds no
            // inode. This also catches the -1 of a failed readlink, before it is used as a size.
            if (length <= 9) {
                continue;
            }
            const QByteArray link(target, length);
            // "socket:[12345]"
            if (link.startsWith("socket:[") && link.endsWith(']') && inodes.contains(link.mid(8, link.size() - 9))) {
                QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
                QString name;
                if (comm.open(QIODevice::ReadOnly)) {
                    name = QString::fromLocal8Bit(comm.readAll()).trimmed();
                }
                // The name stays empty when the process ended meanwhile or its comm file cannot be
                // read; the process id is still returned.
                return Holder{pid, name};
            }
        }
    }
    return std::nullopt;
}
