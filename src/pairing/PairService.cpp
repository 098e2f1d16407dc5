/*
 * Takes a watch's pairing request from registration through the user's answer to a reply handed
 * out once. `requestPairing` checks and stores it, then posts to the main thread, where
 * `presentApproval` opens one question at a time. The answer or the expiry timer settles the entry
 * and moves on to the next unasked request, while `pairingStatus` reads the outcome. The registry
 * and the config are shared between threads under `lock_`, which is not recursive, so methods that
 * take it are called only after it is released; the question's own state stays on the main thread.
 */
#include "pairing/PairService.h"

#include <QCoreApplication>

#include <QTimer>
#include <algorithm>

#include "pairing/Base64Url.h"
#include "pairing/PairReply.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace {

// Eight characters, with I, O, 0 and 1 excluded: `ABCD2345` matches, `ABCD1234` fails on the 1 and
// `abcd2345` on its case.
const QRegularExpression& codePattern() {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-HJ-NP-Z2-9]{8}")));
    return pattern;
}

// The first `limit` user-perceived characters of `text`.
QString firstCharacters(const QString& text, int limit) {
    // Counts grapheme clusters rather than UTF-16 units, so that the cut never splits an emoji or
    // a letter from its combining accent.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (count < limit && finder.toNextBoundary() >= 0) {
        ++count;
    }
    // A count below the limit means the text ran out first and is returned whole; otherwise the
    // finder stands just after the last character to keep.
    return count < limit ? text : text.left(finder.position());
}

// The name without control characters (C0, DEL, C1) and bidirectional overrides and isolates,
// which could disguise or reorder what the person is asked about.
QString withoutControls(const QString& text) {
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        // Each character dropped here fits in one UTF-16 unit, so a test unit by unit is enough
        // and surrogate pairs pass through intact.
        const char16_t u = c.unicode();
        const bool control = u < 0x20 || (u >= 0x7f && u <= 0x9f);
        const bool bidi = (u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069);
        if (!control && !bidi) {
            clean += c;
        }
    }
    return clean;
}

QJsonObject pendingBody() { return {{QStringLiteral("status"), QStringLiteral("pending")}}; }
QJsonObject errorBody(const QString& error) { return {{QStringLiteral("error"), error}}; }

} // namespace

PairService::PairService(VividuConfig config, Environment environment)
    : config_(std::move(config)), environment_(std::move(environment)) {}

void PairService::setConfig(VividuConfig config) {
    std::lock_guard guard(lock_);
    config_ = std::move(config);
}

// The caller holds `lock_`. Approved entries are not touched: they stay until `pairingStatus`
// delivers them. The limit itself counts as expired, so a request made at 12:00:00 is gone at
// 12:05:00.
void PairService::prune(const QDateTime& now) {
    const QDateTime limit = now.addSecs(-pendingLifetimeSeconds);
    for (auto it = requests_.begin(); it != requests_.end();) {
        const auto* pending = std::get_if<Pending>(&it.value());
        const auto* denied = std::get_if<Denied>(&it.value());
        if ((pending && pending->created <= limit) || (denied && denied->lastRequest <= limit)) {
            it = requests_.erase(it);
        } else {
            ++it;
        }
    }
}

PairingEndpoint::RequestReply PairService::requestPairing(const QString& name, const QString& pub,
                                                          const QString& code, const QString& arrivedOn) {
    // The decoded key is only checked here. The registry uses the text as sent, so a status query
    // has to bring the same text to find its request.
    const std::optional<QByteArray> key = decodeBase64URL(pub);
    if (!key || key->size() != 32 || !codePattern().match(code).hasMatch()) {
        return {400, errorBody(QStringLiteral("bad fields"))};
    }
    // Controls are removed first so that they do not use up the 48 characters; trimming comes last
    // because removing and cutting can leave spaces at the ends.
    const QString displayName = firstCharacters(withoutControls(name), nameLimit).trimmed();

    bool ask = false;
    {
        std::lock_guard guard(lock_);
        const QDateTime now = environment_.now();
        prune(now);
        const auto existing = requests_.constFind(pub);
        // The sealed reply is waiting to be fetched, so a repeat must neither overwrite it nor
        // raise another question.
        if (existing != requests_.constEnd() && std::holds_alternative<Approved>(*existing)) {
            return {200, pendingBody()};
        }
        // Only a new key can be turned away: with five entries a sixth key gets 429, while a known
        // key goes on, as it takes no extra place.
        if (requests_.size() >= registryLimit && existing == requests_.constEnd()) {
            return {429, errorBody(QStringLiteral("too many pending requests"))};
        }
        if (config_.password.isEmpty()) {
            // Nobody is asked about a watch that could not be given a password: it is refused.
            requests_.insert(pub, Denied{now, true});
            environment_.log(QStringLiteral("OrvellaVividu: a watch (\u201C%1\u201D) asked to pair, but there is no "
                                            "password to give it: refused")
                                 .arg(displayName));
            return {202, pendingBody()};
        }
        if (existing != requests_.constEnd() && std::holds_alternative<Pending>(*existing)) {
            // A repeat keeps its place, and the first request's name and code stand until it is
            // answered or expires: the user approves what the question shows, and someone who saw
            // the key on the network cannot swap the code the reply is sealed with.
            return {202, pendingBody()};
        }
        // Reached by a new key and by one that was denied before: asking again after a refusal
        // starts a fresh 300 s and a new question.
        ask = true;
        requests_.insert(pub, Pending{displayName, code, now, false, arrivedOn});
    }
    if (ask) {
        std::weak_ptr<PairService> weak = weak_from_this();
        mainThread_.post([weak, displayName, pub] {
            if (auto service = weak.lock()) {
                service->presentApproval(displayName, pub);
            }
        });
    }
    return {202, pendingBody()};
}

PairingEndpoint::StatusReply PairService::pairingStatus(const QString& pub) {
    std::lock_guard guard(lock_);
    // Pruned before the lookup, so an expired request reads as unknown even if no other call has
    // removed it yet.
    prune(environment_.now());
    const auto found = requests_.find(pub);
    if (found == requests_.end()) {
        return {404, QByteArrayLiteral("{\"error\":\"unknown\"}")};
    }
    if (const auto* approved = std::get_if<Approved>(&found.value())) {
        // Copied out first, because erasing the entry destroys what `approved` points to.
        QByteArray response = approved->response;
        requests_.erase(found); // delivered once
        return {200, response};
    }
    if (const auto* denied = std::get_if<Denied>(&found.value())) {
        if (denied->byBridge) {
            requests_.erase(found); // read: nothing to keep it for
        }
        return {200, QByteArrayLiteral("{\"status\":\"denied\"}")};
    }
    return {200, QByteArrayLiteral("{\"status\":\"pending\"}")};
}

void PairService::presentApproval(const QString& name, const QString& pub) {
    // The request's `asked` flag stays false, which is how `presentNextUnasked` finds it when the
    // open question closes.
    if (alertShowing_) {
        return; // one question at a time; this request stays pending until asked again
    }
    if (!environment_.prompt) {
        environment_.log(QStringLiteral(
            "OrvellaVividu: a watch asked to pair, but nobody can be asked to approve it here; connect "
            "it by hand instead: run \u201Corvella-vividu --qr\u201D or \u201Corvella-vividu --connection\u201D "
            "in a terminal"));
        return;
    }
    {
        // Looked up again because the registry may have changed between the post and this call.
        // The scope ends before `armExpiryCheck`, which takes the lock itself.
        std::lock_guard guard(lock_);
        const auto found = requests_.find(pub);
        if (found == requests_.end() || !std::holds_alternative<Pending>(found.value())) {
            return; // answered, expired or replaced meanwhile
        }
        std::get<Pending>(found.value()).asked = true;
    }
    // Set before the timer is armed: `armExpiryCheck` reads the key to find the deadline and
    // captures the generation.
    alertShowing_ = true;
    askedPub_ = pub;
    ++askGeneration_;
    armExpiryCheck();
    std::weak_ptr<PairService> weak = weak_from_this();
    environment_.prompt->ask(ApprovalPrompt::messageFor(name), ApprovalPrompt::informativeText(),
                             ApprovalPrompt::buttons(), [weak, pub](bool allowed) {
                                 if (auto service = weak.lock()) {
                                     service->answered(pub, allowed);
                                 }
                             });
}

void PairService::armExpiryCheck() {
    // Used when the request is no longer pending, so that the check soon notices that the question
    // has lost its request.
    qint64 remaining = 1000;
    {
        std::lock_guard guard(lock_);
        const auto found = requests_.find(askedPub_);
        if (found != requests_.end()) {
            if (const auto* pending = std::get_if<Pending>(&found.value())) {
                remaining = environment_.now().msecsTo(pending->created.addSecs(pendingLifetimeSeconds));
            }
        }
    }
    // A timer of the main thread's event loop that holds nothing of the service: the service may
    // be gone, or on another question, when it fires.
    std::weak_ptr<PairService> weak = weak_from_this();
    // The extra 50 ms puts the check just past the deadline. A request made 100 s ago has 200000
    // ms left and is checked after 200050 ms; an overdue one is checked after 50 ms at the least.
    QTimer::singleShot(static_cast<int>(std::clamp<qint64>(remaining + 50, 50, 1000 * pendingLifetimeSeconds)),
                       [weak, generation = askGeneration_] {
                           // Closing a question raises the generation, so a timer left over from
                           // an earlier one finds another number and does nothing.
                           if (auto service = weak.lock(); service && service->askGeneration_ == generation) {
                               service->checkAskedExpiry();
                           }
                       });
}

void PairService::checkAskedExpiry() {
    if (!alertShowing_ || askedPub_.isEmpty()) {
        return;
    }
    QString name;
    bool expired = false;
    {
        std::lock_guard guard(lock_);
        const auto found = requests_.find(askedPub_);
        const auto* pending = found != requests_.end() ? std::get_if<Pending>(&found.value()) : nullptr;
        if (pending && pending->created <= environment_.now().addSecs(-pendingLifetimeSeconds)) {
            // Taken before the erase, which ends the life of what `pending` points to.
            name = pending->name;
            requests_.erase(found);
            expired = true;
        } else if (!pending) {
            expired = true; // replaced meanwhile by a newer request of the same watch
        }
    }
    if (!expired) {
        armExpiryCheck(); // not yet: look again when it is due
        return;
    }
    environment_.log(QStringLiteral("OrvellaVividu: the pairing request from \u201C%1\u201D expired while its "
                                    "question was open; the question was closed, and the watch can ask again")
                         .arg(name.isEmpty() ? QStringLiteral("Apple Watch") : name));
    askedPub_.clear();
    ++askGeneration_;
    alertShowing_ = false;
    if (environment_.prompt) {
        environment_.prompt->withdraw(QCoreApplication::translate(
            "PairService", "The pairing request expired before it was answered; the watch can ask again."));
    }
    presentNextUnasked();
}

void PairService::answered(const QString& pub, bool allowed) {
    ++askGeneration_; // the question is closed: its expiry check has nothing to do
    askedPub_.clear();
    bool approved = false;
    QString approvedName;
    {
        std::lock_guard guard(lock_);
        const auto found = requests_.find(pub);
        // The request may have expired or changed while the question was up.
        if (found != requests_.end() && std::holds_alternative<Pending>(found.value())) {
            const Pending pending = std::get<Pending>(found.value());
            // Called with `lock_` held, so the function must not call back into methods of this
            // service that take it. An unset function counts as having no address.
            const std::optional<QString> url =
                environment_.baseURL ? environment_.baseURL(pending.arrivedOn) : std::nullopt;
            if (allowed && !url) {
                // A reply without a reachable address would leave the watch with nothing to call.
                environment_.log(QStringLiteral("OrvellaVividu: pairing with \u201C%1\u201D refused: this "
                                                "computer has no LAN address the watch could reach")
                                     .arg(pending.name));
                found.value() = Denied{pending.created, true};
            } else if (allowed) {
                // Sealed now with the password of this moment: a later `setConfig` does not change
                // a reply already stored.
                if (std::optional<QByteArray> reply =
                        PairReply::makeApprovedReply(pub, pending.code, config_.password, *url)) {
                    approvedName = pending.name;
                    found.value() = Approved{*reply};
                    approved = true;
                } else {
                    found.value() = Denied{pending.created, true};
                }
            } else {
                // Keeps the time of the request, not of the answer: one made at 12:00 and denied
                // at 12:04 is pruned at 12:05.
                found.value() = Denied{pending.created, false};
            }
        } else {
            // Answered too late: the watch gave up, or asked again meanwhile. Never silently.
            environment_.log(QStringLiteral("OrvellaVividu: a pairing request expired before it was answered; "
                                            "the watch can ask again"));
        }
    }
    // Outside the lock's scope, so that a callback which uses the service can take `lock_`.
    if (approved) {
        std::weak_ptr<PairService> weak = weak_from_this();
        mainThread_.post([weak, approvedName] {
            if (auto service = weak.lock(); service && service->onApproved) {
                service->onApproved(approvedName);
            }
        });
    }
    // Cleared first, because `presentApproval` returns at once while a question is marked as
    // showing.
    alertShowing_ = false;
    presentNextUnasked();
}

void PairService::presentNextUnasked() {
    QString name;
    QString pub;
    {
        std::lock_guard guard(lock_);
        // Keeps the user from being asked about a request that has already run out.
        prune(environment_.now());
        QDateTime oldest;
        for (auto it = requests_.cbegin(); it != requests_.cend(); ++it) {
            const auto* pending = std::get_if<Pending>(&it.value());
            // The hash has no order, so the whole registry is scanned for the earliest time. An
            // empty `pub` means no candidate yet, which keeps the unset `oldest` out of the
            // comparison. With unasked requests from 10:02 and 10:01, the second is chosen.
            if (pending && !pending->asked && (pub.isEmpty() || pending->created < oldest)) {
                oldest = pending->created;
                name = pending->name;
                pub = it.key();
            }
        }
    }
    if (!pub.isEmpty()) {
        presentApproval(name, pub);
    }
}
