#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// What the server needs from the pairing service for its two pairing paths. Both calls run on the
// server thread, return at once and never fail.
class PairingEndpoint {
public:
    struct RequestReply {
        int status = 0;
        QJsonObject body; // string members only
    };
    struct StatusReply {
        int status = 0;
        QByteArray body; // JSON
    };

    virtual ~PairingEndpoint() = default;
    // `arrivedOn`: the local address the request reached this computer at.
    virtual RequestReply requestPairing(const QString& name, const QString& pub, const QString& code,
                                        const QString& arrivedOn = QString()) = 0;
    virtual StatusReply pairingStatus(const QString& pub) = 0;
};
