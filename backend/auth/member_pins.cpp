/*
 * Stores members' PINs and finds members by phone and PIN. A search covers three separate groups
 * of rows: those with a pin_key, those with only a pin_lookup, and those with neither, whose
 * hashes must be tried one by one. findMembersWithPin collects matches from all three without
 * writing, and storeFoundKeys then moves the older ones into the first group. setMemberPin puts a
 * member with a usable phone there directly. Phones are compared after normalizePhone, in code and
 * not in SQL.
 */
#include "backend/auth/member_pins.h"

#include "backend/auth/pin_hash.h"
#include "backend/auth/pin_keys.h"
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

// Rows are read with pin_hash because the checks need it; this takes it out before a row goes to a
// caller.
Json withoutHash(Json row)
{
    row.erase("pin_hash");
    return row;
}

// Which of the hashes the PIN matches. Each is a slow Argon2id check, so the
// checks share the cores: a phone shared by a score of members without keys
// would otherwise take seconds.
std::vector<bool> verifyEach(const std::string &pin, const std::vector<std::string> &hashes)
{
    // Not vector<bool>: its elements share bytes, so threads writing neighbouring results would
    // race.
    std::vector<char> matched(hashes.size(), 0);
    std::atomic<size_t> next{0};
    const auto work = [&] {
        // The atomic counter hands each index to one worker, so a thread that finishes early takes
        // the next hash.
        for (size_t i = next++; i < hashes.size(); i = next++)
            matched[i] = verifyPin(pin, hashes[i]) ? 1 : 0;
    };
    // hardware_concurrency may return 0, hence the floor of 1. With 20 hashes on 8 cores there are
    // 8 workers: 7 new threads and the calling one. With no hashes no thread starts and work()
    // returns at once.
    const size_t workers = std::min<size_t>(hashes.size(), std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (size_t i = 1; i < workers; ++i)
        threads.emplace_back(work);
    work();
    for (auto &thread : threads)
        thread.join();
    return {matched.begin(), matched.end()};
}

// The rows under the phone with neither a key nor an older lookup.
std::vector<Json> unkeyedRowsOf(db::Database &db, const std::string &digits, HashChecks checks)
{
    const std::string activeOnly = checks == HashChecks::ActiveMembers ? " AND is_active = 1" : "";
    std::vector<Json> rows;
    // The stored phone may be written in another format than the digits, so SQL can't select by
    // it. Each unkeyed row is read and its phone normalized here, which is still cheap beside a
    // hash check.
    for (auto &row : db.query(std::string("SELECT ") + memberColumns + " FROM store_members WHERE pin_key IS NULL "
                                  "AND pin_lookup IS NULL AND phone IS NOT NULL AND pin_hash IS NOT NULL" + activeOnly
                                  + " ORDER BY created_at, rowid"))
        if (normalizePhone(jsonString(row, "phone")) == digits)
            rows.push_back(std::move(row));
    return rows;
}

// The rows whose hash the PIN matches.
std::vector<Json> matchesAmong(std::vector<Json> rows, const std::string &pin)
{
    // hashes[i] belongs to rows[i], and matched keeps that order, so the index leads back to the
    // row.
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

// The rows of the phone that a query finds.
std::vector<Json> rowsUnderPhone(db::Database &db, const std::string &where, const std::string &value,
                                 const std::string &digits)
{
    std::vector<Json> rows;
    for (auto &row : db.query(std::string("SELECT ") + memberColumns + " FROM store_members WHERE " + where
                                  + " ORDER BY created_at, rowid",
                              {value}))
        if (normalizePhone(jsonString(row, "phone")) == digits)
            rows.push_back(std::move(row));
    return rows;
}

} // namespace member_pins_detail

std::string pinLookupKey(const QByteArray &secret, const std::string &phone, const std::string &pin)
{
    // The newline keeps phone and PIN apart: without it, phone 12 with PIN 34 and phone 123 with
    // PIN 4 would both give 1234. Changing this text would make the lookups already stored
    // unfindable.
    const std::string message = normalizePhone(phone) + '\n' + pin;
    crypto_auth_hmacsha256_state state;
    // The init, update and final calls take a secret of any length, unlike the one-shot
    // crypto_auth_hmacsha256, which expects a fixed key size.
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char *>(secret.constData()),
                                size_t(secret.size()));
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char *>(message.data()), message.size());
    unsigned char out[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_final(&state, out);
    return QByteArray(reinterpret_cast<const char *>(out), sizeof out).toHex().toStdString();
}

StoredPin storedPin(db::Database &db, const std::string &phone, const std::string &pin)
{
    const std::string digits = normalizePhone(phone);
    return {hashPin(pin), digits.empty() ? Json() : Json(PinKeys::of(db).keyOf(digits, pin))};
}

void setMemberPin(db::Database &db, const std::string &memberId, const std::string &pin)
{
    const auto rows = db.query("SELECT phone FROM store_members WHERE id = ?", {memberId});
    const std::string phone = rows.empty() ? std::string() : jsonString(rows.front(), "phone");
    const StoredPin stored = storedPin(db, phone, pin);
    // Hash and key change in one statement, so they belong to the same PIN. The older lookup was
    // made from the previous PIN and has to go.
    db.query("UPDATE store_members SET pin_hash = ?, pin_key = ?, pin_lookup = NULL WHERE id = ?",
             {stored.hash, stored.key, memberId});
}

// The three searches exclude each other by their NULL conditions, so no member is found twice.
// `checks` limits only the last one: a deactivated member can still be returned through a key or
// lookup, so is_active in the row matters to the caller.
PinMatches findMembersWithPin(db::Database &db, const QByteArray &legacySecret, const std::string &phone,
                              const std::string &pin, HashChecks checks)
{
    using namespace member_pins_detail;
    const std::string digits = normalizePhone(phone);
    const std::string key = PinKeys::of(db).keyOf(digits, pin);
    PinMatches found;
    for (auto &row : rowsUnderPhone(db, "pin_key = ?", key, digits))
        found.members.push_back(withoutHash(std::move(row)));
    // Members whose PIN was set before keys existed get theirs now.
    std::vector<Json> older;
    for (auto &row : rowsUnderPhone(db, "pin_key IS NULL AND pin_lookup = ?", pinLookupKey(legacySecret, digits, pin),
                                    digits))
        if (verifyPin(pin, jsonString(row, "pin_hash")))
            older.push_back(std::move(row));
    for (auto &row : matchesAmong(unkeyedRowsOf(db, digits, checks), pin))
        older.push_back(std::move(row));
    for (auto &row : older) {
        // The id must be read before the next line moves the row away.
        found.keysToStore.emplace_back(jsonString(row, "id"), key);
        found.members.push_back(withoutHash(std::move(row)));
    }
    // Each search is ordered by itself, so the joined list needs sorting again. created_at is
    // compared as text, and equal stamps keep the order in which they were found.
    std::stable_sort(found.members.begin(), found.members.end(), [](const Json &a, const Json &b) {
        return jsonString(a, "created_at") < jsonString(b, "created_at");
    });
    return found;
}

void storeFoundKeys(db::Database &db, const PinMatches &matches)
{
    // The pin_key condition matters when setMemberPin stored a key between the search and this
    // write: the newer key stays and this one is dropped.
    for (const auto &[memberId, key] : matches.keysToStore)
        db.query("UPDATE store_members SET pin_key = ?, pin_lookup = NULL WHERE id = ? AND pin_key IS NULL",
                 {key, memberId});
}

std::vector<Json> membersWithPin(db::Database &db, const QByteArray &legacySecret, const std::string &phone,
                                 const std::string &pin, HashChecks checks)
{
    PinMatches matches = findMembersWithPin(db, legacySecret, phone, pin, checks);
    storeFoundKeys(db, matches);
    // A member of a local object is not moved by a plain return, so the move avoids copying the
    // rows.
    return std::move(matches.members);
}

bool pinTakenUnderPhone(db::Database &db, const QByteArray &legacySecret, const std::string &phone,
                        const std::string &pin, const std::string &except)
{
    using namespace member_pins_detail;
    const std::string digits = normalizePhone(phone);
    if (digits.empty())
        return false;
    const auto other = [&](const Json &row) { return jsonString(row, "id") != except; };
    const auto anyOther = [&](const std::vector<Json> &rows) { return std::any_of(rows.begin(), rows.end(), other); };
    // The searches run from cheap to costly and stop at the first hit, so the hash checks run only
    // if no key or lookup matched. Nothing is written, so rows matched here gain no key.
    return anyOther(rowsUnderPhone(db, "pin_key = ?", PinKeys::of(db).keyOf(digits, pin), digits))
           || anyOther(rowsUnderPhone(db, "pin_key IS NULL AND pin_lookup = ?", pinLookupKey(legacySecret, digits, pin),
                                      digits))
           || anyOther(matchesAmong(unkeyedRowsOf(db, digits, HashChecks::EveryMember), pin));
}

void alignPinLookups(db::Database &db, const QByteArray &secret)
{
    // A keyed hash of a fixed text names the secret without revealing it.
    const std::string check = keyedHash("pin lookup secret", secret);
    const auto stored = db.query("SELECT value FROM auth_key_checks WHERE name = 'pin_lookup'");
    // A missing check row counts as a changed secret, so the first run clears the lookups too.
    if (!stored.empty() && jsonString(stored.front(), "value") == check)
        return;
    // Clearing the lookups and recording the check belong together: a check recorded alone would
    // make the next start return early and keep lookups that can't match.
    db::Transaction tx(db);
    db.query("UPDATE store_members SET pin_lookup = NULL WHERE pin_lookup IS NOT NULL");
    db.query("INSERT INTO auth_key_checks (name, value) VALUES ('pin_lookup', ?) "
             "ON CONFLICT(name) DO UPDATE SET value = excluded.value",
             {check});
    tx.commit();
}

} // namespace orvek::backend::auth
