/*
 * Signs a store member in with a phone number and a PIN and opens a session for one of the
 * matching memberships. One SignInGate is carried through the whole call: it is read in a short
 * transaction, may have its counts corrected in a second one, and is told of the failure or the
 * success in a last one. The PIN search runs between these with no transaction open. The answer
 * lists the stores of all memberships found, each with its permissions, while the session belongs
 * to the first after sorting.
 */
#include "backend/auth/member_pins.h"
#include "backend/auth/pin_hash.h"
#include "backend/auth/sessions.h"
#include "backend/auth/sign_in_gate.h"
#include "backend/functions/signin_functions.h"
#include "backend/rights/member_rank.h"
#include "backend/wall_clock.h"
#include "json/json_read.h"

#include <algorithm>
#include <optional>

namespace orvek::backend::functions {

using json = nlohmann::ordered_json;

namespace {

// One answer for an unknown phone and a wrong PIN alike.
rpc::CallResult refused()
{
    return rpc::CallResult::with(401, {{"success", false}, {"message", "Invalid mobile number or PIN"}});
}

bool truthy(const json &value)
{
    // Null, text and fractions count as false, so a flag that is missing or malformed grants
    // nothing.
    return value.is_boolean() ? value.get<bool>() : value.is_number_integer() && value.get<int>() != 0;
}

// Anything but a text becomes JSON null, so the key stays in the answer with no value.
json nullableText(const json &value)
{
    return value.is_string() ? value : json();
}

// Every catalogue entry with whether the member may use it: as the role grants it,
// or all of them for the store's owner and a holder of the owner's role, who pass
// every rule here as well.
json storePermissions(db::Database &db, const std::string &storeId, const std::string &roleId, bool owner)
{
    // A member without a role is not looked up; only the owner flag can then pass every rule.
    const bool passesEveryRule = owner || (!roleId.empty() && rights::isOwnersRole(db, storeId, roleId));
    json list = json::array();
    // A permission with no grant row for this role in this store comes back as 0 through COALESCE,
    // so it is still listed, as not allowed.
    for (const auto &row : db.query("SELECT p.id, p.code, p.name, "
                                    "COALESCE((SELECT g.allowed FROM store_role_permissions g "
                                    "  WHERE g.permission_id = p.id AND g.store_role_id = ? AND g.store_id = ?), 0) "
                                    "  AS allowed FROM auth_permissions p ORDER BY p.created_at, p.code",
                                    {roleId, storeId})) {
        list.push_back({{"permission_id", row["id"]}, {"code", row["code"]}, {"name", nullableText(row["name"])},
                        {"allowed", passesEveryRule || truthy(row["allowed"])}});
    }
    return list;
}

json storeEntry(db::Database &db, const json &member)
{
    const std::string storeId = jsonString(member, "store_id");
    const auto stores = db.query("SELECT id, name, phone, address FROM stores WHERE id = ?", {storeId});
    // If the store's row is gone, the entry is still made, with null for name, phone and address.
    const json store = stores.empty() ? json::object() : stores.front();
    return {{"id", storeId},
            {"name", nullableText(store.value("name", json()))},
            {"phone", nullableText(store.value("phone", json()))},
            {"address", nullableText(store.value("address", json()))},
            {"member",
             {{"id", member["id"]},
              {"store_id", storeId},
              {"role_id", nullableText(member["role_id"])},
              {"display_name", nullableText(member["display_name"])},
              {"is_owner", truthy(member["is_owner"])},
              {"is_active", truthy(member["is_active"])}}},
            {"permissions", storePermissions(db, storeId, jsonString(member, "role_id"), truthy(member["is_owner"]))}};
}

} // namespace

rpc::CallResult loginWithPin(rpc::CallContext &context)
{
    const std::string phone = auth::normalizePhone(jsonString(context.body, "mobile_number"));
    const std::string pin = jsonString(context.body, "pin");
    // Malformed input is turned away before the gate exists, so it does not count as a failed
    // attempt. The length is that of the normalized number.
    if (phone.size() < 6 || phone.size() > 15 || !auth::isWellFormedPin(pin))
        return rpc::CallResult::with(400, {{"success", false}, {"message", "A mobile number and a 6-digit PIN are required"}});

    // While the terminal's count (or, for a terminal without a device token, the
    // phone's or the caller's) must wait, no PIN is even checked.
    db::Database &db = context.db;
    // Optional because it is built inside the reading block below but is still needed after that
    // block has ended.
    std::optional<auth::SignInGate> gate;
    std::int64_t wait = 0;
    bool countsAhead = false;
    {
        db::Transaction reading(db, db::Transaction::Mode::Deferred);
        gate.emplace(db, context.config, phone, jsonString(context.body, "device_token"), context.request.peer.toStdString(),
                     context.clock.secondsSinceEpoch());
        wait = gate->retryAfter();
        countsAhead = gate->countsAheadOfClock();
        reading.commit();
    }
    if (countsAhead) {
        // Rare (the clock went back): written once, the counts refill from now.
        db::Transaction writing(db);
        gate->bringCountsToNow();
        context.commit(writing);
    }
    // Tested after the correction above, so the corrected counts are kept even when the answer is
    // a 429.
    if (wait > 0)
        return rpc::CallResult::with(429, auth::tooManyAttempts(wait));

    // The slow part, outside any transaction: nobody's write waits for it.
    if (context.beforeSlowWork)
        context.beforeSlowWork();
    auth::PinMatches found = auth::findMembersWithPin(db, context.config.pinLookupSecret, phone, pin);

    db::Transaction writing(db);
    if (found.members.empty()) {
        // The failure is committed before the refusal is returned; without the commit the attempt
        // would not be counted.
        gate->recordFailure();
        context.commit(writing);
        return refused();
    }
    // The search ran outside a transaction, so what it found is written here. Both ways out below
    // commit, the one for inactive accounts as well.
    auth::storeFoundKeys(db, found);
    std::vector<json> &members = found.members;
    // Active memberships first: the first store is the one the session opens.
    std::stable_sort(members.begin(), members.end(), [](const json &a, const json &b) {
        // Two memberships of equal standing keep the order in which they were found. Inactive A,
        // active B, active C become B, C, A, and the session opens on B.
        return truthy(a["is_active"]) && !truthy(b["is_active"]);
    });

    json stores = json::array();
    for (const auto &member : members)
        stores.push_back(storeEntry(db, member));

    // After the sort, an inactive first membership means that none of them is active.
    const json &first = members.front();
    if (!truthy(first["is_active"])) {
        // The PIN was right but no membership is active: no session is opened.
        context.commit(writing);
        // The request itself succeeded, so the status is ok and success tells the result. The gate
        // records neither a failure nor an admission here.
        return rpc::CallResult::ok({{"success", false},
                                    {"message", "Account inactive"},
                                    {"mode", "pin"},
                                    {"kind", "member"},
                                    {"access_token", nullptr},
                                    {"refresh_token", nullptr},
                                    {"user", nullptr},
                                    {"stores", stores}});
    }

    std::string userId = jsonString(first, "user_id");
    // A membership not yet tied to a user gets one now, before the session is issued, because the
    // session's subject carries the user id. Only the membership that opens the session is linked;
    // the others found keep their user_id as it was.
    if (userId.empty()) {
        userId = auth::ensureUser(db, phone);
        db.query("UPDATE store_members SET user_id = ? WHERE id = ?", {userId, first["id"]});
    }
    const std::string memberId = jsonString(first, "id");
    const auth::IssuedSession session =
        auth::issueSession(db, context.config,
                           auth::SessionSubject{.userId = userId,
                                                .phone = phone,
                                                .memberId = memberId,
                                                .storeId = jsonString(first, "store_id"),
                                                .roleId = jsonString(first, "role_id")});
    // Comes before the commit, so the admission and the session are kept or lost together.
    const std::string deviceToken = gate->admit(memberId);
    context.commit(writing);
    return rpc::CallResult::ok({{"success", true},
                                {"message", "Login successful"},
                                {"mode", "pin"},
                                {"kind", "member"},
                                {"access_token", session.accessToken},
                                {"refresh_token", session.refreshToken},
                                {"user", session.user},
                                {"stores", stores},
                                {"device_token", deviceToken}});
}

} // namespace orvek::backend::functions
