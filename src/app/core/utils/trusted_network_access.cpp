/*
 * Builds network access managers owned by the given parent and puts each under the shared
 * certificate trust before returning it.
 */
#include "core/utils/trusted_network_access.h"

#include "platform/backend_client/certificate_trust.h"

#include <QNetworkAccessManager>

namespace orvek {

QNetworkAccessManager *TrustedNetworkAccess::create(QObject *parent)
{
    auto *network = new QNetworkAccessManager(parent);
    CertificateTrust::guard(*network, m_trust);
    return network;
}

} // namespace orvek
