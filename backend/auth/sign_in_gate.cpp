/*
 * Decides which wrong-PIN counts a sign-in falls under and keeps the device tokens that make a
 * terminal known. The constructor resolves the token once; counts() turns the result into buckets,
 * and the waiting, clock and failure methods all go through that list, so they agree on what is
 * counted. A caller asks retryAfter before checking a PIN, then reports the result through
 * recordFailure or admit. Wrong PINs touch only the buckets, while a right one updates or writes a
 * row of auth_sign_in_devices.
 */
#include "backend/auth/sign_in_gate.h"

#include "backend/auth/secret_hash.h"
#include "backend/schema/value_codec.h"
#include "json/json_read.h"

#include <algorithm>

namespace orvek::backend::auth {

namespace {

// The prefix keeps these hashes apart from those of refresh tokens, which use the same key: one
// string gives different hashes in the two roles.
std::string deviceTokenHash(const BackendConfig &config, const std::string &token)
{
    return keyedHash("device:" + token, config.jwtSecret);
}

} // namespace

nlohmann::ordered_json tooManyAttempts(std::int64_t retryAfter)
{
    return {{"success", false}, {"message", "Too many attempts. Try again later."}, {"retry_after", retryAfter}};
}

std::optional<SignInGate::KnownTerminal> SignInGate::knownTerminalOf(db::Database &db, const BackendConfig &config,
                                                                    const std::string &phone,
                                                                    const std::string &deviceToken)
{
    // Tokens issued here are 43 characters long, so an oversized value is turned away before it
    // costs a hash and a query.
    if (deviceToken.empty() || deviceToken.size() > 256)
        return std::nullopt;
    // The inner join also drops a row whose member no longer exists, so a removed or inactive
    // member's token makes the terminal a stranger.
    const auto rows = db.query("SELECT d.id, d.member_id, d.terminal_id FROM auth_sign_in_devices d "
                               "JOIN store_members m ON m.id = d.member_id "
                               "WHERE d.token_hash = ? AND d.phone = ? AND d.revoked_at IS NULL AND m.is_active = 1",
                               {deviceTokenHash(config, deviceToken), phone});
    if (rows.empty())
        return std::nullopt;
    return KnownTerminal{jsonString(rows.front(), "id"), jsonString(rows.front(), "member_id"),
                         jsonString(rows.front(), "terminal_id")};
}

// The policy is copied and the time fixed here, so one attempt is judged by the same rules and
// clock throughout. db and config are held by reference and must outlive the gate.
SignInGate::SignInGate(db::Database &db, const BackendConfig &config, std::string phone,
                       const std::string &deviceToken, std::string caller, std::int64_t now)
    : m_db(db), m_config(config), m_phone(std::move(phone)), m_caller(std::move(caller)), m_now(now),
      m_policy(pinThrottlePolicy())
{
    const std::optional<KnownTerminal> known = knownTerminalOf(m_db, m_config, m_phone, deviceToken);
    if (!known)
        return;
    m_deviceId = known->deviceId;
    m_tokenMember = known->memberId;
    m_terminalId = known->terminalId;
    m_deviceToken = deviceToken;
}

std::vector<SignInGate::Count> SignInGate::counts() const
{
    // The bucket is named after the row's id, not its token, so the count survives when admit puts
    // a new token into the row.
    if (knownTerminal())
        return {{"device:" + m_deviceId, m_policy.knownTerminal}};
    // A stranger counts under the phone and, if an address is given, under the caller too; a wrong
    // PIN is then taken from both buckets.
    std::vector<Count> counts{{newTerminalsBucket(m_phone), m_policy.newTerminals}};
    if (!m_caller.empty())
        counts.push_back({"caller:" + m_caller, m_policy.newTerminalsPerCaller});
    return counts;
}

std::int64_t SignInGate::retryAfter() const
{
    // Every bucket must allow the attempt, so the longest wait decides: 0 seconds for the phone
    // and 2 for the caller gives 2.
    std::int64_t wait = 0;
    for (const Count &count : counts())
        wait = std::max(wait, pinRetryAfter(m_db, count.bucket, count.rule, m_now));
    return wait;
}

bool SignInGate::countsAheadOfClock() const
{
    const std::vector<Count> all = counts();
    return std::any_of(all.begin(), all.end(),
                       [this](const Count &count) { return pinCountAheadOf(m_db, count.bucket, count.rule, m_now); });
}

void SignInGate::bringCountsToNow()
{
    for (const Count &count : counts())
        bringPinCountToNow(m_db, count.bucket, count.rule, m_now);
}

void SignInGate::recordFailure()
{
    for (const Count &count : counts())
        recordPinFailure(m_db, count.bucket, count.rule, m_now);
}

std::string SignInGate::rowToTakeOver(const std::string &memberId) const
{
    // The member's own token of this terminal, else, when the member holds as
    // many as a member may, the one of theirs ended or unused for longest.
    if (knownTerminal()) {
        // Ended rows match too, so a member returning to this terminal gets the old row revived
        // instead of a second one.
        const auto own = m_db.query("SELECT id FROM auth_sign_in_devices WHERE member_id = ? AND terminal_id = ?",
                                    {memberId, m_terminalId});
        if (!own.empty())
            return jsonString(own.front(), "id");
    }
    // "revoked_at IS NULL" is 0 for ended rows and 1 for live ones, so ended rows come first, then
    // those unused for longest; rowid settles ties.
    const auto held = m_db.query("SELECT id FROM auth_sign_in_devices WHERE member_id = ? "
                                 "ORDER BY revoked_at IS NULL, last_used_at, rowid",
                                 {memberId});
    // Ended rows count towards the limit: with 7 held a new row is inserted, with 8 the first in
    // the order above is reused.
    return std::ssize(held) >= kMaxTerminalsPerMember ? jsonString(held.front(), "id") : std::string();
}

std::string SignInGate::admit(const std::string &memberId)
{
    // The member's own token is kept and only its last use moves, which keeps it from being the
    // next one taken over.
    if (knownTerminal() && m_tokenMember == memberId) {
        m_db.query("UPDATE auth_sign_in_devices SET last_used_at = ? WHERE id = ?", {m_now, m_deviceId});
        return m_deviceToken;
    }
    // Another member's token names the terminal; with none, the terminal is new.
    const std::string terminalId = knownTerminal() ? m_terminalId : schema::newUuid();
    const std::string token = randomToken();
    const std::string hash = deviceTokenHash(m_config, token);
    // Taking over changes the token hash but not the row id: the previous token stops matching,
    // earlier wrong PINs still count, and clearing revoked_at makes the row live again.
    if (const std::string row = rowToTakeOver(memberId); !row.empty())
        m_db.query("UPDATE auth_sign_in_devices SET token_hash = ?, phone = ?, terminal_id = ?, last_used_at = ?, "
                   "revoked_at = NULL WHERE id = ?",
                   {hash, m_phone, terminalId, m_now, row});
    else
        m_db.query("INSERT INTO auth_sign_in_devices (id, token_hash, phone, created_at, last_used_at, member_id, "
                   "terminal_id) VALUES (?, ?, ?, ?, ?, ?, ?)",
                   {schema::newUuid(), hash, m_phone, schema::nowTimestamp(), m_now, memberId, terminalId});
    return token;
}

void SignInGate::endTerminalsOf(db::Database &db, const std::string &memberId)
{
    // The rows remain, so rowToTakeOver can reuse them, and tokens ended before keep their earlier
    // time.
    db.query("UPDATE auth_sign_in_devices SET revoked_at = strftime('%s', 'now') WHERE member_id = ? "
             "AND revoked_at IS NULL",
             {memberId});
}

void SignInGate::forgetUnboundTerminals(db::Database &db)
{
    db.query("DELETE FROM auth_sign_in_devices WHERE member_id IS NULL");
}

} // namespace orvek::backend::auth
