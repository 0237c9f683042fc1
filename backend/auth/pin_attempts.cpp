#include "backend/auth/pin_attempts.h"

#include "json/ordered_json.h"

#include <algorithm>
#include <mutex>

namespace orvek::backend::auth {

namespace {

std::mutex g_policyMutex;
PinThrottlePolicy g_policy;

// The moment the bucket is full again; before it, the bucket holds
// burst − ceil((nextFreeAt − now) / interval) checks.
std::int64_t nextFreeAt(db::Database &db, const std::string &bucket)
{
    const auto rows = db.query("SELECT next_free_at FROM auth_pin_throttle WHERE bucket = ?", {bucket});
    if (rows.empty() || !rows.front()["next_free_at"].is_number_integer())
        return 0;
    return rows.front()["next_free_at"].get<std::int64_t>();
}

} // namespace

std::int64_t PinBucket::dailyBound() const
{
    return burst + std::int64_t(24 * 3600) / std::max<std::int64_t>(1, interval.count());
}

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

std::int64_t pinRetryAfter(db::Database &db, const std::string &bucket, const PinBucket &rule, std::int64_t now)
{
    // One more wrong PIN may not put the bucket more than `burst` intervals behind.
    const std::int64_t wait = nextFreeAt(db, bucket) - now - std::int64_t(rule.burst - 1) * rule.interval.count();
    return std::max<std::int64_t>(wait, 0);
}

void recordPinFailure(db::Database &db, const std::string &bucket, const PinBucket &rule, std::int64_t now)
{
    const std::int64_t next = std::max(nextFreeAt(db, bucket), now) + rule.interval.count();
    db.query("INSERT INTO auth_pin_throttle (bucket, next_free_at) VALUES (?, ?) "
             "ON CONFLICT(bucket) DO UPDATE SET next_free_at = excluded.next_free_at",
             {bucket, next});
    // Full buckets say nothing a missing row does not: keep the table small.
    db.query("DELETE FROM auth_pin_throttle WHERE next_free_at < ?", {now});
}

void clearPinFailures(db::Database &db, const std::string &bucket)
{
    db.query("DELETE FROM auth_pin_throttle WHERE bucket = ?", {bucket});
}

} // namespace orvek::backend::auth
