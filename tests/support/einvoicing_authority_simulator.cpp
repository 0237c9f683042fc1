/*
 * Plays the authority that turns a certificate request into a signed certificate, over HTTP on the
 * local machine. The constructor makes a self-signed CA and starts listening; each POST to
 * /compliance with the expected one-time password is then answered with a certificate signed by
 * that CA. Every request is recorded before anything is decided about it, so a test can look at
 * what was sent even when the answer was an error or none at all. State set on the object chooses
 * between silence, a fixed failure status and normal service.
 */
#include "support/einvoicing_authority_simulator.h"

#include "json/ordered_json.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace orvek::test {

using Json = nlohmann::ordered_json;

// Owns both OpenSSL objects. The free functions accept null, so a half-filled Ca can be destroyed
// too.
struct EinvoicingAuthoritySimulator::Ca
{
    EVP_PKEY *key = nullptr;
    X509 *certificate = nullptr;
    ~Ca()
    {
        X509_free(certificate);
        EVP_PKEY_free(key);
    }
};

namespace authority_simulator_detail {

QByteArray pemOf(X509 *certificate)
{
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, certificate);
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // The bytes still belong to the BIO, so they are copied before it is freed.
    QByteArray pem(data, int(size));
    BIO_free(bio);
    return pem;
}

void setTime(ASN1_TIME *field, const QDateTime &when)
{
    ASN1_TIME_set(field, time_t(when.toSecsSinceEpoch()));
}

QByteArray errorBody(const char *code, const char *message)
{
    return QByteArray::fromStdString(Json{{"code", code}, {"message", message}}.dump());
}

} // namespace authority_simulator_detail

// HTTP header names ignore case, and so does this; the first match wins. A missing header gives an
// empty value, which handleRequest compares with the password like any other.
QByteArray EinvoicingAuthoritySimulator::Recorded::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QByteArray EinvoicingAuthoritySimulator::Recorded::csrPem() const
{
    // Parsing without exceptions turns a malformed body into a discarded value, which is not an
    // object. The object check must come first, as value() throws on other types.
    const Json body = Json::parse(this->body.toStdString(), nullptr, false);
    if (!body.is_object() || !body.value("csr", Json()).is_string())
        return {};
    // The field holds the PEM text in Base64. An empty result ends as the 400 answer of issue().
    return QByteArray::fromBase64(QByteArray::fromStdString(body["csr"].get<std::string>()));
}

EinvoicingAuthoritySimulator::EinvoicingAuthoritySimulator(QObject *parent)
    : QAbstractHttpServer(parent), m_validFrom(QDateTime::currentDateTimeUtc().addSecs(-3600)),
      m_validTo(QDateTime::currentDateTimeUtc().addYears(1)), m_ca(std::make_unique<Ca>())
{
    using namespace authority_simulator_detail;
    m_ca->key = EVP_EC_gen("prime256v1");
    m_ca->certificate = X509_new();
    // Versions count from zero in X.509, so 2 means version 3.
    X509_set_version(m_ca->certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(m_ca->certificate), 1);
    X509_NAME *name = X509_get_subject_name(m_ca->certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("Test E-Invoicing CA"),
                               -1, -1, 0);
    // Issuer and subject are the same name, which makes this a self-signed root.
    X509_set_issuer_name(m_ca->certificate, name);
    setTime(X509_getm_notBefore(m_ca->certificate), QDateTime::currentDateTimeUtc().addDays(-1));
    setTime(X509_getm_notAfter(m_ca->certificate), QDateTime::currentDateTimeUtc().addYears(10));
    X509_set_pubkey(m_ca->certificate, m_ca->key);
    // Signing comes last because the signature covers all fields set above; a later change would
    // invalidate it.
    X509_sign(m_ca->certificate, m_ca->key, EVP_sha256());
    // Port 0 lets the system choose a free one, so several simulators can run side by side; url()
    // then reports it.
    m_port = listen(QHostAddress::LocalHost, 0);
}

// Defined here, where Ca is complete, because the unique_ptr needs its destructor.
EinvoicingAuthoritySimulator::~EinvoicingAuthoritySimulator() = default;

QUrl EinvoicingAuthoritySimulator::url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

QByteArray EinvoicingAuthoritySimulator::caCertificatePem() const
{
    return authority_simulator_detail::pemOf(m_ca->certificate);
}

QByteArray EinvoicingAuthoritySimulator::issue(const QByteArray &csrPem, int &status)
{
    using namespace authority_simulator_detail;
    BIO *bio = BIO_new_mem_buf(csrPem.constData(), int(csrPem.size()));
    X509_REQ *request = PEM_read_bio_X509_REQ(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    // The key is borrowed from the request: it is not freed here, and the request must live until
    // the key has been copied into the certificate.
    EVP_PKEY *requester = request ? X509_REQ_get0_pubkey(request) : nullptr;
    // Verification gives 1 for a good signature and 0 or a negative number otherwise, so it is
    // compared with 1 and not used as a truth value.
    if (!requester || X509_REQ_verify(request, requester) != 1) {
        X509_REQ_free(request);
        status = 400;
        return errorBody("Invalid-CSR", "The CSR is not signed by its key");
    }
    X509 *certificate = X509_new();
    X509_set_version(certificate, 2);
    // The first certificate gets serial 1001, apart from the CA's own 1. Refused requests do not
    // use up a number.
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1000 + ++m_issued);
    X509_set_subject_name(certificate, X509_REQ_get_subject_name(request));
    X509_set_issuer_name(certificate, X509_get_subject_name(m_ca->certificate));
    setTime(X509_getm_notBefore(certificate), m_validFrom);
    setTime(X509_getm_notAfter(certificate), m_validTo);
    X509_set_pubkey(certificate, requester);
    X509_sign(certificate, m_ca->key, EVP_sha256());
    unsigned char *der = nullptr;
    // With a null pointer OpenSSL allocates the buffer itself, which is why OPENSSL_free releases
    // it.
    const int length = i2d_X509(certificate, &der);
    // Encoded twice: decoding the token once gives the Base64 text of the DER certificate, not the
    // DER itself.
    const QByteArray token = QByteArray(reinterpret_cast<const char *>(der), length).toBase64().toBase64();
    OPENSSL_free(der);
    X509_free(certificate);
    X509_REQ_free(request);
    status = 200;
    // The request ID and the secret carry the same counter as the serial, so the answers of one
    // simulator can be told apart.
    const Json answer = {{"requestID", 1234567890000 + m_issued},
                         {"dispositionMessage", "ISSUED"},
                         {"binarySecurityToken", token.toStdString()},
                         {"secret", "sim-secret-" + std::to_string(m_issued)},
                         {"errors", nullptr}};
    return QByteArray::fromStdString(answer.dump());
}

bool EinvoicingAuthoritySimulator::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    using namespace authority_simulator_detail;
    Recorded recorded;
    recorded.path = request.url().path();
    recorded.headers = request.headers();
    recorded.body = request.body();
    m_requests.append(recorded);

    // Returning true claims the request, so the client waits on an open connection. The QPointer
    // turns null if the socket is destroyed meanwhile.
    if (m_silent) {
        m_held.append(QPointer<QTcpSocket>(socket));
        return true; // never answered
    }
    QHttpServerResponder responder = makeResponder(request, socket);
    const auto reply = [&](int status, const QByteArray &body) {
        responder.write(body, "application/json", static_cast<QHttpServerResponder::StatusCode>(status));
    };
    // The order of the checks matters: a wrong path or method gives 404 even while a failure
    // status is set, and that failure hides a wrong password.
    if (recorded.path != QLatin1String("/compliance") || request.method() != QHttpServerRequest::Method::Post) {
        reply(404, errorBody("Not-Found", "No such resource"));
        return true;
    }
    if (m_failureStatus) {
        reply(m_failureStatus, errorBody("Server-Error", "Something went wrong"));
        return true;
    }
    if (recorded.header("OTP") != m_otp) {
        reply(400, errorBody("Invalid-OTP", "Invalid OTP"));
        return true;
    }
    int status = 0;
    // Issued in its own statement because it also sets the status; inside the call to reply the
    // two arguments could be evaluated in either order.
    const QByteArray body = issue(recorded.csrPem(), status);
    reply(status, body);
    return true;
}

void EinvoicingAuthoritySimulator::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // Sends the bare status, without the JSON body that the 404 of handleRequest carries.
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

} // namespace orvek::test
