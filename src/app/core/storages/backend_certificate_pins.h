#pragma once

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

class BackendClient;

// The certificate this terminal accepted for each backend address it reaches over https
// (its SHA-256 fingerprint), kept in the secure store. It outlives sign-out, as the
// backend does; forgetting the device drops it with everything else.
class BackendCertificatePins
{
public:
    static constexpr auto storageKey = "backend_certificate_pins";

    // What a pin is kept under: the backend's scheme, host and port ("https://10.0.0.5:54329"),
    // so that a path or a trailing slash in the configuration names the same backend.
    static QString addressOf(const QString &baseUrl);

    static QCoro::Task<std::optional<QString>> read(QString baseUrl);
    static QCoro::Task<> keep(QString baseUrl, QString fingerprint);
    static QCoro::Task<> forget(QString baseUrl);

    // Hands the client's trust the fingerprint kept for its backend, before its first
    // request. Never fails: a store that cannot be read keeps none, and the owner is
    // asked again, as at a first connection.
    static QCoro::Task<> trustKept(BackendClient &client);
};

} // namespace orvek
