#pragma once

#include "activity/PlayCounts.h"

#include "activity/ActivityEvents.h"
#include "base/SystemLog.h"
#include "base/ThreadMailbox.h"
#include "config/ConnectionInfo.h"
#include "config/VividuConfig.h"
#include "convert/Transcoder.h"
#include "library/converted/ConvertedCache.h"
#include "library/snapshot/PublishedSnapshot.h"
#include "pairing/PairingEndpoint.h"
#include "server/http/FileWork.h"
#include "server/http/RequestParser.h"
#include "server/subsonic/RouteResult.h"

#include <QByteArray>
#include <QString>
#include <QThread>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <list>
#include <optional>
#include <unordered_set>

class Connection;
class CopyDelivery;
class MediaStreamer;
class Router;
class QObject;
class QSocketNotifier;

// The bridge's HTTP/1.1 server: one request per connection, all of it on one server thread. It
// wires the wings below it: the connections and file work of http/, the songs' and covers' bytes
// of media/, and the router over the Subsonic API of subsonic/.
class VividuServer {
public:
    struct Options {
        uint16_t port = ConnectionInfo::bridgePort; // 0 picks a free port (tests)
        // A client has this long to send its whole request; then it is closed without an answer,
        // so that connections that never finish a request cannot use up the descriptors.
        int requestTimeoutMs = 30000;
        // Connections open at once; at the cap, the oldest connection that has not sent a whole
        // request, of the address that holds the most such, makes room for the new one.
        int maxConnections = 4096;
        // The threads that open and read songs' files and find covers, so that a disk that hangs
        // holds only its own transfers; and how long a song's file may give no byte before its
        // transfer ends.
        FileWork::Options fileWork = {};
        int transferStallMs = 30000;
    };

    // Everything the server answers from and reports to.
    struct Collaborators {
        VividuConfig config;
        std::shared_ptr<PublishedSnapshot> index;
        std::shared_ptr<PairingEndpoint> pairService; // the server holds the only reference
        std::shared_ptr<ActivityEvents> activity;
        LogSink log; // lines about transfers that stopped for their file's sake; none: not logged
        std::shared_ptr<PlayCounts> plays = nullptr; // where the apps' scrobbles are kept; none: not kept
        // Where the copies a client asks for at a lower bit rate or in another format are made;
        // none: every client gets the file as it is.
        std::optional<ConvertedCache> copies = std::nullopt;
        Transcoder::Options transcoding = {};
    };

    VividuServer(Collaborators collaborators, Options options);
    ~VividuServer();
    VividuServer(const VividuServer&) = delete;
    VividuServer& operator=(const VividuServer&) = delete;

    // Binds and listens on every local address. Returns the reason on failure.
    std::optional<QString> start();
    // The port actually listened on, once started.
    uint16_t port() const { return port_; }
    // After a failed start: whether another socket holds the port (it may be free later).
    bool portInUse() const { return listenError_ == EADDRINUSE; }
    // From now on, requests are checked against `password` (the keyring was unlocked).
    void setPassword(const QString& password);

private:

    void accept();
    // At the cap: the oldest idle connection of the address with the most idle ones is closed.
    // False when no connection is idle (every one is being answered).
    bool makeRoom();
    // Reads until the buffer frames a whole request (or cannot), then answers it.
    void receiveRequest(Connection* connection, QByteArray buffer, qsizetype resumeFrom);
    void handleRequest(Connection* connection, const QString& head, const QByteArray& body);
    // Writes what the router decided: a reply, one made after file work, or a track's bytes
    // through the streamer (a copy of it through the copies' delivery).
    void write(Connection* connection, RouteResult result);

    std::optional<ConvertedCache> copies_;
    Transcoder::Options transcoding_;
    LogSink transcodeLog_;
    std::unique_ptr<CopyDelivery> copyDelivery_; // made and ended on the server thread
    std::unique_ptr<FileWork> fileWork_; // completions posted to serverThread_
    std::unique_ptr<MediaStreamer> streamer_;
    std::unique_ptr<Router> router_;
    Options options_;
    int listenFd_ = -1;
    uint16_t port_ = 0;
    int listenError_ = 0; // errno of a failed start
    QThread thread_;
    QObject* context_ = nullptr; // lives on thread_; parent of every connection
    std::unique_ptr<ThreadMailbox> serverThread_; // work for thread_, once started
    QSocketNotifier* acceptNotifier_ = nullptr;
    // Server thread only: the connections open, and of them those that have not sent a whole
    // request yet, in the order they came.
    std::unordered_set<Connection*> open_;
    std::list<Connection*> idle_;
};
