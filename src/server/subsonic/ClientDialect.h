#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

namespace SubsonicRoutes {
struct Route;
}

// How a Subsonic call is answered, chosen from its `f` and `c` and the endpoint. The watch sends
// no `f` or `f=json` and was always answered in JSON: `f=xml` is XML, `f=json` (or `jsonp`) JSON,
// and without `f` a client we know by its name (`c`) to read only XML (DSub, Amperfy, ...) gets
// XML, any other JSON. The watch's calls (ping, getPlaylists, getPlaylist, stream, download), and
// the endpoints the bridge does not serve, are answered in JSON exactly as they always were,
// unless the client names itself as one we know or asks for XML: those get the full objects
// other clients read, in the envelope that names this server (`serverVersion`, `openSubsonic`).
struct ClientDialect {
    enum class Format { json, xml };

    Format format = Format::json;
    bool watchShape = true; // the answer as it has always been, byte for byte
    QString jsonpCallback;  // with `f=jsonp`: the function the JSON is handed to

    // The watch's calls are those SubsonicRoutes marks as the watch's. `appsAddress`: the call came
    // to the apps' own address ("/apps/rest/"), where the watch never asks: every client there is an
    // app, known or not, and gets what the Subsonic API promises (XML unless it asks for JSON).
    static ClientDialect of(const QHash<QString, QString>& params, QStringView endpoint, bool appsAddress = false);
    // The same for a call whose row (null: none) the caller has found already.
    static ClientDialect of(const QHash<QString, QString>& params, const SubsonicRoutes::Route* route, bool appsAddress);
};
