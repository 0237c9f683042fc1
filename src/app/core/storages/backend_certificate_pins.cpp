/*
 * Keeps accepted certificate fingerprints in secure storage as one JSON object, keyed by server
 * address. Lookups and changes both build the key with addressOf, so they agree on it. Keeping or
 * forgetting a pin reads the whole object, changes one entry and writes everything back, while
 * trustKept reads one pin and sets it on the client.
 */
#include "core/storages/backend_certificate_pins.h"

#include "core/storages/secure_storage.h"
#include "core/storages/stored_json.h"
#include "platform/backend_client/backend_client.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QUrl>

Q_LOGGING_CATEGORY(lcCertificatePins, "orvek.certificatepins")

namespace orvek {

namespace {

using Json = nlohmann::ordered_json;

// A damaged list reads as no pin: the owner is asked again, nothing is trusted by it.
QCoro::Task<Json> storedPins()
{
    const QString key = QString::fromLatin1(BackendCertificatePins::storageKey);
    auto reading = SecureStorage::readText(key);
    const std::optional<QString> text = co_await reading;
    if (!text)
        co_return Json::object();
    Json pins = parseStoredJson(*text);
    if (!pins.is_object()) {
        logStoredProblem(key, QStringLiteral("an object of fingerprints"));
        co_return Json::object();
    }
    co_return pins;
}

QCoro::Task<> storePins(Json pins)
{
    auto writing = SecureStorage::writeText(QString::fromLatin1(BackendCertificatePins::storageKey),
                                            encodeStoredJson(pins));
    co_await writing;
}

} // namespace

QString BackendCertificatePins::addressOf(const QString &baseUrl)
{
    const QUrl url(baseUrl.trimmed());
    // Filling in the default port makes an https address without a port and one with 443 share a
    // key; any other scheme gets 80. The path is left out, so one pin serves the whole server.
    const int port = url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
    return QStringLiteral("%1://%2:%3").arg(url.scheme().toLower(), url.host().toLower(), QString::number(port));
}

QCoro::Task<std::optional<QString>> BackendCertificatePins::read(QString baseUrl)
{
    auto reading = storedPins();
    const Json pins = co_await reading;
    const auto found = pins.find(addressOf(baseUrl).toStdString());
    // An entry that is not a string reads as no pin, so one bad entry does not spoil the others.
    if (found == pins.end() || !found->is_string())
        co_return std::nullopt;
    co_return QString::fromStdString(found->get<std::string>());
}

QCoro::Task<> BackendCertificatePins::keep(QString baseUrl, QString fingerprint)
{
    auto reading = storedPins();
    Json pins = co_await reading;
    // Replaces the fingerprint already kept for this address, so each address has at most one.
    pins[addressOf(baseUrl).toStdString()] = fingerprint.toStdString();
    auto writing = storePins(std::move(pins));
    co_await writing;
}

QCoro::Task<> BackendCertificatePins::trustKept(BackendClient &client)
{
    // The client may be destroyed while storage is being read, so it is checked again before the
    // pin is set.
    QPointer<BackendClient> guarded(&client);
    try {
        auto reading = read(client.baseUrl());
        const std::optional<QString> kept = co_await reading;
        if (kept && guarded)
            guarded->certificateTrust().pin(*kept);
    } catch (const std::exception &error) {
        // A failed read is only logged and leaves the client's pins as they were; read, keep and
        // forget let theirs reach the caller.
        qCWarning(lcCertificatePins).noquote() << "Reading the backend's accepted certificate failed:" << error.what();
    }
}

QCoro::Task<> BackendCertificatePins::forget(QString baseUrl)
{
    auto reading = storedPins();
    Json pins = co_await reading;
    // Erasing an address that has no pin changes nothing, but the object is still written back.
    pins.erase(addressOf(baseUrl).toStdString());
    auto writing = storePins(std::move(pins));
    co_await writing;
}

} // namespace orvek
