/*
 * Turns a parsed request into a value that says what to send. answer() reduces the path to one
 * form, then picks a handler by method and path: the pairing paths go to the pairing service,
 * whose results are wrapped as JSON, and "/rest/" calls go to the Subsonic API with the endpoint
 * name and whether the apps' address was used. What matches no branch, such as a pairing path with
 * the wrong method, ends in the 404.
 */
#include "server/Router.h"

#include "library/art/CoverArt.h"
#include "server/http/RequestParser.h"
#include "server/http/Replies.h"
#include "server/subsonic/SubsonicRoutes.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The apps' own address: what an app is given as the server ("http://HOST:4747/apps"), to which
// it adds "/rest/" as every Subsonic app does.
const QString appsBase = QStringLiteral("/apps");

// "/rest/ping.view" and "/rest/ping" name the same Subsonic endpoint.
QString withoutViewSuffix(const QString& path) {
    // Outside "/rest/" the suffix stays, so "/pair/status.view" matches no route. The 5 is the
    // length of ".view".
    if (path.startsWith(QLatin1String("/rest/")) && path.endsWith(QLatin1String(".view"))) {
        return path.chopped(5);
    }
    return path;
}

// The answer to HEAD: the same head, without the body.
void headOnly(RouteResult& result) {
    if (auto* reply = std::get_if<Reply>(&result)) {
        reply->headOnly = true;
    } else if (auto* stream = std::get_if<StreamTrack>(&result)) {
        stream->headOnly = true;
        // This reply may be sent in place of the stream, so it needs its own mark.
        stream->unreadable.headOnly = true;
    } else if (auto* deferred = std::get_if<DeferredReply>(&result)) {
        // The reply is not made yet: the old maker moves into a wrapper that runs it later and
        // marks its result.
        deferred->reply = [make = std::move(deferred->reply)] {
            Reply reply = make();
            reply.headOnly = true;
            return reply;
        };
    }
}

} // namespace

Router::Router(VividuConfig config, std::shared_ptr<PublishedSnapshot> index,
               std::shared_ptr<PairingEndpoint> pairService, std::shared_ptr<ActivityEvents> activity,
               std::shared_ptr<PlayCounts> plays, QString coverCache)
    : pairService_(std::move(pairService)),
      api_(std::move(config.password), std::move(index), std::move(activity), std::move(plays),
           coverCache.isEmpty() ? CoverArt::defaultCacheFolder() : std::move(coverCache)) {}

RouteResult Router::answer(const ParsedRequest& request, const QByteArray& body) {
    // "/apps/rest/ping.view" becomes "/rest/ping.view", then "/rest/ping", and the endpoint below
    // is "ping". "/apps/pair/status" is not shortened and ends in 404.
    const bool appsAddress = request.path.startsWith(appsBase + QLatin1String("/rest/"));
    const QString path = withoutViewSuffix(appsAddress ? request.path.mid(appsBase.size()) : request.path);
    if (request.method == u"POST" && path == u"/pair/request") {
        return pairRequest(request, body);
    }
    if (request.method == u"GET" && path == u"/pair/status") {
        return pairStatus(request);
    }
    if (path.startsWith(QLatin1String("/rest/"))) {
        const QStringView endpoint = QStringView(path).mid(6);
        if (request.method == u"GET") {
            return api_.answer(request, endpoint, appsAddress);
        }
        // A call POSTed with its parameters in a form body (play:Sub, and the apps told that the
        // server takes forms: "formPost") is the same call.
        if (request.method == u"POST") {
            // The request is const, so form parameters are added to a copy. The type is tested as
            // a prefix, which lets "; charset=UTF-8" follow; with another type the call is still
            // answered, without reading the body.
            ParsedRequest posted = request;
            if (posted.contentType &&
                posted.contentType->startsWith(QLatin1String("application/x-www-form-urlencoded"), Qt::CaseInsensitive)) {
                RequestParser::addFormParams(posted, body);
            }
            return api_.answer(posted, endpoint, appsAddress);
        }
        const SubsonicRoutes::Route* route = SubsonicRoutes::find(endpoint);
        if (request.method == u"HEAD" && route && route->answersHead) {
            // The answer is made as for GET and then marked, so the head can describe the body
            // that GET would send.
            RouteResult result = api_.answer(request, endpoint, appsAddress);
            headOnly(result);
            return result;
        }
    }
    return Replies::notFound();
}

RouteResult Router::pairRequest(const ParsedRequest& request, const QByteArray& body) {
    if (!pairService_) {
        return Replies::notFound(); // a bridge without pairing
    }
    // A body that is not JSON gives a null document and an empty object, so the one test below
    // covers bad JSON, a non-object and missing or non-string fields.
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonObject object = document.object();
    const QJsonValue pub = object.value(QStringLiteral("pub"));
    const QJsonValue code = object.value(QStringLiteral("code"));
    if (!document.isObject() || !pub.isString() || !code.isString()) {
        return Replies::jsonError(400, QStringLiteral("bad json"));
    }
    const QJsonValue name = object.value(QStringLiteral("name"));
    const PairingEndpoint::RequestReply reply = pairService_->requestPairing(
        name.isString() ? name.toString() : QString(), pub.toString(), code.toString(), request.localAddress);
    return Replies::json(reply.status, QJsonDocument(reply.body).toJson(QJsonDocument::Compact));
}

RouteResult Router::pairStatus(const ParsedRequest& request) {
    if (!pairService_) {
        return Replies::notFound();
    }
    // A `pub` that is present but empty passes this test and reaches the pairing service.
    const auto pub = request.params.constFind(QStringLiteral("pub"));
    if (pub == request.params.constEnd()) {
        return Replies::jsonError(400, QStringLiteral("missing pub"));
    }
    const PairingEndpoint::StatusReply reply = pairService_->pairingStatus(*pub);
    return Replies::json(reply.status, reply.body);
}
