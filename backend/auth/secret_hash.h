#pragma once

#include <QByteArray>

#include <string>

namespace orvek::backend::auth {

// Keyed BLAKE2b of a token or code, hex encoded: what the database keeps in
// place of the secret itself.
std::string keyedHash(const std::string &secretValue, const QByteArray &key);
// URL-safe random token of `bytes` random bytes.
std::string randomToken(size_t bytes = 32);
// Constant-time comparison of two hashes.
bool sameHash(const std::string &a, const std::string &b);

} // namespace orvek::backend::auth
