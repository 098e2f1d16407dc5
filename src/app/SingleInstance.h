#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <sys/types.h>

class QLocalServer;

// One bridge per user and settings folder. The first to start binds a local socket in the abstract
// namespace, named after the user and the settings folder: however it was started (a desktop
// session, su, sudo -u, cron, ssh without a runtime folder), a later start with the same settings
// finds the name taken and asks the running bridge, through the socket, to show itself or say its
// port. The kernel lets go of the name when its process ends, however it ends, so a crashed bridge
// never blocks the next start. An abstract socket has no file permissions: both sides check that
// the other is this user's process, and a client that says nothing is let go after a few seconds.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // "orvella-vividu-UID-" and a digest of the settings folder's path.
    static QString defaultName();

    // Takes the name; false when another bridge holds it, or it cannot be had (`error` says so
    // then, and the name is not needed to run).
    bool acquire();
    QString error() const { return error_; }
    // The process holding the name, as the kernel tells of the socket's peer; 0 when unknown.
    pid_t runningPid() const;

    // The running bridge, once it holds the name: answers later starts. `show` brings a window
    // forward and says whether it could (a headless bridge has none), given the activation token
    // the later start was launched with (empty: none); `port` is the port it serves.
    void listen(std::function<bool(const QByteArray& activationToken)> show, std::function<int()> port = nullptr);
    // A later start: asks the running bridge to show itself, handing on `activationToken` (the one a
    // launcher gave this start, which lets the running one take the focus); true when it did within
    // `timeoutMs`.
    bool showRunning(int timeoutMs, const QByteArray& activationToken = {}) const;
    // The token a launcher passed this process to hand focus on: XDG_ACTIVATION_TOKEN (Wayland) or
    // DESKTOP_STARTUP_ID (X11); empty when none, or when it is not a plain token.
    static QByteArray launchActivationToken();
    // A later start: the port the running bridge serves, when it says within `timeoutMs`.
    std::optional<int> runningPort(int timeoutMs) const;

    // How long a client may stay without a whole request.
    void setIdleTimeout(int milliseconds) { idleMs_ = milliseconds; }

private:
    std::optional<QByteArray> ask(const QByteArray& request, int timeoutMs) const;
    void answer();

    QString name_;
    QString error_;
    QLocalServer* server_ = nullptr;
    std::function<bool(const QByteArray&)> show_;
    std::function<int()> port_;
    int idleMs_ = 3000;
};
