#include "backend/auth/pin_attempts.h"

#include "json/ordered_json.h"

#include <algorithm>
#include <mutex>
#include <optional>

namespace orvek::backend::auth {

namespace {

std::mutex g_policyMutex;
PinThrottlePolicy g_policy;

struct PinCountRow
{
    std::int64_t fullAgainAt = 0;
    std::optional<std::int64_t> lastFailedAt;
};

PinCountRow pinCountRow(db::Database &db, const std::string &bucket)
{
    const auto rows = db.query("SELECT next_free_at, last_failed_at FROM auth_pin_throttle WHERE bucket = ?", {bucket});
    PinCountRow row;
    if (rows.empty())
        return row;
    if (rows.front()["next_free_at"].is_number_integer())
        row.fullAgainAt = rows.front()["next_free_at"].get<std::int64_t>();
    if (rows.front()["last_failed_at"].is_number_integer())
        row.lastFailedAt = rows.front()["last_failed_at"].get<std::int64_t>();
    return row;
}

// The moment the bucket is full again, as of `now`; before it, the bucket
// holds burst − ceil((that moment − now) / interval) checks. Wrong PINs
// stamped later than `now` (the clock went back since) count as made now, and
// no count lies further ahead than a whole burst, whatever stamped it.
std::int64_t fullAgainAt(const PinCountRow &row, const PinBucket &rule, std::int64_t now)
{
    std::int64_t at = row.fullAgainAt;
    if (row.lastFailedAt && *row.lastFailedAt > now)
        at -= *row.lastFailedAt - now;
    return std::min(at, now + std::int64_t(rule.burst) * rule.interval.count());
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
    const std::int64_t wait = fullAgainAt(pinCountRow(db, bucket), rule, now) - now
                              - std::int64_t(rule.burst - 1) * rule.interval.count();
    return std::max<std::int64_t>(wait, 0);
}

void recordPinFailure(db::Database &db, const std::string &bucket, const PinBucket &rule, std::int64_t now)
{
    const std::int64_t next = std::max(fullAgainAt(pinCountRow(db, bucket), rule, now), now) + rule.interval.count();
    db.query("INSERT INTO auth_pin_throttle (bucket, next_free_at, last_failed_at) VALUES (?, ?, ?) "
             "ON CONFLICT(bucket) DO UPDATE SET next_free_at = excluded.next_free_at, "
             "last_failed_at = excluded.last_failed_at",
             {bucket, next, now});
    // Full buckets say nothing a missing row does not: keep the table small.
    db.query("DELETE FROM auth_pin_throttle WHERE next_free_at < ?", {now});
}

bool pinCountAheadOf(db::Database &db, const std::string &bucket, const PinBucket &rule, std::int64_t now)
{
    const PinCountRow row = pinCountRow(db, bucket);
    return (row.lastFailedAt && *row.lastFailedAt > now) || row.fullAgainAt != fullAgainAt(row, rule, now);
}

void bringPinCountToNow(db::Database &db, const std::string &bucket, const PinBucket &rule, std::int64_t now)
{
    const PinCountRow row = pinCountRow(db, bucket);
    db.query("UPDATE auth_pin_throttle SET next_free_at = ?, last_failed_at = ? WHERE bucket = ?",
             {fullAgainAt(row, rule, now), std::min(row.lastFailedAt.value_or(now), now), bucket});
}

void clearPinFailures(db::Database &db, const std::string &bucket)
{
    db.query("DELETE FROM auth_pin_throttle WHERE bucket = ?", {bucket});
}

} // namespace orvek::backend::auth
