#pragma once

#include "config/VividuConfig.h"
#include "base/Clock.h"
#include "base/SystemLog.h"
#include "base/ThreadMailbox.h"
#include "pairing/ApprovalPrompt.h"

#include <cstdint>
#include <memory>
#include "pairing/PairingEndpoint.h"

#include <QDateTime>
#include <QHash>
#include <functional>
#include <memory>
#include <mutex>
#include <variant>

// The registry of pairing requests: limits and expiry, the user's approval on the main thread,
// and the encrypted reply handed out exactly once.
class PairService : public PairingEndpoint, public std::enable_shared_from_this<PairService> {
public:
    struct Pending {
        QString name;
        QString code;
        QDateTime created;
        bool asked = false; // put to the user already
        QString arrivedOn;  // the local address the request reached this computer at
    };
    struct Approved {
        QByteArray response;
    };
    // A refusal: by the user (kept, so the watch can read it, until 300 s after the watch's last
    // request, as a pending one), or by the bridge itself (no password to give, no address the
    // watch could reach: gone once the watch has read it, or after 300 s).
    struct Denied {
        QDateTime lastRequest;
        bool byBridge = false;
    };
    using State = std::variant<Pending, Approved, Denied>;

    static constexpr int pendingLifetimeSeconds = 300;
    static constexpr int registryLimit = 5;
    static constexpr int nameLimit = 48;

    struct Environment {
        Clock now = systemNow;
        // The bridge's URL for a reply to a request that arrived on the given local address;
        // nothing when the watch could not be told any address it can reach.
        std::function<std::optional<QString>(const QString& arrivedOn)> baseURL;
        std::shared_ptr<ApprovalPrompt> prompt;    // none: nobody can be asked
        LogSink log = SystemLog::sink();
    };

    PairService(VividuConfig config, Environment environment);

    // Called on the main thread after an approval was stored.
    std::function<void(const QString& watchName)> onApproved;

    RequestReply requestPairing(const QString& name, const QString& pub, const QString& code,
                                const QString& arrivedOn = QString()) override;
    StatusReply pairingStatus(const QString& pub) override;

    // Any thread: the credentials handed out from now on.
    void setConfig(VividuConfig config);

    // Main thread: asks the user about the pending request of `pub`.
    void presentApproval(const QString& name, const QString& pub);
    // Main thread: when the request the open question is about has expired, takes the question
    // away and says so in the log. Runs by itself when the request's time is up.
    void checkAskedExpiry();

private:
    void prune(const QDateTime& now);
    void answered(const QString& pub, bool allowed);
    // Main thread: asks about the oldest request that was never put to the user, if any.
    void presentNextUnasked();
    // Main thread: a look at the asked request when its time is up.
    void armExpiryCheck();

    std::mutex lock_;
    QHash<QString, State> requests_;
    bool alertShowing_ = false; // main thread only
    QString askedPub_;          // main thread: the request the open question is about
    uint64_t askGeneration_ = 0; // main thread: counts questions; a check of an older one is dropped
    VividuConfig config_;
    Environment environment_;
    ThreadMailbox mainThread_; // made on the main thread, with the service
};
