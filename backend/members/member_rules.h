#pragma once

#include "backend/db/database.h"
#include "backend/rpc/registry.h"

#include <QByteArray>

#include <string>

// The checks that creating a member, renaming one and changing a PIN share.
// Each refusal is an ApiError whose message starts with a stable code
// ("invalid_pin", "blank_name", "foreign_role", "unknown_member",
// "pin_already_in_use") that clients can look for.
namespace orvek::backend::members {

// The body's text under `key`; empty when absent or not a text.
std::string textParam(const nlohmann::ordered_json &body, const char *key);
// Six decimal digits, else 400 "invalid_pin".
void requireWellFormedPin(const std::string &pin);
// The member's name as it is kept (names/name_rule.h): 400 "blank_name" when
// nothing visible is left, 400 "name_too_long" past a member's bound.
std::string keptMemberName(const std::string &name);
// The id of the caller's store's role named by id or by code; 400 "foreign_role"
// when the store has no such role.
std::string resolveRole(db::Database &db, const std::string &storeId, const std::string &idOrCode);
// The member's row (id, is_owner, code, role_id) when it belongs to the store, else 404 "unknown_member".
nlohmann::ordered_json requireMemberOf(db::Database &db, const std::string &storeId, const std::string &memberId);
// The phone the store's members sign in with: the owner's.
std::string signInPhone(db::Database &db, const std::string &storeId);
// Sign-in finds a member by phone and PIN alone, so no two members under one
// phone may share a PIN: 409 "pin_already_in_use" otherwise. `except` is the
// member whose PIN is being changed.
void requirePinFreeUnderPhone(db::Database &db, const QByteArray &secret, const std::string &phone,
                              const std::string &pin, const std::string &except = {});
// Ends every session of the member: refresh tokens are refused at once and
// access tokens from the next request on.
void endSessionsOf(db::Database &db, const std::string &memberId);

} // namespace orvek::backend::members
