/*
 * Holds the checks and lookups that the member calls share. Each check either hands back a usable
 * value or throws an ApiError, so callers run them first and write afterwards. Role and member
 * lookups are tied to the store's id, so a row of another store counts as missing. The phone found
 * by signInPhone is what callers pass to requirePinFreeUnderPhone.
 */
#include "backend/members/member_rules.h"

#include "backend/auth/member_pins.h"
#include "backend/auth/pin_hash.h"
#include "backend/auth/sessions.h"
#include "backend/http/api_error.h"
#include "backend/schema/value_codec.h"
#include "names/name_rule.h"

#include <QString>


namespace orvek::backend::members {

using Json = nlohmann::ordered_json;

namespace member_rules_detail {

std::string textOf(const Json &row, const char *column)
{
    // A missing column, a null and a number all give an empty text instead of an exception.
    const auto it = row.find(column);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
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

std::string keptMemberName(const std::string &name)
{
    switch (names::nameFault(names::NameKind::Member, name)) {
    case names::NameFault::Blank: throw ApiError(400, "22023", "blank_name: the member needs a name");
    case names::NameFault::TooLong:
        throw ApiError(400, "22001", "name_too_long: a member's name takes at most "
                                         + std::to_string(names::longestName(names::NameKind::Member)) + " characters");
    case names::NameFault::None: break;
    }
    return names::trimmedName(name);
}

std::string resolveRole(db::Database &db, const std::string &storeId, const std::string &idOrCode)
{
    if (!idOrCode.empty()) {
        // Text shaped like a UUID is looked up as an id only, never as a code. The id is lowered
        // first because SQLite's = on text minds case by default; a code is compared as typed. If
        // several roles share a code, the oldest one wins.
        const bool isId = schema::isUuid(idOrCode);
        const auto rows = db.query(isId ? "SELECT id FROM store_roles WHERE store_id = ? AND id = ?"
                                        : "SELECT id FROM store_roles WHERE store_id = ? AND code = ? "
                                          "ORDER BY created_at LIMIT 1",
                                   {storeId, isId ? Json(QString::fromStdString(idOrCode).toLower().toStdString())
                                                  : Json(idOrCode)});
        if (!rows.empty())
            return textOf(rows.front(), "id");
    }
    // An empty text, an unknown role and another store's role all end in the same refusal.
    throw ApiError(400, "22023", "foreign_role: the role is not one of this store's roles");
}

Json requireMemberOf(db::Database &db, const std::string &storeId, const std::string &memberId)
{
    if (schema::isUuid(memberId)) {
        // Callers read these columns with [] on a const row, which must not be done for an absent
        // key, so keep all four. They also take the id from this row, not from the request.
        const auto rows = db.query("SELECT id, is_owner, code, role_id FROM store_members WHERE store_id = ? AND id = ?",
                                   {storeId, QString::fromStdString(memberId).toLower().toStdString()});
        if (!rows.empty())
            return rows.front();
    }
    throw ApiError(404, "P0002", "unknown_member: the store has no such member");
}

std::string signInPhone(db::Database &db, const std::string &storeId)
{
    // The oldest owner row that has a phone decides; the store's own phone is used only when there
    // is none. The result can be empty.
    const auto owner = db.query("SELECT phone FROM store_members WHERE store_id = ? AND is_owner = 1 "
                                "AND phone IS NOT NULL ORDER BY created_at LIMIT 1",
                                {storeId});
    if (!owner.empty())
        return textOf(owner.front(), "phone");
    const auto store = db.query("SELECT phone FROM stores WHERE id = ?", {storeId});
    return store.empty() ? std::string() : textOf(store.front(), "phone");
}

void requirePinFreeUnderPhone(db::Database &db, const QByteArray &secret, const std::string &phone,
                              const std::string &pin, const std::string &except)
{
    if (auth::pinTakenUnderPhone(db, secret, phone, pin, except))
        throw ApiError(409, "23505", "pin_already_in_use: another member who signs in with this phone has that PIN");
}

void endSessionsOf(db::Database &db, const std::string &memberId)
{
    // Sessions come first because the second statement finds its tokens through revoked_at; the
    // other way round it would miss the sessions ended here. Sessions that had already ended keep
    // their earlier time.
    db.query("UPDATE auth_sessions SET revoked_at = ? WHERE member_id = ? AND revoked_at IS NULL",
             {schema::nowTimestamp(), memberId});
    db.query("UPDATE auth_refresh_tokens SET revoked = 1 WHERE session_id IN "
             "(SELECT id FROM auth_sessions WHERE member_id = ? AND revoked_at IS NOT NULL)",
             {memberId});
}

} // namespace orvek::backend::members
