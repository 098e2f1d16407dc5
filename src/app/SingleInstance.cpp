#include "app/SingleInstance.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char showRequest[] = "show\n";
const char shownReply[] = "shown\n";
const char windowlessReply[] = "windowless\n";

// The folder must be this user's alone: another user could otherwise hold the lock or answer in
// the bridge's name.
QString makePrivateFolder(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        return QStringLiteral("cannot make %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    }
    struct stat facts {};
    if (::lstat(path.constData(), &facts) != 0 || !S_ISDIR(facts.st_mode) || facts.st_uid != ::getuid() ||
        (facts.st_mode & 077) != 0) {
        return QStringLiteral("%1 is not a folder of this user's alone").arg(folder);
    }
    return QString();
}

} // namespace

SingleInstance::SingleInstance(QString folder, QObject* parent) : QObject(parent), folder_(std::move(folder)) {}

SingleInstance::~SingleInstance() {
    if (server_) {
        server_->close(); // removes the socket
    }
    if (lockFd_ >= 0) {
        ::close(lockFd_);
    }
}

QString SingleInstance::defaultFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        return QFile::decodeName(runtime) + QStringLiteral("/orvella-vividu");
    }
    return QStringLiteral("/tmp/orvella-vividu-%1").arg(::getuid());
}

bool SingleInstance::acquire() {
    error_ = makePrivateFolder(folder_);
    if (!error_.isEmpty()) {
        return false;
    }
    const QByteArray path = QFile::encodeName(folder_ + QStringLiteral("/lock"));
    lockFd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd_ < 0) {
        error_ = QStringLiteral("cannot open %1: %2").arg(QFile::decodeName(path), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        ::close(lockFd_);
        lockFd_ = -1;
        return false; // held by the running bridge
    }
    const QByteArray pid = QByteArray::number(::getpid()) + '\n';
    if (::ftruncate(lockFd_, 0) != 0 || ::pwrite(lockFd_, pid.constData(), pid.size(), 0) != pid.size()) {
        // The lock holds all the same; only the process id shown to a later start is missing.
    }
    return true;
}

pid_t SingleInstance::runningPid() const {
    // The running bridge writes its id just after taking the lock: a start in between waits a moment.
    const QDeadlineTimer deadline(1000);
    for (;;) {
        QFile file(folder_ + QStringLiteral("/lock"));
        if (file.open(QIODevice::ReadOnly)) {
            bool ok = false;
            const pid_t pid = file.readAll().trimmed().toInt(&ok);
            if (ok && pid > 0) {
                return pid;
            }
        }
        if (deadline.hasExpired()) {
            return 0;
        }
        QThread::msleep(20);
    }
}

void SingleInstance::listen(std::function<bool()> show) {
    if (lockFd_ < 0) {
        return; // without the lock (an unsafe folder), nothing is answered in the bridge's name
    }
    const QString name = folder_ + QStringLiteral("/socket");
    QLocalServer::removeServer(name); // a socket left by a bridge that ended: the lock is ours now
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name)) {
        return; // later starts then say that the bridge runs, without showing it
    }
    connect(server_, &QLocalServer::newConnection, this, [this, show = std::move(show)] {
        while (QLocalSocket* client = server_->nextPendingConnection()) {
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            connect(client, &QLocalSocket::readyRead, client, [client, show] {
                if (!client->canReadLine()) {
                    if (client->bytesAvailable() > 64) {
                        client->abort();
                    }
                    return;
                }
                if (client->readLine() == showRequest) {
                    client->write(show() ? shownReply : windowlessReply);
                    client->flush();
                }
                client->disconnectFromServer();
            });
        }
    });
}

bool SingleInstance::showRunning(int timeoutMs) const {
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(folder_ + QStringLiteral("/socket"));
    if (!socket.waitForConnected(int(deadline.remainingTime()))) {
        return false;
    }
    socket.write(showRequest);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime()))) {
        return false;
    }
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(int(std::max<qint64>(0, deadline.remainingTime())))) {
            return false;
        }
    }
    return socket.readLine() == shownReply;
}
