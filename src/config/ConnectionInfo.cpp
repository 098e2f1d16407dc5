#include "config/ConnectionInfo.h"

#include "config/VividuConfig.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <ifaddrs.h>
#include <netdb.h>
#include <sys/socket.h>

namespace ConnectionInfo {

std::optional<QString> pickLANAddress(const std::vector<InterfaceAddress>& addresses) {
    for (const InterfaceAddress& entry : addresses) {
        if (!entry.isIPv4) {
            continue;
        }
        const QString& name = entry.interfaceName;
        if (!name.startsWith(QLatin1String("en")) && !name.startsWith(QLatin1String("eth")) &&
            !name.startsWith(QLatin1String("wl"))) {
            continue;
        }
        if (entry.numericAddress.isEmpty() || entry.numericAddress.startsWith(QLatin1String("169.254")) ||
            entry.numericAddress.startsWith(QLatin1String("127."))) {
            continue;
        }
        return entry.numericAddress;
    }
    return std::nullopt;
}

std::vector<InterfaceAddress> systemInterfaceAddresses() {
    std::vector<InterfaceAddress> result;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return result;
    }
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr) {
            continue;
        }
        InterfaceAddress address;
        address.interfaceName = QString::fromLocal8Bit(entry->ifa_name);
        address.isIPv4 = entry->ifa_addr->sa_family == AF_INET;
        if (address.isIPv4) {
            char host[1025] = {};
            if (getnameinfo(entry->ifa_addr, sizeof(sockaddr_in), host, sizeof(host), nullptr, 0,
                            NI_NUMERICHOST) == 0) {
                address.numericAddress = QString::fromLatin1(host);
            }
        }
        result.push_back(std::move(address));
    }
    freeifaddrs(list);
    return result;
}

std::optional<QString> localIPv4Address() { return pickLANAddress(systemInterfaceAddresses()); }

QString baseURLFor(const std::optional<QString>& address, uint16_t port) {
    return QStringLiteral("http://%1:%2").arg(address.value_or(QStringLiteral("?"))).arg(port);
}

QString baseURL(uint16_t port) { return baseURLFor(localIPv4Address(), port); }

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
