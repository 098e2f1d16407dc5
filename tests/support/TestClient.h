#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>

// A blocking loopback client for tests: connect, send raw bytes, read what comes back.
class TestClient {
public:
    // `receiveBuffer`: the socket's receive buffer in bytes, set before it connects (0: the kernel's).
    // `from`: the loopback address it connects from (127.0.0.1 unless given).
    explicit TestClient(uint16_t port, int receiveBuffer = 0, const char* from = nullptr);
    ~TestClient();
    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;

    bool connected() const { return fd_ >= 0; }
    bool send(const QByteArray& bytes);
    void shutdownWrite();
    void close();
    // Closes with a reset (SO_LINGER 0), as a client that vanishes mid-song looks to the server.
    void reset();

    // Reads until the server closes; nothing if it stays open for `timeoutMs`.
    std::optional<QByteArray> readToEnd(int timeoutMs = 5000);
    // Reads exactly `count` bytes, or fewer if the server closes or `timeoutMs` passes.
    QByteArray readExactly(int64_t count, int timeoutMs = 5000);
    // True when the server closed the connection (or reset it) within `timeoutMs`.
    bool closedByServer(int timeoutMs = 5000);

    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

// One whole request/response exchange on a new connection.
QByteArray exchange(uint16_t port, const QByteArray& request);

// Parts of an HTTP response.
struct HttpResponse {
    QByteArray statusLine;
    QByteArray head;
    QByteArray body;
};
HttpResponse splitResponse(const QByteArray& raw);
