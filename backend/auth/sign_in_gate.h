#pragma once

#include "backend/auth/pin_attempts.h"
#include "backend/backend_config.h"
#include "backend/db/database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvek::backend::auth {

// The body of the answer (429) to a sign-in told to wait `retryAfter` seconds
// before a PIN of its is checked.
nlohmann::ordered_json tooManyAttempts(std::int64_t retryAfter);

// Which counts a PIN sign-in falls under. Every member signs in with the
// store's phone, which every receipt prints, so wrong PINs counted per phone
// alone would let anyone keep the shop's staff out. Instead a terminal where a
// member has signed in keeps a device token the backend issued on that
// sign-in: it belongs to that member on that terminal, and its wrong PINs
// count in a bucket of its own that no other terminal touches, so nobody's
// wrong PINs keep another terminal out. Terminals without a valid token share
// the phone's bucket, which is strict (PinThrottlePolicy), so that all of them
// together guess no more than about a hundred PINs a day; and each caller's
// address has a bucket of its own there, which bounds the hashing anyone can
// make the backend do, however many phones they try.
//
// A member holds at most kMaxTerminalsPerMember tokens: a sign-in on one more
// terminal takes over the member's token unused for longest, with what it
// counted, so that signing in often neither pushes out anybody else's token
// nor buys more guesses (a member's terminals together allow at most that many
// times one terminal's bound a day). A token ends with its member's
// membership (removed: it is gone; deactivated, or signed out of every
// terminal by the owner: it is refused from then on).
class SignInGate
{
public:
    static constexpr int kMaxTerminalsPerMember = 8;

    // The live token row a terminal keeps for this phone (digits): issued on a
    // member's sign-in with this phone, not ended, its member active. A token
    // of another phone, or none, makes the terminal a stranger.
    struct KnownTerminal
    {
        std::string deviceId;
        std::string memberId;
        std::string terminalId;
    };
    static std::optional<KnownTerminal> knownTerminalOf(db::Database &db, const BackendConfig &config,
                                                        const std::string &phone, const std::string &deviceToken);

    // `deviceToken` is what the terminal sent ("" when none), `caller` the
    // address the request came from.
    SignInGate(db::Database &db, const BackendConfig &config, std::string phone, const std::string &deviceToken,
               std::string caller, std::int64_t now);

    // The count that terminals without a device token share for the phone (digits).
    static std::string newTerminalsBucket(const std::string &phone) { return "phone:" + phone; }

    bool knownTerminal() const { return !m_deviceId.empty(); }
    // Seconds the caller must wait before a PIN is checked; 0: check it now.
    std::int64_t retryAfter() const;
    // Whether a count this attempt falls under was stamped later than now (the
    // clock went back since); bringCountsToNow, inside a write, makes it count
    // as made now, so that it refills from now on.
    bool countsAheadOfClock() const;
    void bringCountsToNow();
    // A wrong PIN. Inside the sign-in's write.
    void recordFailure();
    // A right PIN of this member: the token the terminal keeps from now on (the
    // one it sent when that was the member's own). Inside the sign-in's write.
    std::string admit(const std::string &memberId);

    // The member's tokens are refused from now on (their rows and counts stay).
    static void endTerminalsOf(db::Database &db, const std::string &memberId);
    // Tokens kept from before they belonged to a member were bound to the phone
    // alone, and so outlived whoever earned them: they end. Run at start.
    static void forgetUnboundTerminals(db::Database &db);

private:
    struct Count
    {
        std::string bucket;
        PinBucket rule;
    };
    // The buckets this attempt counts in.
    std::vector<Count> counts() const;
    // The member's row whose token this terminal keeps from now on; "" for a new one.
    std::string rowToTakeOver(const std::string &memberId) const;

    db::Database &m_db;
    const BackendConfig &m_config;
    std::string m_phone;
    std::string m_caller;
    std::string m_deviceToken;
    std::string m_deviceId;
    std::string m_tokenMember;
    std::string m_terminalId;
    std::int64_t m_now;
    PinThrottlePolicy m_policy;
};

} // namespace orvek::backend::auth
