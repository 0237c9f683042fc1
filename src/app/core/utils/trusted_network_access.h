#pragma once

#include <QQmlNetworkAccessManagerFactory>
#include <memory>

namespace orvek {

class CertificateTrust;

// The network access of a QML engine (the pictures the screens load from the backend's
// storage): its handshakes with an https backend pass the same certificate trust as every
// request of the backend client.
class TrustedNetworkAccess : public QQmlNetworkAccessManagerFactory
{
public:
    explicit TrustedNetworkAccess(std::shared_ptr<const CertificateTrust> trust) : m_trust(std::move(trust)) {}

    QNetworkAccessManager *create(QObject *parent) override;

private:
    std::shared_ptr<const CertificateTrust> m_trust;
};

} // namespace orvek
