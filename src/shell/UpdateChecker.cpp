/*
 * Fetches a JSON feed, compares its version with the running one and hands the outcome to a
 * callback. The timer and checkForUpdates() both go through check(), which downloads the feed and
 * passes the body to parseFeed(); they differ in which Environment callback gets the result.
 * Nothing runs on a schedule until start() arms the timer.
 */
#include "shell/UpdateChecker.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>

UpdateChecker::UpdateChecker(Environment environment, QNetworkAccessManager* network, QObject* parent)
    : QObject(parent), environment_(std::move(environment)), network_(network) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] {
        check([this](const Result& result) {
            if (result.kind == Result::Kind::available && environment_.remind) {
                environment_.remind(result);
            }
        });
        // The timer is single-shot, so it is armed again here without waiting for the reply; a
        // failed check does not end the schedule.
        timer_.start(environment_.intervalMs);
    });
}

void UpdateChecker::start() { timer_.start(environment_.firstCheckDelayMs); }

void UpdateChecker::checkForUpdates() {
    check([this](const Result& result) {
        if (environment_.present) {
            environment_.present(result);
        }
    });
}

UpdateChecker::Result UpdateChecker::parseFeed(const QByteArray& body, const QVersionNumber& current) {
    Result result;
    // Malformed JSON gives an empty object, hence a null version, and the result keeps its default
    // kind, failed.
    const QJsonObject feed = QJsonDocument::fromJson(body).object();
    const QVersionNumber latest = QVersionNumber::fromString(feed.value(QStringLiteral("version")).toString());
    if (latest.isNull()) {
        result.error = UpdateChecker::tr("The update information could not be read.");
        return result;
    }
    result.latest = latest;
    result.download = QUrl(feed.value(QStringLiteral("url")).toString());
    result.notes = feed.value(QStringLiteral("notes")).toString();
    // Segments compare as numbers, so 1.10.0 is newer than 1.9.0; an equal or older feed version
    // counts as up to date.
    result.kind = latest > current ? Result::Kind::available : Result::Kind::upToDate;
    return result;
}

void UpdateChecker::check(std::function<void(const Result&)> done) {
    QNetworkRequest request(environment_.feed);
    request.setTransferTimeout(30000);
    if (!environment_.caFile.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(QSslCertificate::fromPath(environment_.caFile));
        request.setSslConfiguration(tls);
    }
    QNetworkReply* reply = network_->get(request);
    // With `this` as context, the callback is dropped if the checker is destroyed first.
    connect(reply, &QNetworkReply::finished, this, [this, reply, done = std::move(done)] {
        reply->deleteLater();
        Result result;
        if (reply->error() != QNetworkReply::NoError) {
            result.error = reply->errorString();
        } else {
            result = parseFeed(reply->readAll(), environment_.current);
        }
        done(result);
    });
}
