#pragma once

#include <QHostAddress>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

namespace orvek::backend::tls {

// What the backend serves https with: its certificate (followed by the chain of the
// authority that issued it, when a shop gave one) and the certificate's private key.
struct TlsIdentity
{
    QList<QSslCertificate> chain;
    QSslKey key;

    const QSslCertificate &certificate() const { return chain.front(); }
    // SHA-256 of the certificate, "AB:CD:…": what a terminal shows its owner at the
    // first connection and keeps, and what the server prints when it starts.
    QString fingerprint() const;
};

// A shop's own PEM files (a certificate or a chain, and its unprotected private key).
// Throws std::runtime_error naming the file that cannot be used and why.
TlsIdentity readTlsIdentity(const QString &certificateFile, const QString &keyFile);

// The pair kept in the data directory's "tls" folder, made the first time it is needed:
// a P-256 key (owner-only, as the other secrets) and a certificate signed by it that never
// expires, since terminals trust it by its fingerprint and a new one would lock them out.
// Throws std::runtime_error when the pair can neither be read nor made.
TlsIdentity dataDirectoryTlsIdentity(const QString &dataDir);

// Whether a server listening on this address speaks https: always beyond this machine
// (the shop's network carries PINs and tokens), on a loopback address only when asked.
bool servesTls(const QHostAddress &address, bool onLoopbackToo);

} // namespace orvek::backend::tls
