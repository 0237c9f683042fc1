/*
 * Decides during the TLS handshake whether a certificate that failed the normal checks may still
 * pass. guard() hooks the manager's sslErrors signal and compares the presented fingerprint with
 * the pinned one; a mismatch leaves its fingerprint on the reply, where refusedFingerprint() finds
 * it later for refusalMessage(). The pin is shared between threads behind a mutex.
 */
#include "platform/backend_client/certificate_trust.h"

#include <QCryptographicHash>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>

namespace orvek {

namespace {

// Where a refused reply keeps the fingerprint of what its peer presented.
constexpr auto kRefusedProperty = "orvekRefusedCertificate";

// The reply's configuration may not hold the peer's certificate yet; the first error then supplies
// it.
QSslCertificate presentedBy(const QNetworkReply &reply, const QList<QSslError> &errors)
{
    const QSslCertificate peer = reply.sslConfiguration().peerCertificate();
    if (!peer.isNull() || errors.isEmpty())
        return peer;
    return errors.front().certificate();
}

} // namespace

QString CertificateTrust::fingerprintOf(const QSslCertificate &certificate)
{
    return QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex(':').toUpper());
}

void CertificateTrust::pin(const QString &fingerprint)
{
    const QMutexLocker lock(&m_mutex);
    // Brought to the form fingerprintOf() produces, since guard() compares the two texts exactly.
    m_pinned = fingerprint.trimmed().toUpper();
}

QString CertificateTrust::pinned() const
{
    const QMutexLocker lock(&m_mutex);
    return m_pinned;
}

void CertificateTrust::guard(QNetworkAccessManager &network, std::shared_ptr<const CertificateTrust> trust)
{
    // The lambda's shared pointer keeps the trust alive as long as the connection, which ends with
    // the manager.
    QObject::connect(&network, &QNetworkAccessManager::sslErrors, &network,
                     [trust](QNetworkReply *reply, const QList<QSslError> &errors) {
                         const QSslCertificate presented = presentedBy(*reply, errors);
                         const QString fingerprint = presented.isNull() ? QString() : fingerprintOf(presented);
                         // Read anew at each handshake, so a pin set after guard() applies to
                         // later connections.
                         const QString pinned = trust->pinned();
                         // Only the very certificate accepted: its errors (self-signed, another host
                         // name) are what the owner accepted with it.
                         if (!pinned.isEmpty() && fingerprint == pinned) {
                             // This must happen inside the signal handler: once it returns without
                             // the call, Qt breaks the handshake off. That is how the branch below
                             // refuses.
                             reply->ignoreSslErrors(errors);
                             return;
                         }
                         reply->setProperty(kRefusedProperty, fingerprint);
                     });
}

QString CertificateTrust::refusedFingerprint(const QNetworkReply &reply)
{
    // A reply without the property also gives "", as an unset property converts to an empty text.
    if (reply.error() == QNetworkReply::NoError)
        return {};
    return reply.property(kRefusedProperty).toString();
}

QString CertificateTrust::refusalMessage(const QUrl &backend, const QString &presented) const
{
    // The user info is dropped so that no password in the address reaches the message.
    const QString address = backend.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveUserInfo);
    // Copied once, so the test and the text agree even if another thread pins meanwhile.
    const QString pinnedNow = pinned();
    if (pinnedNow.isEmpty())
        return QStringLiteral("The backend at %1 presents a certificate this terminal has not accepted yet "
                              "(SHA-256 %2). Nothing was sent: the first screen shows it to be accepted.")
            .arg(address, presented);
    return QStringLiteral("The backend at %1 presents a certificate other than the one this terminal accepted "
                          "(SHA-256 %2, accepted %3): it may not be the shop's backend. Nothing was sent.")
        .arg(address, presented, pinnedNow);
}

} // namespace orvek
