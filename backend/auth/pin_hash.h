#pragma once

#include <cstddef>
#include <string>

namespace orvek::backend::auth {

// How much work one PIN hash costs (libsodium Argon2id). Stored hashes carry their
// own parameters, so lowering the cost (tests) never breaks hashes made before.
struct PinHashCost
{
    unsigned long long opsLimit;
    std::size_t memLimit;

    static PinHashCost interactive();
    static PinHashCost minimal(); // tests only: the fastest Argon2id allows
};

void setPinHashCost(PinHashCost cost);
PinHashCost pinHashCost();

// A salted Argon2id hash string of the PIN; the PIN itself is never stored.
std::string hashPin(const std::string &pin);
bool verifyPin(const std::string &pin, const std::string &storedHash);

// Six decimal digits, nothing else.
bool isWellFormedPin(const std::string &pin);

} // namespace orvek::backend::auth
