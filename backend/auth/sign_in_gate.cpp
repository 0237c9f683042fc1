#include "backend/auth/sign_in_gate.h"

#include "backend/auth/secret_hash.h"
#include "backend/schema/value_codec.h"
#include "json/json_read.h"

#include <algorithm>

namespace orvek::backend::auth {

namespace {

std::string deviceTokenHash(const BackendConfig &config, const std::string &token)
{
    return keyedHash("device:" + token, config.jwtSecret);
}

} // namespace

SignInGate::SignInGate(db::Database &db, const BackendConfig &config, std::string phone, const std::string &deviceToken,
                       std::int64_t now)
    : m_db(db), m_config(config), m_phone(std::move(phone)), m_now(now), m_policy(pinThrottlePolicy())
{
    if (deviceToken.empty() || deviceToken.size() > 256)
        return;
    const auto rows = m_db.query("SELECT id FROM auth_sign_in_devices WHERE token_hash = ? AND phone = ?",
                                 {deviceTokenHash(m_config, deviceToken), m_phone});
    if (!rows.empty()) {
        m_deviceId = jsonString(rows.front(), "id");
        m_deviceToken = deviceToken;
    }
}

std::vector<SignInGate::Count> SignInGate::counts() const
{
    if (!knownTerminal())
        return {{newTerminalsBucket(m_phone), m_policy.newTerminals}};
    return {{"device:" + m_deviceId, m_policy.knownTerminal},
            {"known:" + m_phone, m_policy.knownTerminalsTogether}};
}

std::int64_t SignInGate::retryAfter() const
{
    std::int64_t wait = 0;
    for (const Count &count : counts())
        wait = std::max(wait, pinRetryAfter(m_db, count.bucket, count.rule, m_now));
    return wait;
}

void SignInGate::recordFailure()
{
    for (const Count &count : counts())
        recordPinFailure(m_db, count.bucket, count.rule, m_now);
}

std::string SignInGate::admit()
{
    if (knownTerminal()) {
        m_db.query("UPDATE auth_sign_in_devices SET last_used_at = ? WHERE id = ?", {m_now, m_deviceId});
        return m_deviceToken;
    }
    const std::string token = randomToken();
    const std::string id = schema::newUuid();
    m_db.query("INSERT INTO auth_sign_in_devices (id, token_hash, phone, created_at, last_used_at) "
               "VALUES (?, ?, ?, ?, ?)",
               {id, deviceTokenHash(m_config, token), m_phone, schema::nowTimestamp(), m_now});
    // The terminals unused for longest go, with what they counted.
    const auto stale = m_db.query("SELECT id FROM auth_sign_in_devices WHERE phone = ? "
                                  "ORDER BY last_used_at DESC, rowid DESC LIMIT -1 OFFSET ?",
                                  {m_phone, kMaxTerminalsPerPhone});
    for (const auto &row : stale) {
        m_db.query("DELETE FROM auth_pin_throttle WHERE bucket = ?", {"device:" + jsonString(row, "id")});
        m_db.query("DELETE FROM auth_sign_in_devices WHERE id = ?", {row["id"]});
    }
    m_deviceId = id;
    m_deviceToken = token;
    return token;
}

} // namespace orvek::backend::auth
