#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

typedef struct evp_pkey_st EVP_PKEY;

namespace orvek::backend::einvoicing {

// What the certificate signing request of a store's e-invoicing unit says.
struct CsrSubject
{
    QString commonName;             // CN
    QString organizationUnitName;   // OU
    QString organizationName;       // O
    QString countryName;            // C
    QString serialNumber;           // SN of the alternative name: "1-maker|2-model|3-serial"
    QString organizationIdentification; // UID: the VAT number
    QString functionalityMap;       // title: the invoice types, e.g. "1100"
    QString locationAddress;        // registeredAddress
    QString industryBusinessCategory; // businessCategory
    QString templateName;           // the certificate template extension
};

struct PkeyFree
{
    void operator()(EVP_PKEY *key) const;
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

// An EC key on secp256k1, the curve the authority signs invoices with.
Pkey generateEgsKey();

QByteArray privateKeyPem(EVP_PKEY *key);
QByteArray publicKeyPem(EVP_PKEY *key);

// A PEM "CERTIFICATE REQUEST" signed with SHA-256 by the key. Throws
// std::runtime_error when OpenSSL refuses a value (the caller checked them).
QByteArray buildCsrPem(EVP_PKEY *key, const CsrSubject &subject);

struct IssuedCertificate
{
    QByteArray pem;
    QDateTime validFrom;
    QDateTime validTo;
};

// The certificate in the authority's "binarySecurityToken": base64 of the
// certificate's base64 DER (also taken: base64 of a PEM, or of DER). Null when
// it holds no certificate or the certificate is not for `key`.
std::optional<IssuedCertificate> certificateForKey(const QByteArray &binarySecurityToken, EVP_PKEY *key);

} // namespace orvek::backend::einvoicing
