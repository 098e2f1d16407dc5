/*
 * Asks the system over D-Bus not to suspend, and later takes that request back. beginAssertion()
 * tries the desktop portal, the GNOME session manager and PowerManagement on the session bus, then
 * logind on the system bus, and stops at the first that grants the request. What is needed to undo
 * it goes into a Held, which the caller keeps as an opaque token and hands to endAssertion(),
 * which turns to the mechanism recorded there. The calls block the calling thread, each for a
 * bounded time.
 */
#include "activity/DBusSleepInhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QVariantMap>
#include <unistd.h>

namespace {

// A bus call answers fast or not at all: never let a stuck service hold up the main thread.
constexpr int callTimeoutMs = 2000;

// What one granted request needs for its release. The kind tells which of handle, cookie and fd is
// in use; the others keep their defaults. Copying is barred because two copies would close the
// same descriptor. Only a logind lock ends with the object itself: the other kinds need
// endAssertion(), as the destructor sends no message.
struct Held {
    enum class Kind { portal, gnome, powerManagement, logind };
    explicit Held(Kind kind) : kind(kind) {}
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    Kind kind;
    QString handle;   // portal request object
    uint cookie = 0;  // session manager and PowerManagement
    int fd = -1;      // logind
    ~Held() {
        if (fd >= 0) {
            ::close(fd); // closing the descriptor releases a logind lock
        }
    }
};

// A timeout or a refusal comes back as an error message, not as an exception, which is why callers
// check the reply's type before reading its arguments.
QDBusMessage call(const QDBusConnection& bus, QDBusMessage message) {
    return bus.call(message, QDBus::Block, callTimeoutMs);
}

// Asked of the bus itself, with the same short bound as every other call (the bus interface's
// own helper waits D-Bus's default 25 s).
bool registered(const QDBusConnection& bus, const QString& service) {
    if (!bus.isConnected()) {
        return false;
    }
    // The bus says yes only for a name that is owned right now, so a service that could be started
    // on demand but is not running counts as absent.
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    message << service;
    const QDBusMessage reply = call(bus, message);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().at(0).toBool();
}

} // namespace

DBusSleepInhibitor::DBusSleepInhibitor(LogSink log) : log_(std::move(log)) {}

SleepAssertionProvider::Token DBusSleepInhibitor::beginAssertion() {
    const QString why = QString::fromLatin1(reason);
    const QString who = QString::fromLatin1(applicationName);
    const QDBusConnection session = QDBusConnection::sessionBus();

    if (registered(session, QStringLiteral("org.freedesktop.portal.Desktop"))) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.Inhibit"), QStringLiteral("Inhibit"));
        message << QString() << 4u << QVariantMap{{QStringLiteral("reason"), why}}; // 4: suspend
        const QDBusMessage reply = call(session, message);
        // An error or an empty reply is not final: control falls through to the next service.
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            lastMechanism_ = QStringLiteral("desktop portal");
            auto held = std::make_shared<Held>(Held::Kind::portal);
            // The portal answers with the path of a request object, and the inhibition is ended by
            // calling Close on that object, so the path has to be kept.
            held->handle = reply.arguments().at(0).value<QDBusObjectPath>().path();
            return held;
        }
    }
    if (registered(session, QStringLiteral("org.gnome.SessionManager"))) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QStringLiteral("org.gnome.SessionManager"), QStringLiteral("/org/gnome/SessionManager"),
            QStringLiteral("org.gnome.SessionManager"), QStringLiteral("Inhibit"));
        message << who << 0u << why << 4u; // 4: suspend
        const QDBusMessage reply = call(session, message);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            lastMechanism_ = QStringLiteral("GNOME session manager");
            auto held = std::make_shared<Held>(Held::Kind::gnome);
            held->cookie = reply.arguments().at(0).toUInt();
            return held;
        }
    }
    if (registered(session, QStringLiteral("org.freedesktop.PowerManagement"))) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.PowerManagement"),
            QStringLiteral("/org/freedesktop/PowerManagement/Inhibit"),
            QStringLiteral("org.freedesktop.PowerManagement.Inhibit"), QStringLiteral("Inhibit"));
        message << who << why;
        const QDBusMessage reply = call(session, message);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            lastMechanism_ = QStringLiteral("PowerManagement");
            auto held = std::make_shared<Held>(Held::Kind::powerManagement);
            held->cookie = reply.arguments().at(0).toUInt();
            return held;
        }
    }
    const QDBusConnection system = QDBusConnection::systemBus();
    if (registered(system, QStringLiteral("org.freedesktop.login1"))) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
        // "block" holds suspend off until the lock is released, whereas logind's "delay" mode
        // would only postpone it for a short time.
        message << QStringLiteral("sleep") << who << why << QStringLiteral("block");
        const QDBusMessage reply = call(system, message);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            const QDBusUnixFileDescriptor descriptor = reply.arguments().at(0).value<QDBusUnixFileDescriptor>();
            if (descriptor.isValid()) {
                lastMechanism_ = QStringLiteral("logind");
                auto held = std::make_shared<Held>(Held::Kind::logind);
                // The descriptor in the reply is closed along with its wrapper, at the end of this
                // block. The duplicate belongs to the Held and keeps the lock alive after that.
                held->fd = ::dup(descriptor.fileDescriptor());
                return held;
            }
        }
    }
    // The flag limits the message to once per object, however many later calls find no service
    // either.
    if (!loggedUnavailable_) {
        loggedUnavailable_ = true;
        log_(QStringLiteral("OrvellaVividu: no sleep inhibitor answers on D-Bus; the computer may "
                            "suspend during transfers"));
    }
    lastMechanism_ = QStringLiteral("none");
    return nullptr;
}

void DBusSleepInhibitor::endAssertion(const Token& token) {
    // The cast is not checked, so the token must come from beginAssertion() of this class. A null
    // token, which is what beginAssertion() returns when nothing answered, is ignored.
    auto held = std::static_pointer_cast<Held>(token);
    if (!held) {
        return;
    }
    const QDBusConnection session = QDBusConnection::sessionBus();
    switch (held->kind) {
    case Held::Kind::portal:
        call(session, QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                                     held->handle, QStringLiteral("org.freedesktop.portal.Request"),
                                                     QStringLiteral("Close")));
        break;
    case Held::Kind::gnome: {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QStringLiteral("org.gnome.SessionManager"), QStringLiteral("/org/gnome/SessionManager"),
            QStringLiteral("org.gnome.SessionManager"), QStringLiteral("Uninhibit"));
        message << held->cookie;
        call(session, message);
        break;
    }
    case Held::Kind::powerManagement: {
        // D-Bus method names are case-sensitive: this service spells it "UnInhibit", the GNOME one
        // "Uninhibit".
        QDBusMessage message = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.PowerManagement"),
            QStringLiteral("/org/freedesktop/PowerManagement/Inhibit"),
            QStringLiteral("org.freedesktop.PowerManagement.Inhibit"), QStringLiteral("UnInhibit"));
        message << held->cookie;
        call(session, message);
        break;
    }
    case Held::Kind::logind:
        if (held->fd >= 0) {
            ::close(held->fd);
            // Without this the destructor would close the same number again, and by then it might
            // belong to another open file.
            held->fd = -1;
        }
        break;
    }
}
