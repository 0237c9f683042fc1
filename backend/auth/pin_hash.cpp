/*
 * Hashes member PINs with libsodium's Argon2id and checks them against stored hashes. A
 * process-wide cost, held in two atomics, is read each time hashPin runs, so a change applies from
 * the next hash on. verifyPin ignores that cost and takes salt and cost from the stored string.
 */
#include "backend/auth/pin_hash.h"

#include <sodium.h>

#include <atomic>
#include <stdexcept>

namespace orvek::backend::auth {

namespace {

std::atomic<unsigned long long> g_opsLimit{crypto_pwhash_OPSLIMIT_INTERACTIVE};
std::atomic<std::size_t> g_memLimit{crypto_pwhash_MEMLIMIT_INTERACTIVE};

} // namespace

PinHashCost PinHashCost::interactive()
{
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

PinHashCost PinHashCost::minimal()
{
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

void setPinHashCost(PinHashCost cost)
{
    g_opsLimit = cost.opsLimit;
    g_memLimit = cost.memLimit;
}

PinHashCost pinHashCost()
{
    return {g_opsLimit.load(), g_memLimit.load()};
}

std::string hashPin(const std::string &pin)
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not start");
    // The buffer size includes the terminating zero that libsodium writes, which the conversion to
    // std::string below relies on.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, pin.data(), pin.size(), g_opsLimit.load(), g_memLimit.load(),
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("out of memory while hashing a PIN");
    return std::string(out);
}

bool verifyPin(const std::string &pin, const std::string &storedHash)
{
    // A valid hash string is shorter than this constant, which counts the terminating zero; longer
    // or empty values are a mismatch without any hashing.
    if (storedHash.empty() || storedHash.size() >= crypto_pwhash_STRBYTES)
        return false;
    if (sodium_init() < 0)
        return false;
    return crypto_pwhash_str_verify(storedHash.c_str(), pin.data(), pin.size()) == 0;
}

bool isWellFormedPin(const std::string &pin)
{
    if (pin.size() != 6)
        return false;
    for (char c : pin) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace orvek::backend::auth
