#pragma once

#include <QMutex>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QSslCertificate;

namespace orvek {

// How a terminal trusts its backend over https. A certificate an authority vouches for
// passes as it would anywhere; a certificate the backend made for itself passes only when
// it is the one the owner accepted at the terminal's first connection (its fingerprint is
// pinned). Any other is refused during the handshake, before a request leaves the
// terminal. Safe from any thread: the QML engine loads pictures on threads of its own.
class CertificateTrust
{
public:
    // SHA-256 of the certificate, "AB:CD:…" (32 pairs of hex digits).
    static QString fingerprintOf(const QSslCertificate &certificate);

    void pin(const QString &fingerprint);
    QString pinned() const;

    // The replies of the manager pass the handshake with the pinned certificate; a reply
    // refused for its certificate keeps what was presented (refusedFingerprint).
    static void guard(QNetworkAccessManager &network, std::shared_ptr<const CertificateTrust> trust);
    // The fingerprint of the certificate a finished reply was refused for; "" when the reply
    // was not refused for its certificate.
    static QString refusedFingerprint(const QNetworkReply &reply);

    // What the person is told when the backend at `backend` presented `presented`: a
    // certificate not accepted yet, or one other than the accepted one.
    QString refusalMessage(const QUrl &backend, const QString &presented) const;

private:
    mutable QMutex m_mutex;
    QString m_pinned;
};

} // namespace orvek
