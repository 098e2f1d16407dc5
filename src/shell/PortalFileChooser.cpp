/*
 * Asks the desktop portal for a folder or file over D-Bus and blocks the caller in a nested event
 * loop until it answers. The order matters: choose registers the filter types, subscribes to the
 * Response signal, sends OpenFile and only then waits. The wait ends with a response, a failed
 * call or the portal leaving the bus. The result has three meanings: nullopt when the portal could
 * not ask, an empty string when nothing was chosen, otherwise a local path.
 */
#include "shell/PortalFileChooser.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>
#include <QWidget>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");

// One filter as the portal takes it, a(sa(us)): a name and its patterns (0: a glob).
struct Filter {
    QString name;
    QList<QPair<uint, QString>> patterns;
};
using Filters = QList<Filter>;

} // namespace

// These declarations must stand in the global namespace, so the unnamed one is closed around them.
// QVariant and the QtDBus registration need them.
Q_DECLARE_METATYPE(Filter)
Q_DECLARE_METATYPE(Filters)

namespace {

// Writes the fields in the order of the signature (sa(us)); changing it changes the type the
// portal receives.
QDBusArgument& operator<<(QDBusArgument& argument, const Filter& filter) {
    argument.beginStructure();
    argument << filter.name;
    // The element type is given up front so that an empty array still has a signature. choose
    // registers the pair type for this.
    argument.beginArray(qMetaTypeId<QPair<uint, QString>>());
    for (const auto& [kind, pattern] : filter.patterns) {
        argument.beginStructure();
        argument << kind << pattern;
        argument.endStructure();
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Filter& filter) {
    // Only ever sent; read back for QtDBus's registration.
    argument.beginStructure();
    argument >> filter.name;
    argument.beginArray();
    filter.patterns.clear();
    while (!argument.atEnd()) {
        QPair<uint, QString> pattern;
        argument.beginStructure();
        argument >> pattern.first >> pattern.second;
        argument.endStructure();
        filter.patterns.append(pattern);
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

// "Library files (*.xml);;All files (*)" → the portal's filters.
Filters portalFilters(const QString& qtFilters) {
    Filters filters;
    // Group 1 is the name without trailing spaces, group 2 what stands in the brackets: "Playlists
    // (*.m3u *.pls)" gives the name "Playlists" and the patterns (0, "*.m3u") and (0, "*.pls"). A
    // part without brackets is left out.
    static const QRegularExpression form(QStringLiteral("^(.*?)\\s*\\(([^)]*)\\)\\s*$"));
    for (const QString& part : qtFilters.split(QStringLiteral(";;"), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = form.match(part);
        if (!match.hasMatch()) {
            continue;
        }
        Filter filter{match.captured(1), {}};
        for (const QString& glob : match.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            filter.patterns.append({0u, glob});
        }
        filters.append(filter);
    }
    return filters;
}

// Receives the request's Response signal.
class ResponseWait : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Empty until a Response arrives, which tells "no answer" apart from the answer 0.
    std::optional<uint> code;
    QVariantMap results;
    QEventLoop loop;

public slots:
    // Connected by its text signature in SLOT(), so the compiler does not notice when a changed
    // name or parameter no longer fits there.
    void response(uint response, const QVariantMap& answer) {
        code = response;
        results = answer;
        loop.quit();
    }
};

} // namespace

bool PortalFileChooser::available() const {
    if (!bus_.isConnected() || !bus_.interface()) {
        return false;
    }
    if (bus_.interface()->isServiceRegistered(portalService)) {
        return true;
    }
    // The portal need not be running yet: a service the bus can start on demand counts too.
    const QDBusReply<QStringList> activatable = bus_.interface()->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(portalService);
}

std::optional<QString> PortalFileChooser::choose(const Request& request, QWidget* parent) const {
    if (!available()) {
        return std::nullopt;
    }
    qDBusRegisterMetaType<Filter>();
    qDBusRegisterMetaType<Filters>();
    qDBusRegisterMetaType<QPair<uint, QString>>();

    // The request's object path is known before the call: listen first, so that no answer is missed.
    const QString token = QStringLiteral("orvella%1").arg(QRandomGenerator::global()->generate());
    // The portal builds the path from the caller's unique name, without the colon and with dots as
    // underscores: ":1.42" becomes "1_42", and the path ends in "/1_42/" and the token.
    QString sender = bus_.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    QString requestPath = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    ResponseWait wait;
    // connect and disconnect are not const, while this method is; the copy refers to the same
    // connection.
    QDBusConnection bus = bus_;
    const auto listen = [&](const QString& path, bool on) {
        return on ? bus.connect(portalService, path, requestInterface, QStringLiteral("Response"), &wait,
                                 SLOT(response(uint, QVariantMap)))
                  : bus.disconnect(portalService, path, requestInterface, QStringLiteral("Response"), &wait,
                                    SLOT(response(uint, QVariantMap)));
    };
    if (!listen(requestPath, true)) {
        return std::nullopt;
    }

    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("modal"), true);
    options.insert(QStringLiteral("directory"), request.kind == Kind::folder);
    if (!request.startFolder.isEmpty()) {
        // Sent as bytes, not as a string, with the closing zero byte the portal expects in a path.
        options.insert(QStringLiteral("current_folder"), request.startFolder.toUtf8() + '\0');
    }
    if (request.kind == Kind::file && !request.filters.isEmpty()) {
        const Filters filters = portalFilters(request.filters);
        options.insert(QStringLiteral("filters"), QVariant::fromValue(filters));
        // first() needs a non-empty list, and there is none when no part of the text had the
        // expected form.
        if (!filters.isEmpty()) {
            options.insert(QStringLiteral("current_filter"), QVariant::fromValue(filters.first()));
        }
    }
    QString window;
    if (parent && QGuiApplication::platformName() == QLatin1String("xcb")) {
        // The portal takes an X11 window as hexadecimal: window 58720263 is sent as "x11:3800007".
        // Elsewhere the string stays empty and the dialog has no parent window.
        window = QStringLiteral("x11:%1").arg(parent->window()->winId(), 0, 16);
    }
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath,
                                                       QStringLiteral("org.freedesktop.portal.FileChooser"),
                                                       QStringLiteral("OpenFile"));
    call << window << request.title << options;

    bool failed = false;
    // The hour (3,600,000 ms) limits only the reply that carries the request's path; the person's
    // choice comes later as a signal and has no time limit here.
    QDBusPendingCallWatcher watcher(bus_.asyncCall(call, 60 * 60 * 1000));
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &wait, [&](QDBusPendingCallWatcher* finished) {
        const QDBusPendingReply<QDBusObjectPath> reply = *finished;
        if (reply.isError()) {
            failed = true;
            wait.loop.quit();
            return;
        }
        // An older portal names a request path of its own: listen there instead.
        const QString given = reply.value().path();
        // Once an answer is in, there is nothing left to listen for. Otherwise requestPath is
        // changed too, so that the disconnect after the wait ends the subscription in use.
        if (given != requestPath && !wait.code) {
            listen(requestPath, false);
            requestPath = given;
            listen(requestPath, true);
        }
    });
    // A portal that goes away while it asks gives no answer: stop waiting.
    QDBusServiceWatcher gone(portalService, bus_, QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(&gone, &QDBusServiceWatcher::serviceUnregistered, &wait, [&] {
        failed = true;
        wait.loop.quit();
    });
    // quit() has no effect on a loop that is not running, so after an early answer exec would wait
    // for a quit that has already gone by.
    if (!wait.code) {
        wait.loop.exec(QEventLoop::DialogExec);
    }
    listen(requestPath, false);
    // The portal answers 0 for a choice, 1 for a cancel and 2 when the dialog ended some other
    // way.
    if (failed || !wait.code || *wait.code == 2) {
        return std::nullopt; // no answer, or the portal failed: another chooser asks
    }
    if (*wait.code != 0) {
        // An empty string and not nullopt, so that the caller can tell a cancel from a portal that
        // failed.
        return QString(); // cancelled
    }
    const QStringList uris = wait.results.value(QStringLiteral("uris")).toStringList();
    const QString path = uris.isEmpty() ? QString() : QUrl(uris.first()).toLocalFile();
    return path;
}

#include "PortalFileChooser.moc"
