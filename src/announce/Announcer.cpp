#include "announce/Announcer.h"
#include "host/LanAddress.h"

#include "config/ConnectionInfo.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSysInfo>

Announcer::Announcer(Environment environment, QNetworkAccessManager* network, QObject* parent)
    : QObject(parent), environment_(std::move(environment)), network_(network) {
    timer_.setInterval(environment_.intervalMs);
    connect(&timer_, &QTimer::timeout, this, &Announcer::announce);
}

Announcer::~Announcer() {
    timer_.stop();
    for (const QPointer<QNetworkReply>& reply : inFlight_) {
        // The pointer is null once a finished reply has been deleted by the event loop. Aborting
        // emits finished, which queues a deleteLater; deleting here at once does not depend on the
        // event loop running again.
        if (reply) {
            reply->abort();
            delete reply.data(); // its pending deleteLater goes with it
        }
    }
}

QUrl Announcer::announceURL() const {
    // Built on first use and kept, as the relay host does not change after construction. A host
    // that strict parsing rejects gives an invalid URL with an empty host, which the log shows as
    // "?".
    if (!announceURL_) {
        announceURL_ = QUrl(QStringLiteral("https://%1/v1/announce").arg(environment_.relayHost),
                            QUrl::StrictMode);
    }
    return *announceURL_;
}

void Announcer::start() {
    // The timer's first tick comes only after a full interval, hence the direct call.
    announce();
    timer_.start();
}

QString Announcer::systemComputerName() {
    // hostnamed keeps the pretty name in /etc/machine-info.
    QFile info(QStringLiteral("/etc/machine-info"));
    if (info.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : info.readAll().split('\n')) {
            if (line.startsWith("PRETTY_HOSTNAME=")) {
                // 16 is the length of "PRETTY_HOSTNAME=". A value is unquoted only when the same
                // quote stands at both ends: "Den PC" in double quotes gives Den PC. The size
                // check stops a lone quote from serving as its own partner.
                QByteArray value = line.mid(16).trimmed();
                if (value.size() >= 2 && (value.startsWith('"') || value.startsWith('\'')) &&
                    value.endsWith(value.front())) {
                    value = value.mid(1, value.size() - 2);
                }
                // An empty value does not end the search; if no line gives a name, the plain host
                // name is used.
                if (!value.isEmpty()) {
                    return QString::fromUtf8(value);
                }
            }
        }
    }
    return QSysInfo::machineHostName();
}

void Announcer::announce() {
    if (environment_.relayHost.isEmpty()) {
        return;
    }
    const std::optional<QString> address =
        environment_.lanAddress ? environment_.lanAddress() : LanAddress::localIPv4Address();
    if (!address) {
        return; // the next tick tries again
    }
    const QString id = environment_.bridgeID ? environment_.bridgeID() : QString();
    const QString url = ConnectionInfo::baseURLFor(address, environment_.port);
    QString name = environment_.computerName ? environment_.computerName() : systemComputerName();
    if (name.isEmpty()) {
        name = QStringLiteral("Linux computer");
    }
    const QUrl relay = announceURL();
    if (!loggedFirstAnnounce_) {
        loggedFirstAnnounce_ = true;
        environment_.log(QStringLiteral("announce id=%1 url=%2 relay=%3")
                             .arg(id, url, relay.host().isEmpty() ? QStringLiteral("?") : relay.host()));
    }
    QNetworkRequest request(relay);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(environment_.timeoutMs);
    if (!environment_.relayCAFile.isEmpty()) {
        // Trust the given authorities as well; verification itself stays on.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(QSslCertificate::fromPath(environment_.relayCAFile));
        request.setSslConfiguration(tls);
    }
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("id"), id},
                                                      {QStringLiteral("url"), url},
                                                      {QStringLiteral("name"), name}})
                                .toJson(QJsonDocument::Compact);
    QNetworkReply* reply = network_->post(request, body);
    // The answer is never read; the reply is only cleaned up. Connected by name: Qt's network
    // thread may drop the last reference to a connection's slot object, and the code of one made
    // by a member-function connect is compiled into this program, where ThreadSanitizer sees it
    // freed but not Qt's hand-over before it.
    connect(reply, SIGNAL(finished()), reply, SLOT(deleteLater()));
    std::erase_if(inFlight_, [](const QPointer<QNetworkReply>& earlier) { return earlier.isNull(); });
    inFlight_.emplace_back(reply);
}
