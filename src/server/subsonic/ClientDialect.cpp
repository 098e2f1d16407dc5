/*
 * Works out the format and shape of an answer from the request's parameters, its route and the
 * address it came to. The format is settled first, because the choice of the watch's shape depends
 * on it, and the JSONP callback in turn depends on that shape.
 */
#include "server/subsonic/ClientDialect.h"

#include "server/subsonic/SubsonicRoutes.h"

#include <QRegularExpression>

namespace {

struct KnownClient {
    const char* name; // `c` as the client sends it, compared without letter case
    bool xmlOnly;     // never sends `f`: reads XML
};

// Names read from the clients' own sources.
constexpr KnownClient knownClients[] = {
    {"DSub", true},           {"Audinaut", true},      {"Amperfy", true},     {"subtracks", true},
    {"play:Sub", true},       {"Ultrasonic", false},   {"Symfonium", false},  {"Tempo", false},
    {"Substreamer", false},   {"Feishin", false},      {"Supersonic", false}, {"Sublime Music", false},
    {"subsonic-api", false},  {"Sonixd", false},       {"Jamstash", false},   {"airsonic-refix", false},
    {"Youamp", false},        {"Submariner", false},   {"Stmp", false},       {"Navic", false},
};

const KnownClient* known(const QString& client) {
    // A name that is missing or not listed gives null, which the caller treats as an unknown
    // client.
    for (const KnownClient& entry : knownClients) {
        if (client.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0) {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace

ClientDialect ClientDialect::of(const QHash<QString, QString>& params, QStringView endpoint, bool appsAddress) {
    return of(params, SubsonicRoutes::find(endpoint), appsAddress);
}

ClientDialect ClientDialect::of(const QHash<QString, QString>& params, const SubsonicRoutes::Route* route,
                                bool appsAddress) {
    const QString f = params.value(QStringLiteral("f"));
    const KnownClient* client = known(params.value(QStringLiteral("c")));
    ClientDialect dialect;
    // The order is the precedence: an explicit `f`, then the address, then the client's name, then
    // JSON. An `f` with another value counts as absent, so DSub sending `f=yaml` still gets XML.
    if (f == u"xml") {
        dialect.format = Format::xml;
    } else if (f == u"json" || f == u"jsonp") {
        dialect.format = Format::json;
    } else if (appsAddress) {
        dialect.format = Format::xml; // the Subsonic API's own default
    } else if (client) {
        dialect.format = client->xmlOnly ? Format::xml : Format::json;
    } else {
        dialect.format = Format::json;
    }
    // What was answered before other clients were: the watch's calls and the endpoints not served.
    const bool answeredAsBefore = !route || route->watchCall;
    // All four conditions must hold. An unlisted client calling ping with `f=json` gets the
    // watch's shape; the same call from Symfonium, or through the apps' address, gets the full
    // one.
    dialect.watchShape = answeredAsBefore && !client && !appsAddress && dialect.format == Format::json;
    // In the watch's shape `jsonp` is answered as plain JSON, so the callback is not even looked
    // at.
    if (f == u"jsonp" && !dialect.watchShape) {
        static const QRegularExpression name(QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$.]{0,99}$"));
        const QString callback = params.value(QStringLiteral("callback"));
        // A name that does not fit the pattern, such as one starting with a digit or longer than
        // 100 characters, leaves jsonpCallback empty while the format stays JSON.
        if (name.match(callback).hasMatch()) {
            dialect.jsonpCallback = callback;
        }
    }
    return dialect;
}
