#pragma once

#include "backend/db/database.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace orvek::backend::auth {

// How repeated wrong PINs for one phone are slowed down and then locked out. Counted
// per phone whether or not the phone belongs to anyone, so the answers never tell.
struct PinThrottlePolicy
{
    int freeFailures = 3;                       // failures answered without any wait
    std::chrono::seconds slowdown{30};          // wait after each further failure
    int lockAfterFailures = 5;                  // then the phone is locked
    std::chrono::seconds lockout{15 * 60};
};

void setPinThrottlePolicy(PinThrottlePolicy policy);
PinThrottlePolicy pinThrottlePolicy();

// Seconds until the phone may try again; 0 when it may try now.
std::int64_t pinRetryAfter(db::Database &db, const std::string &phone);
// A wrong PIN (or an unknown phone): counts a failure and sets the next wait.
void recordPinFailure(db::Database &db, const std::string &phone);
// A right PIN clears the count.
void clearPinFailures(db::Database &db, const std::string &phone);

} // namespace orvek::backend::auth
