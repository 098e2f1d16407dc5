#include "app/SingleInstance.h"

#include "base/SettingsStore.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const char showRequest[] = "show\n";
const char portRequest[] = "port\n";
const char shownReply[] = "shown\n";
const char windowlessReply[] = "windowless\n";

// The process at the other end of a local socket, as the kernel saw it connect.
std::optional<ucred> peerOf(qintptr descriptor) {
    ucred peer{};
    socklen_t length = sizeof(peer);
    if (descriptor < 0 || ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) {
        return std::nullopt;
    }
    return peer;
}

bool isOurs(const std::optional<ucred>& peer) { return peer && peer->uid == ::getuid(); }

// A launcher's activation token as it may pass through the socket: a line of printable ASCII,
// no longer than any launcher makes one.
bool plainToken(const QByteArray& token) {
    if (token.size() > 512) {
        return false;
    }
    for (const char c : token) {
        if (c <= ' ' || c > '~') {
            return false;
        }
    }
    return true;
}

} // namespace

SingleInstance::SingleInstance(QString name, QObject* parent) : QObject(parent), name_(std::move(name)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultName() {
    // The settings are what two bridges must not share: the same folder is the same bridge,
    // whatever runtime folder or session each was started from.
    const QFileInfo settings(SettingsStore::defaultPath());
    const QString folder = QFileInfo(settings.absolutePath()).canonicalFilePath();
    const QByteArray where = QFile::encodeName(folder.isEmpty() ? QDir::cleanPath(settings.absolutePath()) : folder);
    return QStringLiteral("orvella-vividu-%1-%2")
        .arg(::getuid())
        .arg(QString::fromLatin1(QCryptographicHash::hash(where, QCryptographicHash::Sha256).toHex().left(16)));
}

bool SingleInstance::acquire() {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    if (server_->listen(name_)) {
        connect(server_, &QLocalServer::newConnection, this, &SingleInstance::answer);
        return true;
    }
    const bool taken = server_->serverError() == QAbstractSocket::AddressInUseError;
    const QString why = server_->errorString();
    delete server_;
    server_ = nullptr;
    if (!taken) {
        error_ = why;
        return false;
    }
    // Taken: by this user's bridge, or by something else that holds the name (another user's
    // process, a socket bound and never listened on, one that lets nobody in). Only a peer whose
    // credentials are this user's is a running bridge; anything else must not keep this one from
    // starting.
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(name_);
    if (!socket.waitForConnected(1000)) {
        error_ = QStringLiteral("%1 is held by a socket that lets no one in (%2)").arg(name_, socket.errorString());
    } else if (const std::optional<ucred> peer = peerOf(socket.socketDescriptor()); !isOurs(peer)) {
        error_ = peer ? QStringLiteral("another user's process (uid %1, process %2) holds %3")
                            .arg(peer->uid)
                            .arg(peer->pid)
                            .arg(name_)
                      : QStringLiteral("a process whose owner cannot be told holds %1").arg(name_);
    }
    return false;
}

pid_t SingleInstance::runningPid() const {
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(name_);
    if (!socket.waitForConnected(1000)) {
        return 0;
    }
    const std::optional<ucred> peer = peerOf(socket.socketDescriptor());
    return isOurs(peer) ? peer->pid : 0;
}

void SingleInstance::listen(std::function<bool(const QByteArray&)> show, std::function<int()> port) {
    show_ = std::move(show);
    port_ = std::move(port);
    answer(); // any start that asked before the bridge was ready to answer
}

void SingleInstance::answer() {
    if (!server_ || !show_) {
        return;
    }
    while (QLocalSocket* client = server_->nextPendingConnection()) {
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        if (!isOurs(peerOf(client->socketDescriptor()))) {
            client->abort(); // nothing is answered to another user
            continue;
        }
        // A client that says nothing is let go: no idle guest keeps a descriptor for good.
        QTimer::singleShot(idleMs_, client, [client] { client->abort(); });
        connect(client, &QLocalSocket::readyRead, client, [this, client] {
            if (!client->canReadLine()) {
                if (client->bytesAvailable() > 64) {
                    client->abort();
                }
                return;
            }
            const QByteArray request = client->readLine();
            if (request == showRequest || (request.startsWith("show ") && request.endsWith('\n'))) {
                const QByteArray token = request == showRequest ? QByteArray() : request.mid(5).chopped(1);
                client->write(show_(plainToken(token) ? token : QByteArray()) ? shownReply : windowlessReply);
            } else if (request == portRequest && port_) {
                client->write("port " + QByteArray::number(port_()) + '\n');
            }
            client->flush();
            client->disconnectFromServer();
        });
    }
}

std::optional<QByteArray> SingleInstance::ask(const QByteArray& request, int timeoutMs) const {
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(name_);
    if (!socket.waitForConnected(int(deadline.remainingTime())) || !isOurs(peerOf(socket.socketDescriptor()))) {
        return std::nullopt;
    }
    socket.write(request);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime()))) {
        return std::nullopt;
    }
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(int(std::max<qint64>(0, deadline.remainingTime())))) {
            return std::nullopt;
        }
    }
    return socket.readLine();
}

bool SingleInstance::showRunning(int timeoutMs, const QByteArray& activationToken) const {
    const QByteArray request = plainToken(activationToken) && !activationToken.isEmpty()
                                   ? "show " + activationToken + '\n'
                                   : QByteArray(showRequest);
    return ask(request, timeoutMs) == QByteArray(shownReply);
}

QByteArray SingleInstance::launchActivationToken() {
    for (const char* variable : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
        const QByteArray token = qgetenv(variable);
        if (!token.isEmpty() && plainToken(token)) {
            return token;
        }
    }
    return {};
}

std::optional<int> SingleInstance::runningPort(int timeoutMs) const {
    const std::optional<QByteArray> reply = ask(portRequest, timeoutMs);
    if (!reply || !reply->startsWith("port ")) {
        return std::nullopt;
    }
    bool ok = false;
    const int port = reply->mid(5).trimmed().toInt(&ok);
    return ok && port > 0 && port < 65536 ? std::optional(port) : std::nullopt;
}
