#include "backend/members/member_rules.h"

#include "backend/auth/pin_hash.h"
#include "backend/auth/sessions.h"
#include "backend/http/api_error.h"
#include "backend/schema/value_codec.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace orvek::backend::members {

using Json = nlohmann::ordered_json;

namespace member_rules_detail {

std::string textOf(const Json &row, const char *column)
{
    const auto it = row.find(column);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Every stored hash is a slow Argon2id check; a phone shared by a score of
// members would take seconds one after another, so the checks share the cores.
bool anyHashMatches(const std::string &pin, const std::vector<std::string> &hashes)
{
    std::atomic<size_t> next{0};
    std::atomic<bool> found{false};
    const auto work = [&] {
        for (size_t i = next++; i < hashes.size() && !found; i = next++)
            if (auth::verifyPin(pin, hashes[i]))
                found = true;
    };
    const size_t workers = std::min<size_t>(hashes.size(), std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (size_t i = 1; i < workers; ++i)
        threads.emplace_back(work);
    work();
    for (auto &thread : threads)
        thread.join();
    return found;
}

} // namespace member_rules_detail

using member_rules_detail::textOf;

std::string textParam(const Json &body, const char *key)
{
    return body.is_object() ? textOf(body, key) : std::string();
}

void requireWellFormedPin(const std::string &pin)
{
    if (!auth::isWellFormedPin(pin))
        throw ApiError(400, "22023", "invalid_pin: the PIN must be exactly 6 digits");
}

void requireName(const std::string &name)
{
    if (std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c); }))
        throw ApiError(400, "22023", "blank_name: the member needs a name");
}

std::string resolveRole(db::Database &db, const std::string &storeId, const std::string &idOrCode)
{
    if (!idOrCode.empty()) {
        const bool isId = schema::isUuid(idOrCode);
        const auto rows = db.query(isId ? "SELECT id FROM store_roles WHERE store_id = ? AND id = ?"
                                        : "SELECT id FROM store_roles WHERE store_id = ? AND code = ? "
                                          "ORDER BY created_at LIMIT 1",
                                   {storeId, isId ? Json(QString::fromStdString(idOrCode).toLower().toStdString())
                                                  : Json(idOrCode)});
        if (!rows.empty())
            return textOf(rows.front(), "id");
    }
    throw ApiError(400, "22023", "foreign_role: the role is not one of this store's roles");
}

Json requireMemberOf(db::Database &db, const std::string &storeId, const std::string &memberId)
{
    if (schema::isUuid(memberId)) {
        const auto rows = db.query("SELECT id, is_owner, code FROM store_members WHERE store_id = ? AND id = ?",
                                   {storeId, QString::fromStdString(memberId).toLower().toStdString()});
        if (!rows.empty())
            return rows.front();
    }
    throw ApiError(404, "P0002", "unknown_member: the store has no such member");
}

std::string signInPhone(db::Database &db, const std::string &storeId)
{
    const auto owner = db.query("SELECT phone FROM store_members WHERE store_id = ? AND is_owner = 1 "
                                "AND phone IS NOT NULL ORDER BY created_at LIMIT 1",
                                {storeId});
    if (!owner.empty())
        return textOf(owner.front(), "phone");
    const auto store = db.query("SELECT phone FROM stores WHERE id = ?", {storeId});
    return store.empty() ? std::string() : textOf(store.front(), "phone");
}

void requirePinFreeUnderPhone(db::Database &db, const std::string &phone, const std::string &pin,
                              const std::string &except)
{
    const std::string digits = auth::normalizePhone(phone);
    std::vector<std::string> hashes;
    for (const auto &row : db.query("SELECT id, phone, pin_hash FROM store_members "
                                    "WHERE phone IS NOT NULL AND pin_hash IS NOT NULL")) {
        if (textOf(row, "id") != except && auth::normalizePhone(textOf(row, "phone")) == digits)
            hashes.push_back(textOf(row, "pin_hash"));
    }
    if (member_rules_detail::anyHashMatches(pin, hashes))
        throw ApiError(409, "23505", "pin_already_in_use: another member who signs in with this phone has that PIN");
}

void endSessionsOf(db::Database &db, const std::string &memberId)
{
    db.query("UPDATE auth_sessions SET revoked_at = ? WHERE member_id = ? AND revoked_at IS NULL",
             {schema::nowTimestamp(), memberId});
    db.query("UPDATE auth_refresh_tokens SET revoked = 1 WHERE session_id IN "
             "(SELECT id FROM auth_sessions WHERE member_id = ? AND revoked_at IS NOT NULL)",
             {memberId});
}

} // namespace orvek::backend::members
