#pragma once

#include "backend/db/database.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace orvek::backend::auth {

// A count of wrong PINs that refills with time: `burst` wrong PINs in a row are
// answered at once, then one more each `interval`. In any day a bucket lets
// through at most burst + one day / interval wrong PINs, and a right PIN does
// not refill it (else whoever knows one PIN could alternate it with guesses).
struct PinBucket
{
    int burst;
    std::chrono::seconds interval;

    // The most wrong PINs the bucket lets through in any 24 hours.
    std::int64_t dailyBound() const;
};

// Terminals where a member of the store has signed in count their own wrong
// PINs; every other terminal shares the phone's count, and each caller's
// address has one of its own besides (auth/sign_in_gate.h).
struct PinThrottlePolicy
{
    PinBucket newTerminals{10, std::chrono::seconds(960)};          // per phone, all together: 100 a day
    PinBucket knownTerminal{10, std::chrono::seconds(900)};         // each one's own: 106 a day
    // Per caller, whichever phones it tries: bounds the hashing a caller can
    // ask for (one PIN every 2 seconds), not the guessing, which the phone's bounds.
    PinBucket newTerminalsPerCaller{30, std::chrono::seconds(2)};
    // Sign-ins of terminals without a valid device token that one caller may
    // have waiting or hashing at once; one more is told to wait. Strangers
    // share one lane of hashing, so this keeps one caller from queueing the
    // others' sign-ins behind a score of its own.
    int strangerSignInsPerCaller = 2;
    // Strangers' sign-ins waiting or hashing at once, from all callers: past
    // it a caller is told how long the queue takes (http/fair_turns.h), unless
    // it holds fewer than the busiest caller, whose newest is told instead.
    int strangerSignInsWaiting = 16;
    // The same bound on the known terminals' lane, for each device token and
    // for all the tokens of one member, so that a few tokens (stolen, or a
    // terminal in a loop) take no more of it than their turns.
    int knownSignInsPerToken = 2;
    int knownSignInsPerMember = 4;
};

void setPinThrottlePolicy(PinThrottlePolicy policy);
PinThrottlePolicy pinThrottlePolicy();

// Seconds (from `now`, in seconds since the epoch) until the bucket lets a PIN
// be checked; 0 when it may be checked now. Never more than one interval:
// wrong PINs stamped later than `now` (a clock set back since) count as made now.
std::int64_t pinRetryAfter(db::Database &db, const std::string &bucket, const PinBucket &rule, std::int64_t now);
// Whether the bucket's count was stamped later than `now`. Until it is brought
// to now, the bucket would not refill while the clock catches up with it.
bool pinCountAheadOf(db::Database &db, const std::string &bucket, const PinBucket &rule, std::int64_t now);
// Writes the count as made at `now` (what pinRetryAfter already reads it as).
void bringPinCountToNow(db::Database &db, const std::string &bucket, const PinBucket &rule, std::int64_t now);
// A wrong PIN: takes one from the bucket.
void recordPinFailure(db::Database &db, const std::string &bucket, const PinBucket &rule, std::int64_t now);
// Fills the bucket again (a PIN reset proven by a code sent to the phone).
void clearPinFailures(db::Database &db, const std::string &bucket);

} // namespace orvek::backend::auth
