/*
 * Encrypts short secrets with a key file in the data directory, using libsodium's secretbox. The
 * constructor loads the key or makes one, and seal() and unseal() then use it from memory. What
 * seal() writes is the nonce followed by the authenticated ciphertext, and unseal() takes it apart
 * by the same layout.
 */
#include "backend/einvoicing/credential_seal.h"

#include <QFile>

#include <sodium.h>

#include <stdexcept>

namespace orvek::backend::einvoicing {

CredentialSeal::CredentialSeal(const QString &dataDir)
{
    // A repeated call returns 1, which is also success; only a negative result is a failure.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not start");
    QFile file(dataDir + '/' + keyFileName());
    if (file.open(QIODevice::ReadOnly)) {
        m_key = file.readAll();
        // A key of the wrong length is refused rather than replaced, as a new key could open
        // nothing sealed before.
        if (m_key.size() != crypto_secretbox_KEYBYTES)
            throw std::runtime_error("the e-invoicing key file is damaged");
        return;
    }
    m_key.resize(crypto_secretbox_KEYBYTES);
    randombytes_buf(m_key.data(), size_t(m_key.size()));
    // NewOnly fails when the file exists, so a key that is there but could not be read is never
    // overwritten. Permissions are narrowed before the key is written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || file.write(m_key) != m_key.size())
        throw std::runtime_error("the e-invoicing key file could not be written");
}

QByteArray CredentialSeal::seal(const QByteArray &plain) const
{
    // With a 24-byte nonce and a 16-byte tag, 5 bytes of input make 45, or 60 characters in
    // base64.
    QByteArray sealed(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + plain.size(), Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(sealed.data());
    // A fresh nonce each time, as secretbox must not reuse one under the same key.
    randombytes_buf(out, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(plain.constData()),
                          size_t(plain.size()), out, reinterpret_cast<const unsigned char *>(m_key.constData()));
    return sealed.toBase64();
}

std::optional<QByteArray> CredentialSeal::unseal(const QByteArray &text) const
{
    const QByteArray sealed = QByteArray::fromBase64(text);
    const qsizetype overhead = qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    // Keeps the size computed below from going negative; exactly the overhead is a sealed empty
    // value.
    if (sealed.size() < overhead)
        return std::nullopt;
    QByteArray plain(sealed.size() - overhead, Qt::Uninitialized);
    const auto *in = reinterpret_cast<const unsigned char *>(sealed.constData());
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()), in + crypto_secretbox_NONCEBYTES,
                                   size_t(sealed.size()) - crypto_secretbox_NONCEBYTES, in,
                                   reinterpret_cast<const unsigned char *>(m_key.constData()))
        != 0)
        return std::nullopt;
    return plain;
}

} // namespace orvek::backend::einvoicing
