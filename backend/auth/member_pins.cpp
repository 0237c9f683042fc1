#include "backend/auth/member_pins.h"

#include "backend/auth/pin_hash.h"
#include "backend/auth/secret_hash.h"
#include "backend/auth/sessions.h"
#include "json/json_read.h"

#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace orvek::backend::auth {

using Json = nlohmann::ordered_json;

namespace member_pins_detail {

constexpr const char *memberColumns = "id, store_id, role_id, display_name, is_owner, is_active, phone, user_id, "
                                      "pin_hash, created_at";

Json withoutHash(Json row)
{
    row.erase("pin_hash");
    return row;
}

// Which of the hashes the PIN matches. Each is a slow Argon2id check, so the
// checks share the cores: a phone shared by a score of members whose PINs
// predate lookup keys would otherwise take seconds.
std::vector<bool> verifyEach(const std::string &pin, const std::vector<std::string> &hashes)
{
    std::vector<char> matched(hashes.size(), 0);
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t i = next++; i < hashes.size(); i = next++)
            matched[i] = verifyPin(pin, hashes[i]) ? 1 : 0;
    };
    const size_t workers = std::min<size_t>(hashes.size(), std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (size_t i = 1; i < workers; ++i)
        threads.emplace_back(work);
    work();
    for (auto &thread : threads)
        thread.join();
    return {matched.begin(), matched.end()};
}

// The rows under the phone whose PIN predates lookup keys.
std::vector<Json> unkeyedRowsOf(db::Database &db, const std::string &digits)
{
    std::vector<Json> rows;
    for (auto &row : db.query(std::string("SELECT ") + memberColumns + " FROM store_members WHERE pin_lookup IS NULL "
                                                                       "AND phone IS NOT NULL AND pin_hash IS NOT NULL "
                                                                       "ORDER BY created_at, rowid"))
        if (normalizePhone(jsonString(row, "phone")) == digits)
            rows.push_back(std::move(row));
    return rows;
}

// The rows whose hash the PIN matches.
std::vector<Json> matchesAmong(std::vector<Json> rows, const std::string &pin)
{
    std::vector<std::string> hashes;
    for (const auto &row : rows)
        hashes.push_back(jsonString(row, "pin_hash"));
    const std::vector<bool> matched = verifyEach(pin, hashes);
    std::vector<Json> matches;
    for (size_t i = 0; i < rows.size(); ++i)
        if (matched[i])
            matches.push_back(std::move(rows[i]));
    return matches;
}

} // namespace member_pins_detail

std::string pinLookupKey(const QByteArray &secret, const std::string &phone, const std::string &pin)
{
    const std::string message = normalizePhone(phone) + '\n' + pin;
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char *>(secret.constData()),
                                size_t(secret.size()));
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char *>(message.data()), message.size());
    unsigned char out[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_final(&state, out);
    return QByteArray(reinterpret_cast<const char *>(out), sizeof out).toHex().toStdString();
}

StoredPin storedPin(const QByteArray &secret, const std::string &phone, const std::string &pin)
{
    const bool hasPhone = !normalizePhone(phone).empty();
    return {hashPin(pin), hasPhone ? Json(pinLookupKey(secret, phone, pin)) : Json()};
}

void setMemberPin(db::Database &db, const QByteArray &secret, const std::string &memberId, const std::string &pin)
{
    const auto rows = db.query("SELECT phone FROM store_members WHERE id = ?", {memberId});
    const std::string phone = rows.empty() ? std::string() : jsonString(rows.front(), "phone");
    const StoredPin stored = storedPin(secret, phone, pin);
    db.query("UPDATE store_members SET pin_hash = ?, pin_lookup = ? WHERE id = ?", {stored.hash, stored.lookup, memberId});
}

std::vector<Json> membersWithPin(db::Database &db, const QByteArray &secret, const std::string &phone,
                                 const std::string &pin)
{
    using namespace member_pins_detail;
    const std::string digits = normalizePhone(phone);
    std::vector<Json> matches;
    bool checked = false;
    for (auto &row : db.query(std::string("SELECT ") + memberColumns + " FROM store_members WHERE pin_lookup = ? "
                                                                       "ORDER BY created_at, rowid",
                              {pinLookupKey(secret, digits, pin)})) {
        checked = true;
        if (normalizePhone(jsonString(row, "phone")) == digits && verifyPin(pin, jsonString(row, "pin_hash")))
            matches.push_back(withoutHash(std::move(row)));
    }
    // Members whose PIN was set before lookup keys existed get theirs now.
    std::vector<Json> unkeyed = unkeyedRowsOf(db, digits);
    checked = checked || !unkeyed.empty();
    for (auto &row : matchesAmong(std::move(unkeyed), pin)) {
        db.query("UPDATE store_members SET pin_lookup = ? WHERE id = ?", {pinLookupKey(secret, digits, pin), row["id"]});
        matches.push_back(withoutHash(std::move(row)));
    }
    if (!checked)
        spendPinVerification(pin);
    std::stable_sort(matches.begin(), matches.end(), [](const Json &a, const Json &b) {
        return jsonString(a, "created_at") < jsonString(b, "created_at");
    });
    return matches;
}

bool pinTakenUnderPhone(db::Database &db, const QByteArray &secret, const std::string &phone, const std::string &pin,
                        const std::string &except)
{
    using namespace member_pins_detail;
    const std::string digits = normalizePhone(phone);
    if (digits.empty())
        return false;
    for (const auto &row : db.query("SELECT id, phone FROM store_members WHERE pin_lookup = ?",
                                    {pinLookupKey(secret, digits, pin)}))
        if (jsonString(row, "id") != except && normalizePhone(jsonString(row, "phone")) == digits)
            return true;
    for (const auto &row : matchesAmong(unkeyedRowsOf(db, digits), pin))
        if (jsonString(row, "id") != except)
            return true;
    return false;
}

void alignPinLookups(db::Database &db, const QByteArray &secret)
{
    // A keyed hash of a fixed text names the secret without revealing it.
    const std::string check = keyedHash("pin lookup secret", secret);
    const auto stored = db.query("SELECT value FROM auth_key_checks WHERE name = 'pin_lookup'");
    if (!stored.empty() && jsonString(stored.front(), "value") == check)
        return;
    db::Transaction tx(db);
    db.query("UPDATE store_members SET pin_lookup = NULL WHERE pin_lookup IS NOT NULL");
    db.query("INSERT INTO auth_key_checks (name, value) VALUES ('pin_lookup', ?) "
             "ON CONFLICT(name) DO UPDATE SET value = excluded.value",
             {check});
    tx.commit();
}

} // namespace orvek::backend::auth
