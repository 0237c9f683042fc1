#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace orvek::backend::einvoicing {

// Seals the e-invoicing credentials (private key, CSID secret and token) with
// a key kept in the data directory ("einvoicing.key", owner-only, made on
// first use), so a copy of the database alone reveals none of them.
class CredentialSeal
{
public:
    static QString keyFileName() { return QStringLiteral("einvoicing.key"); }

    // Throws std::runtime_error when the key file cannot be read or made.
    explicit CredentialSeal(const QString &dataDir);

    // base64 of nonce and ciphertext (libsodium secretbox).
    QByteArray seal(const QByteArray &plain) const;
    // Null when the text was not sealed with this key.
    std::optional<QByteArray> unseal(const QByteArray &sealed) const;

private:
    QByteArray m_key;
};

} // namespace orvek::backend::einvoicing
