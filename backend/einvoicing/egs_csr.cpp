/*
 * Makes the secp256k1 key of an e-invoicing unit and the signing request for it, and reads back
 * the certificate the authority issues, all through OpenSSL. One key must serve from start to end:
 * buildCsrPem signs with it, and certificateForKey takes only a certificate that carries its
 * public half. The caller owns the key through Pkey, and the other results leave as copied bytes.
 * A key or request that cannot be made throws, while an unusable token gives an empty result.
 */
#include "backend/einvoicing/egs_csr.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace orvek::backend::einvoicing {

namespace egs_csr_detail {

// The certificate template name extension of the authority's CSRs.
constexpr const char *kTemplateOid = "1.3.6.1.4.1.311.20.2";

// Copies the bytes out of the BIO's own buffer, so callers can free the BIO right after.
QByteArray bioBytes(BIO *bio)
{
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, int(size));
}

// The last two arguments append the value as a component of its own, so the order of calls is the
// order in the name. OpenSSL also refuses a text outside a field's known size, such as a country
// code that is not two characters long.
void addEntry(X509_NAME *name, const char *field, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    if (!X509_NAME_add_entry_by_txt(name, field, MBSTRING_UTF8, reinterpret_cast<const unsigned char *>(utf8.constData()),
                                    int(utf8.size()), -1, 0))
        throw std::runtime_error(std::string("the CSR cannot hold this ") + field);
}

// The DER form of the text becomes the extension's content: "ZATCA-Code-Signing" has 18 characters
// and gives 20 bytes with tag and length. OpenSSL copies the object and the octets, so the parts
// are freed here and the caller owns only the extension.
X509_EXTENSION *templateExtension(const QString &templateName)
{
    ASN1_OBJECT *oid = OBJ_txt2obj(kTemplateOid, 1);
    ASN1_STRING *value = ASN1_STRING_type_new(V_ASN1_PRINTABLESTRING);
    const QByteArray text = templateName.toLatin1();
    ASN1_STRING_set(value, text.constData(), int(text.size()));
    unsigned char *der = nullptr;
    const int length = i2d_ASN1_PRINTABLESTRING(value, &der);
    ASN1_OCTET_STRING *octets = ASN1_OCTET_STRING_new();
    ASN1_OCTET_STRING_set(octets, der, length);
    X509_EXTENSION *extension = X509_EXTENSION_create_by_OBJ(nullptr, oid, 0, octets);
    OPENSSL_free(der);
    ASN1_OCTET_STRING_free(octets);
    ASN1_STRING_free(value);
    ASN1_OBJECT_free(oid);
    return extension;
}

// Ownership passes upward with set0 and push, so freeing `names` also frees the name and the
// directory in it; the extension keeps its own encoding.
X509_EXTENSION *alternativeNameExtension(const CsrSubject &subject)
{
    X509_NAME *directory = X509_NAME_new();
    addEntry(directory, "SN", subject.serialNumber);
    addEntry(directory, "UID", subject.organizationIdentification);
    addEntry(directory, "title", subject.functionalityMap);
    addEntry(directory, "registeredAddress", subject.locationAddress);
    addEntry(directory, "businessCategory", subject.industryBusinessCategory);
    GENERAL_NAME *name = GENERAL_NAME_new();
    GENERAL_NAME_set0_value(name, GEN_DIRNAME, directory);
    GENERAL_NAMES *names = sk_GENERAL_NAME_new_null();
    sk_GENERAL_NAME_push(names, name);
    X509_EXTENSION *extension = X509V3_EXT_i2d(NID_subject_alt_name, 0, names);
    GENERAL_NAMES_free(names);
    return extension;
}

QDateTime fromAsn1Time(const ASN1_TIME *time)
{
    struct tm parts = {};
    if (!time || !ASN1_TIME_to_tm(time, &parts))
        return {};
    // tm counts years from 1900 and months from 0: 125 and 0 give January 2025.
    return QDateTime(QDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday),
                     QTime(parts.tm_hour, parts.tm_min, parts.tm_sec), Qt::UTC);
}

X509 *parseCertificate(const QByteArray &token)
{
    const QByteArray decoded = QByteArray::fromBase64(token.trimmed());
    QByteArray der;
    if (decoded.startsWith("-----BEGIN")) {
        BIO *bio = BIO_new_mem_buf(decoded.constData(), int(decoded.size()));
        X509 *certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
        BIO_free(bio);
        return certificate;
    }
    // Base64 DER inside base64 (the authority's form), or DER itself.
    const QByteArray inner = QByteArray::fromBase64(decoded, QByteArray::AbortOnBase64DecodingErrors);
    // Raw DER holds bytes outside the base64 alphabet, so the strict decoding comes back empty and
    // `decoded` is taken as it is.
    der = inner.isEmpty() ? decoded : inner;
    const unsigned char *cursor = reinterpret_cast<const unsigned char *>(der.constData());
    X509 *certificate = d2i_X509(nullptr, &cursor, long(der.size()));
    // Covers bytes that happened to decode as base64 but gave no certificate. The cursor is set
    // anew because it pointed into the other buffer.
    if (!certificate && !inner.isEmpty()) {
        cursor = reinterpret_cast<const unsigned char *>(decoded.constData());
        certificate = d2i_X509(nullptr, &cursor, long(decoded.size()));
    }
    return certificate;
}

} // namespace egs_csr_detail

void PkeyFree::operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }

Pkey generateEgsKey()
{
    EVP_PKEY *key = EVP_EC_gen("secp256k1");
    if (!key)
        throw std::runtime_error("no EC key could be made on secp256k1");
    return Pkey(key);
}

// No cipher is given, so the PEM holds the key unencrypted; keepCredentials seals it before
// storing it.
QByteArray privateKeyPem(EVP_PKEY *key)
{
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    const QByteArray pem = egs_csr_detail::bioBytes(bio);
    BIO_free(bio);
    return pem;
}

QByteArray publicKeyPem(EVP_PKEY *key)
{
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, key);
    const QByteArray pem = egs_csr_detail::bioBytes(bio);
    BIO_free(bio);
    return pem;
}

QByteArray buildCsrPem(EVP_PKEY *key, const CsrSubject &subject)
{
    using namespace egs_csr_detail;
    std::unique_ptr<X509_REQ, decltype(&X509_REQ_free)> request(X509_REQ_new(), X509_REQ_free);
    X509_REQ_set_version(request.get(), 0);
    // Borrowed from the request: entries added to it land there, and it must not be freed on its
    // own.
    X509_NAME *name = X509_REQ_get_subject_name(request.get());
    addEntry(name, "C", subject.countryName);
    addEntry(name, "OU", subject.organizationUnitName);
    addEntry(name, "O", subject.organizationName);
    addEntry(name, "CN", subject.commonName);

    STACK_OF(X509_EXTENSION) *extensions = sk_X509_EXTENSION_new_null();
    sk_X509_EXTENSION_push(extensions, templateExtension(subject.templateName));
    sk_X509_EXTENSION_push(extensions, alternativeNameExtension(subject));
    const int added = X509_REQ_add_extensions(request.get(), extensions);
    // The request holds its own encoding by now, and freeing before the check covers the failure
    // path too.
    sk_X509_EXTENSION_pop_free(extensions, X509_EXTENSION_free);
    // The signature covers the subject, extensions and public key, so signing must come last.
    if (!added || !X509_REQ_set_pubkey(request.get(), key) || X509_REQ_sign(request.get(), key, EVP_sha256()) <= 0)
        throw std::runtime_error("the CSR could not be signed");

    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509_REQ(bio, request.get());
    const QByteArray pem = bioBytes(bio);
    BIO_free(bio);
    return pem;
}

std::optional<IssuedCertificate> certificateForKey(const QByteArray &binarySecurityToken, EVP_PKEY *key)
{
    using namespace egs_csr_detail;
    std::unique_ptr<X509, decltype(&X509_free)> certificate(parseCertificate(binarySecurityToken), X509_free);
    if (!certificate)
        return std::nullopt;
    EVP_PKEY *certified = X509_get0_pubkey(certificate.get());
    // Only 1 means equal; keys of different types give a negative number, which a plain truth test
    // would take for a match.
    if (!certified || EVP_PKEY_eq(certified, key) != 1)
        return std::nullopt;
    IssuedCertificate issued;
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, certificate.get());
    // Written anew from the parsed certificate, so the result is PEM whichever form the token had.
    issued.pem = bioBytes(bio);
    BIO_free(bio);
    issued.validFrom = fromAsn1Time(X509_get0_notBefore(certificate.get()));
    issued.validTo = fromAsn1Time(X509_get0_notAfter(certificate.get()));
    return issued;
}

} // namespace orvek::backend::einvoicing
