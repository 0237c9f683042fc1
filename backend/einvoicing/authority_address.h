#pragma once

#include <QString>
#include <QUrl>

#include <chrono>

namespace orvek::backend::einvoicing {

// Where the e-invoicing authority's API is: the setting "einvoicing_url" in the
// data directory's "einvoicing.conf" (KEY=VALUE lines), read at each call so a
// shop can set it without a restart; "einvoicing_timeout_ms" (20000 when not
// given) bounds the wait for its answer. The standalone server's
// --einvoicing-url writes the address there. An empty url: not configured.
struct AuthorityAddress
{
    QUrl url;
    std::chrono::milliseconds timeout{20000};

    static QString fileName() { return QStringLiteral("einvoicing.conf"); }
    static AuthorityAddress load(const QString &dataDir);
    // Keeps the other settings of the file. Throws std::runtime_error when it cannot be written.
    static void storeUrl(const QString &dataDir, const QUrl &url);
};

} // namespace orvek::backend::einvoicing
