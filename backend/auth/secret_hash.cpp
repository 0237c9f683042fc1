/*
 * Makes random tokens, and the keyed hashes by which they can be stored and looked up. The same
 * value and key give the same hash, so a query can match on it.
 */
#include "backend/auth/secret_hash.h"

#include <sodium.h>

namespace orvek::backend::auth {

std::string keyedHash(const std::string &secretValue, const QByteArray &key)
{
    unsigned char out[32];
    // BLAKE2b accepts at most 64 key bytes, so bytes of a longer key beyond those have no effect.
    const QByteArray k = key.left(crypto_generichash_KEYBYTES_MAX);
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char *>(secretValue.data()),
                       secretValue.size(), reinterpret_cast<const unsigned char *>(k.constData()), size_t(k.size()));
    return QByteArray(reinterpret_cast<const char *>(out), sizeof out).toHex().toStdString();
}

std::string randomToken(size_t bytes)
{
    QByteArray raw(qsizetype(bytes), '\0');
    randombytes_buf(raw.data(), bytes);
    // The default 32 bytes become 43 characters once the padding is dropped.
    return raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals).toStdString();
}

bool sameHash(const std::string &a, const std::string &b)
{
    // The sizes are compared first because sodium_memcmp reads a.size() bytes from both strings.
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace orvek::backend::auth
