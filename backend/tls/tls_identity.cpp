/*
 * Supplies the certificate and key the backend uses for TLS, either read from named files or kept
 * in a folder of the data directory and made there when missing. Both ways end in identityOf,
 * which checks with OpenSSL that the two belong together and then loads them into Qt's types.
 * Problems are thrown as runtime_error with a message naming the file or the step, so a caller
 * gets a usable identity or an exception.
 */
#include "backend/tls/tls_identity.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace orvek::backend::tls {

namespace {

// The free function is part of the type, so the deleter holds no data and each unique_ptr below
// stays the size of a bare pointer. unique_ptr does not call it for null.
template <auto Free>
struct OpensslFree
{
    template <typename T>
    void operator()(T *p) const
    {
        Free(p);
    }
};
using Bio = std::unique_ptr<BIO, OpensslFree<BIO_free_all>>;
using PrivateKey = std::unique_ptr<EVP_PKEY, OpensslFree<EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, OpensslFree<X509_free>>;
using BigNumber = std::unique_ptr<BIGNUM, OpensslFree<BN_free>>;

constexpr auto kFolder = "tls";
constexpr auto kCertificateName = "server-certificate.pem";
constexpr auto kKeyName = "server-key.pem";
constexpr auto kCommonName = "Orvek POS backend";

// Being noreturn, it lets callers go on after a check as if the check had held.
[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

QByteArray readFile(const QString &path, const char *what)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read the %1 %2: %3").arg(QLatin1String(what), path, file.errorString()));
    return file.readAll();
}

// The BIO reads straight from `bytes` without copying them, so the array must outlive it and stay
// unchanged.
Bio memoryOf(const QByteArray &bytes)
{
    return Bio(BIO_new_mem_buf(bytes.constData(), int(bytes.size())));
}

// OpenSSL hands out a pointer into the BIO's own memory; QByteArray copies it, so the result
// outlives the BIO.
QByteArray bioBytes(BIO *bio)
{
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, qsizetype(size));
}

// Qt takes a key only when told its kind; a shop's key may be of any of them.
QSslKey qtKeyOf(const QByteArray &pem)
{
    // A key read as the wrong kind comes out null and the next kind is tried. The P-256 key from
    // madePair is found on the second try, as Ec.
    for (const QSsl::KeyAlgorithm algorithm : {QSsl::Rsa, QSsl::Ec, QSsl::Dsa}) {
        QSslKey key(pem, algorithm, QSsl::Pem, QSsl::PrivateKey);
        if (!key.isNull())
            return key;
    }
    return {};
}

// A key that is not the certificate's would fail every handshake, with nothing said
// at the server: refused here, at start.
void requireMatchingPair(const QByteArray &certificatePem, const QByteArray &keyPem, const QString &certificateFile,
                         const QString &keyFile)
{
    const Bio certificateBio = memoryOf(certificatePem);
    // Reads only the first certificate in the file, so in a chain the server's own must come
    // before the intermediates.
    const Certificate certificate(PEM_read_bio_X509(certificateBio.get(), nullptr, nullptr, nullptr));
    const Bio keyBio = memoryOf(keyPem);
    // An empty passphrase callback: a protected key is refused, not asked for on the console.
    const PrivateKey key(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, [](char *, int, int, void *) { return 0; },
                                                 nullptr));
    if (!certificate)
        fail(QStringLiteral("%1 holds no PEM certificate").arg(certificateFile));
    if (!key)
        fail(QStringLiteral("%1 holds no PEM private key without a passphrase").arg(keyFile));
    if (X509_check_private_key(certificate.get(), key.get()) != 1)
        fail(QStringLiteral("the private key in %1 is not the key of the certificate in %2").arg(keyFile, certificateFile));
}

// The file names serve only the error messages; the contents come from the two byte arrays. The
// pair is checked before Qt parses it, so a mismatch is reported as such. The chain takes in every
// certificate of the file, not just the first.
TlsIdentity identityOf(const QByteArray &certificatePem, const QByteArray &keyPem, const QString &certificateFile,
                       const QString &keyFile)
{
    requireMatchingPair(certificatePem, keyPem, certificateFile, keyFile);
    TlsIdentity identity;
    identity.chain = QSslCertificate::fromData(certificatePem, QSsl::Pem);
    identity.key = qtKeyOf(keyPem);
    if (identity.chain.isEmpty())
        fail(QStringLiteral("%1 holds no certificate Qt can read").arg(certificateFile));
    if (identity.key.isNull())
        fail(QStringLiteral("%1 holds no private key Qt can read").arg(keyFile));
    return identity;
}

void addExtension(X509 *certificate, int nid, const char *value)
{
    X509V3_CTX context;
    // Subject and issuer are the same certificate here, as it signs itself.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    // X509_add_ext adds a copy, so the extension made here is freed on success and on failure
    // alike; freeing null does nothing. The -1 appends it after those already there.
    if (!extension || !X509_add_ext(certificate, extension, -1)) {
        X509_EXTENSION_free(extension);
        fail(QStringLiteral("cannot make the backend's certificate"));
    }
    X509_EXTENSION_free(extension);
}

struct PemPair
{
    QByteArray certificate;
    QByteArray key;
};

// Makes a fresh P-256 key and a certificate signed with it, both as PEM text. Nothing touches the
// disk here; the caller stores the pair.
PemPair madePair()
{
    const PrivateKey key(EVP_EC_gen("P-256"));
    const Certificate certificate(X509_new());
    const BigNumber serial(BN_new());
    // 127 random bits fit 16 bytes with the top bit clear, so the serial number is positive
    // without an extra leading byte. It sets apart certificates that all carry the same name.
    if (!key || !certificate || !serial || !BN_rand(serial.get(), 127, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY))
        fail(QStringLiteral("cannot make the backend's key"));
    X509_set_version(certificate.get(), X509_VERSION_3);
    BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(certificate.get()));
    // A day back, for terminals whose clocks run behind the server's.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -24L * 60 * 60);
    // The date that means "no expiry" for certificates.
    ASN1_TIME_set_string(X509_getm_notAfter(certificate.get()), "99991231235959Z");
    X509_set_pubkey(certificate.get(), key.get());
    X509_NAME *name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(kCommonName), -1, -1, 0);
    // The issuer is the certificate's own subject: it is self-signed, so a client has to know it
    // beforehand, no authority vouches for it.
    X509_set_issuer_name(certificate.get(), name);
    // With CA:FALSE, the key cannot be used to vouch for other certificates even where this one is
    // trusted.
    addExtension(certificate.get(), NID_basic_constraints, "critical,CA:FALSE");
    addExtension(certificate.get(), NID_key_usage, "critical,digitalSignature");
    addExtension(certificate.get(), NID_ext_key_usage, "serverAuth");
    // Signing comes last, because the signature covers the names, dates, key and extensions; a
    // change after it would make the certificate invalid.
    if (!X509_sign(certificate.get(), key.get(), EVP_sha256()))
        fail(QStringLiteral("cannot sign the backend's certificate"));

    const Bio keyOut(BIO_new(BIO_s_mem()));
    const Bio certificateOut(BIO_new(BIO_s_mem()));
    // No cipher is given, so the key is written without a passphrase, as requireMatchingPair needs
    // on the next start. Only the file's permissions protect it.
    if (!PEM_write_bio_PrivateKey(keyOut.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr)
        || !PEM_write_bio_X509(certificateOut.get(), certificate.get()))
        fail(QStringLiteral("cannot write the backend's certificate"));
    return {bioBytes(certificateOut.get()), bioBytes(keyOut.get())};
}

// Created owner-only from its first byte: a key never stands readable by others, even briefly.
void writeNewFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions)
{
    // NewOnly refuses a path that exists, so a leftover is removed first. That also matters for
    // the permissions, which apply only when a file is created.
    QFile::remove(path);
    QFile file(path);
    // The flush brings a late write error, such as a full disk, out here, where it can still be
    // reported.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, permissions) || file.write(bytes) != bytes.size()
        || !file.flush())
        fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

} // namespace

QString TlsIdentity::fingerprint() const
{
    // A SHA-256 digest has 32 bytes, so this gives 32 pairs of capital hex digits with colons
    // between, 95 characters in all.
    return QString::fromLatin1(certificate().digest(QCryptographicHash::Sha256).toHex(':').toUpper());
}

TlsIdentity readTlsIdentity(const QString &certificateFile, const QString &keyFile)
{
    return identityOf(readFile(certificateFile, "certificate"), readFile(keyFile, "private key"), certificateFile,
                      keyFile);
}

TlsIdentity dataDirectoryTlsIdentity(const QString &dataDir)
{
    const QString folder = dataDir + u'/' + QLatin1String(kFolder);
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("cannot create %1").arg(folder));
    // Applied at each start, also to a folder that was there before. The owner's execute bit is
    // what allows entering the folder.
    QFile(folder).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString certificateFile = folder + u'/' + QLatin1String(kCertificateName);
    const QString keyFile = folder + u'/' + QLatin1String(kKeyName);
    // Both or neither: a start cut short between the two files leaves half a pair, made again.
    if (QFile::exists(certificateFile) && QFile::exists(keyFile))
        return readTlsIdentity(certificateFile, keyFile);
    // Reached only when a file is missing. A complete pair that cannot be read or does not match
    // makes readTlsIdentity throw and is never replaced by a new one, which would change the
    // fingerprint.
    const PemPair made = madePair();
    writeNewFile(keyFile, made.key, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    writeNewFile(certificateFile, made.certificate,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // Built from the bytes just written, not read back, and put through the same checks as a pair
    // from disk.
    return identityOf(made.certificate, made.key, certificateFile, keyFile);
}

bool servesTls(const QHostAddress &address, bool onLoopbackToo)
{
    // A loopback address gets TLS only when onLoopbackToo is set; any other address gets it
    // regardless.
    return onLoopbackToo || !address.isLoopback();
}

} // namespace orvek::backend::tls
