#include "backend/auth/pin_attempts.h"

#include "json/ordered_json.h"

#include <QDateTime>

#include <mutex>

namespace orvek::backend::auth {

namespace {

std::mutex g_policyMutex;
PinThrottlePolicy g_policy;

std::int64_t nowSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

std::int64_t integerOf(const nlohmann::ordered_json &value)
{
    return value.is_number_integer() ? value.get<std::int64_t>() : 0;
}

} // namespace

void setPinThrottlePolicy(PinThrottlePolicy policy)
{
    std::lock_guard lock(g_policyMutex);
    g_policy = policy;
}

PinThrottlePolicy pinThrottlePolicy()
{
    std::lock_guard lock(g_policyMutex);
    return g_policy;
}

std::int64_t pinRetryAfter(db::Database &db, const std::string &phone)
{
    const auto rows = db.query("SELECT next_attempt_at FROM auth_pin_attempts WHERE phone = ?", {phone});
    if (rows.empty())
        return 0;
    const std::int64_t wait = integerOf(rows.front()["next_attempt_at"]) - nowSeconds();
    return wait > 0 ? wait : 0;
}

void recordPinFailure(db::Database &db, const std::string &phone)
{
    const PinThrottlePolicy policy = pinThrottlePolicy();
    const auto rows = db.query("SELECT failures FROM auth_pin_attempts WHERE phone = ?", {phone});
    const std::int64_t failures = (rows.empty() ? 0 : integerOf(rows.front()["failures"])) + 1;

    std::int64_t wait = 0;
    if (failures >= policy.lockAfterFailures)
        wait = policy.lockout.count();
    else if (failures > policy.freeFailures)
        wait = policy.slowdown.count() * (failures - policy.freeFailures);
    // A lockout that ran out starts a fresh count, so the next failure is not a new lockout.
    const std::int64_t stored = failures >= policy.lockAfterFailures ? 0 : failures;

    db.query("INSERT INTO auth_pin_attempts (phone, failures, next_attempt_at) VALUES (?, ?, ?) "
             "ON CONFLICT(phone) DO UPDATE SET failures = excluded.failures, "
             "next_attempt_at = excluded.next_attempt_at",
             {phone, stored, nowSeconds() + wait});
}

void clearPinFailures(db::Database &db, const std::string &phone)
{
    db.query("DELETE FROM auth_pin_attempts WHERE phone = ?", {phone});
}

} // namespace orvek::backend::auth
