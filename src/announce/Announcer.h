#pragma once

#include "base/SystemLog.h"
#include "config/ConnectionInfo.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <optional>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

// Tells the relay, every minute, this bridge's identifier, its URL on the LAN and the computer's
// name, over HTTPS. Fire and forget: the answer is never read. Main thread only.
class Announcer : public QObject {
    Q_OBJECT
public:
    struct Environment {
        QString relayHost; // host or host:port; empty: announce nowhere
        // Extra certificate authorities to trust for the relay (PEM), besides the system's.
        QString relayCAFile;
        std::function<std::optional<QString>()> lanAddress;
        std::function<QString()> bridgeID;
        std::function<QString()> computerName;
        uint16_t port = ConnectionInfo::bridgePort;
        int intervalMs = 60000;
        // A relay that does not answer within this is given up on, so that requests never pile up.
        int timeoutMs = 60000;
        LogSink log = SystemLog::sink();
    };

    Announcer(Environment environment, QNetworkAccessManager* network, QObject* parent = nullptr);
    // Aborts the announcements still in flight: destroy it before the network access manager.
    ~Announcer() override;

    // Announces at once, then on every tick.
    void start();
    // Sends one announcement if the LAN address is known.
    void announce();

    QUrl announceURL() const;
    bool loggedFirstAnnounce() const { return loggedFirstAnnounce_; }

    // The name this computer goes by: the pretty host name the system keeps, else the host name.
    static QString systemComputerName();

private:
    Environment environment_;
    QNetworkAccessManager* network_;
    std::vector<QPointer<QNetworkReply>> inFlight_;
    QTimer timer_;
    bool loggedFirstAnnounce_ = false;
    mutable std::optional<QUrl> announceURL_;
};
