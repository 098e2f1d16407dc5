#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>

// What the peer of a TCP socket has acknowledged of what was written to it, and the wait at the
// end of a transfer until it has acknowledged everything: a song counts as sent when the watch has
// it, not when its last byte was handed to the kernel (a socket's buffers hold seconds of a slow
// Wi-Fi link). Main thread of its connection only.
class AcknowledgementWait : public QObject {
    Q_OBJECT
public:
    // Bytes written to `socket` that the peer has not acknowledged yet (SIOCOUTQ; 0 where the
    // kernel does not tell).
    static int64_t unacknowledged(int socket);
    // The connection was reset or failed: what is not acknowledged never will be.
    static bool broken(int socket);

    // `progress` is told the unacknowledged bytes whenever they fall; `done` once, with true when
    // the peer has acknowledged everything, false when the connection broke or nothing more was
    // acknowledged for `stallMilliseconds`; then it deletes itself.
    AcknowledgementWait(int socket, int stallMilliseconds, std::function<void(int64_t)> progress,
                        std::function<void(bool)> done, QObject* parent = nullptr);

    void start();

private:
    void check();

    int socket_;
    int stallMs_;
    std::function<void(int64_t)> progress_;
    std::function<void(bool)> done_;
    QTimer poll_;
    QElapsedTimer sinceProgress_;
    int64_t last_ = -1;
};
