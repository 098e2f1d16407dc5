#include "config/ConnectionInfo.h"

#include "config/VividuConfig.h"
#include "host/LanAddress.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace ConnectionInfo {

QString baseURLFor(const std::optional<QString>& address, uint16_t port) {
    return QStringLiteral("http://%1:%2").arg(address.value_or(QStringLiteral("?"))).arg(port);
}

QString baseURL(uint16_t port) { return baseURLFor(LanAddress::localIPv4Address(), port); }

QString connectionPayload(const QString& password, const QString& url) {
    // QJsonObject keeps its members sorted by name: pass, url, user.
    const QJsonObject object{{QStringLiteral("pass"), password},
                             {QStringLiteral("url"), url},
                             {QStringLiteral("user"), vividuUserName}};
    QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
    // A slash appears only inside strings in this document, so escaping it is safe.
    json.replace("/", "\\/");
    return QStringLiteral("ovl1:") + QString::fromUtf8(json);
}

QString connectionPayload(const QString& password) { return connectionPayload(password, baseURL()); }

} // namespace ConnectionInfo
