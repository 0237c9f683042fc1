#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTcpSocket>
#include <QUrl>

#include <memory>

namespace orvek::test {

// The e-invoicing authority's compliance-CSID call on 127.0.0.1 (a free port,
// plain http, which the backend allows to loopback only): POST "/compliance"
// with {"csr": base64 of a PEM CSR} and the OTP in the "OTP" header. It checks
// the OTP and the CSR's signature, and issues a certificate for the CSR's key
// from its own test CA with the validity it is given, answering "requestID",
// "binarySecurityToken" (base64 of the certificate's base64 DER) and "secret".
// Scripted: another status (500), silence (a caller's time-out). Records every
// request. Lives on the thread that creates it; the waiting test's event loop
// serves it.
class EinvoicingAuthoritySimulator : public QAbstractHttpServer
{
    Q_OBJECT
public:
    struct Recorded
    {
        QString path;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        QByteArray header(const QByteArray &name) const;
        // The CSR the request carried, as PEM; empty when none.
        QByteArray csrPem() const;
    };

    explicit EinvoicingAuthoritySimulator(QObject *parent = nullptr);
    ~EinvoicingAuthoritySimulator() override;

    QUrl url() const;

    void setExpectedOtp(const QByteArray &otp) { m_otp = otp; }
    // Answers every call with this status and an error body (500, 503…); 0 ends it.
    void setFailureStatus(int status) { m_failureStatus = status; }
    void setSilent(bool silent) { m_silent = silent; }
    void setValidity(const QDateTime &from, const QDateTime &to)
    {
        m_validFrom = from;
        m_validTo = to;
    }

    const QList<Recorded> &requests() const { return m_requests; }
    int certificatesIssued() const { return m_issued; }
    QByteArray caCertificatePem() const;

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Ca;
    QByteArray issue(const QByteArray &csrPem, int &status);

    quint16 m_port = 0;
    QByteArray m_otp = "123456";
    int m_failureStatus = 0;
    bool m_silent = false;
    int m_issued = 0;
    QDateTime m_validFrom;
    QDateTime m_validTo;
    QList<Recorded> m_requests;
    QList<QPointer<QTcpSocket>> m_held;
    std::unique_ptr<Ca> m_ca;
};

} // namespace orvek::test
