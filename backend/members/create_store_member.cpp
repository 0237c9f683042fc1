/*
 * Adds a member to the caller's own store. Every check comes before the single INSERT and throws
 * when it fails, so a refused call writes no member row. The new member shares the store's sign-in
 * phone, which is why the PIN is checked against that phone and then stored for it.
 */
#include "backend/auth/member_pins.h"
#include "backend/members/member_calls.h"
#include "backend/members/member_rules.h"
#include "backend/rights/member_rank.h"
#include "backend/schema/value_codec.h"

namespace orvek::backend::members {

rpc::CallResult createStoreMember(rpc::CallContext &context)
{
    const std::string &storeId = context.ownStore();
    const std::string name = keptMemberName(textParam(context.body, "p_display_name"));
    const std::string pin = textParam(context.body, "p_pin");
    requireWellFormedPin(pin);
    const std::string roleId = resolveRole(context.db, storeId, textParam(context.body, "p_store_role_id"));
    // The rank check needs the resolved id, since the request may name the role by its code.
    rights::requireMayHandOutRole(*context.member, roleId, "give a new member this role");
    const std::string phone = signInPhone(context.db, storeId);
    const QByteArray &secret = context.config.pinLookupSecret;
    requirePinFreeUnderPhone(context.db, secret, phone, pin);

    const std::string id = schema::newUuid();
    const std::string now = schema::nowTimestamp();
    const auth::StoredPin stored = auth::storedPin(context.db, phone, pin);
    // The row starts active and is never an owner. Without a phone it stores NULL, not an empty
    // text.
    context.db.query("INSERT INTO store_members (id, store_id, phone, display_name, role_id, is_active, is_owner, "
                     "pin_hash, pin_key, created_at, updated_at) VALUES (?, ?, ?, ?, ?, 1, 0, ?, ?, ?, ?)",
                     {id, storeId, phone.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(phone), name,
                      roleId, stored.hash, stored.key, now, now});
    return rpc::CallResult::ok(id);
}

} // namespace orvek::backend::members
