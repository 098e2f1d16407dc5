#pragma once

#include "base/SystemLog.h"

#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QVersionNumber>
#include <functional>
#include <optional>

class QNetworkAccessManager;

// Looks for a newer version in a small JSON feed on the product site, over HTTPS with verified
// certificates: {"version": "1.2.0", "url": "https://...", "notes": "..."}. Checks by itself
// on a schedule from launch, and on request.
class UpdateChecker : public QObject {
    Q_OBJECT
public:
    struct Result {
        enum class Kind { upToDate, available, failed } kind = Kind::failed;
        QVersionNumber latest;
        QUrl download;
        QString notes;
        QString error;
    };

    struct Environment {
        QUrl feed;
        QString caFile;               // extra authorities to trust, besides the system's (PEM)
        QVersionNumber current;
        int firstCheckDelayMs = 60 * 1000;
        int intervalMs = 24 * 60 * 60 * 1000;
        // A scheduled check found a newer version: remind without interrupting.
        std::function<void(const Result&)> remind;
        // The user asked: show whatever came out.
        std::function<void(const Result&)> present;
    };

    UpdateChecker(Environment environment, QNetworkAccessManager* network, QObject* parent = nullptr);

    // Starts the background schedule.
    void start();
    // A check the user asked for; its result is presented whatever it is.
    void checkForUpdates();
    // One check; `done` gets the result.
    void check(std::function<void(const Result&)> done);

    static Result parseFeed(const QByteArray& body, const QVersionNumber& current);

private:
    Environment environment_;
    QNetworkAccessManager* network_;
    QTimer timer_;
};
