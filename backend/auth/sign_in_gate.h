#pragma once

#include "backend/auth/pin_attempts.h"
#include "backend/backend_config.h"
#include "backend/db/database.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orvek::backend::auth {

// Which count a PIN sign-in falls under. Every member signs in with the
// store's phone, which every receipt prints, so wrong PINs counted per phone
// alone would let anyone keep the shop's staff out. Instead a terminal where a
// member has signed in before carries a device token the backend issued on
// that sign-in (bound to the phone; kept here only as a keyed hash): its wrong
// PINs count in a bucket of its own and in one that all known terminals of the
// phone share, which no terminal without a token touches. Terminals without a
// valid token share the phone's bucket, which is strict (PinThrottlePolicy), so
// that all of them together guess no more than about a hundred PINs a day.
// The known terminals' shared bound keeps a member who knows one PIN from
// guessing others by minting tokens on fresh terminals.
class SignInGate
{
public:
    // At most this many terminals keep a token for one phone; a new one pushes
    // out the one unused for longest.
    static constexpr int kMaxTerminalsPerPhone = 50;

    // `deviceToken` is what the terminal sent ("" when none).
    SignInGate(db::Database &db, const BackendConfig &config, std::string phone, const std::string &deviceToken,
               std::int64_t now);

    // The count that terminals without a device token share for the phone (digits).
    static std::string newTerminalsBucket(const std::string &phone) { return "phone:" + phone; }

    bool knownTerminal() const { return !m_deviceId.empty(); }
    // Seconds the caller must wait before a PIN is checked; 0: check it now.
    std::int64_t retryAfter() const;
    void recordFailure();
    // A right PIN: the token the terminal keeps from now on (a new one when it
    // had none valid for this phone).
    std::string admit();

private:
    struct Count
    {
        std::string bucket;
        const PinBucket &rule;
    };
    // The buckets this attempt counts in.
    std::vector<Count> counts() const;

    db::Database &m_db;
    const BackendConfig &m_config;
    std::string m_phone;
    std::string m_deviceToken;
    std::string m_deviceId;
    std::int64_t m_now;
    PinThrottlePolicy m_policy;
};

} // namespace orvek::backend::auth
