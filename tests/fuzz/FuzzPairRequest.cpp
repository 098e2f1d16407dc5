// Pairing request bodies: the JSON the router reads, then the registry's checks.
#include "pairing/PairService.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
QCoreApplication* application = nullptr;
// One service is kept for all inputs, so whatever earlier requests left in it is still there for
// later ones.
std::shared_ptr<PairService> service;
} // namespace

// Called once before the first input. The application object has to exist before events are
// processed, and it is never deleted, so it lasts as long as the process.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    application = new QCoreApplication(*argc, *argv);
    PairService::Environment env;
    env.baseURL = [](const QString&) { return QStringLiteral("http://192.0.2.10:4747"); };
    env.log = [](const QString&) {};
    service = std::make_shared<PairService>(VividuConfig{"k7m2xq9vtp", std::nullopt, {}}, env);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    // For an array or a broken document this gives an empty object, so looking up keys is fine
    // before isObject is checked.
    const QJsonObject object = document.object();
    const QJsonValue pub = object.value(QStringLiteral("pub"));
    const QJsonValue code = object.value(QStringLiteral("code"));
    if (document.isObject() && pub.isString() && code.isString()) {
        const QJsonValue name = object.value(QStringLiteral("name"));
        // The name is optional: missing or of another type, it becomes an empty string. The key
        // and the code must be strings or the input is skipped.
        service->requestPairing(name.isString() ? name.toString() : QString(), pub.toString(), code.toString());
        service->pairingStatus(pub.toString());
        QCoreApplication::processEvents();
    }
    return 0;
}
