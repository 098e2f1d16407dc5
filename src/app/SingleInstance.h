#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <sys/types.h>

class QLocalServer;

// One bridge per user. The first to start holds a lock (flock) in a folder of the user's runtime
// folder and listens on a local socket beside it; a later start finds the lock taken and asks the
// running bridge, through the socket, to show itself. The kernel lets go of the lock when its
// process ends, however it ends, so a crashed bridge never blocks the next start.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `folder` holds the lock and the socket; made (0700) if missing.
    explicit SingleInstance(QString folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // $XDG_RUNTIME_DIR/orvella-vividu; without a runtime folder, /tmp/orvella-vividu-UID.
    static QString defaultFolder();

    // Takes the lock; false when another bridge holds it, or the folder is unsafe to use (`error`
    // says so then, and the lock is not needed to run).
    bool acquire();
    QString error() const { return error_; }
    // The process holding the lock, as it wrote it there; 0 when unknown.
    pid_t runningPid() const;

    // The running bridge, once it holds the lock: answers later starts. `show` brings a window
    // forward and says whether it could (a headless bridge has none).
    void listen(std::function<bool()> show);
    // A later start: asks the running bridge to show itself; true when it did within `timeoutMs`.
    bool showRunning(int timeoutMs) const;

private:
    QString folder_;
    QString error_;
    int lockFd_ = -1;
    QLocalServer* server_ = nullptr;
};
