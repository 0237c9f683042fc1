#pragma once

#include "backend/http/api_error.h"
#include "backend/rights/rule.h"

#include <optional>
#include <string>

namespace orvek::backend {
struct BackendConfig;
namespace db { class Database; }
} // namespace orvek::backend

namespace orvek::backend::rights {

// A held order is open on one terminal at a time. The terminal is the signed-in
// session whose access token made the row or claimed it ("claimed_by_session",
// never shown), not anything a client names; a claim lasts the lease
// (BackendConfig::heldOrderLeaseSeconds) unless that session renews it.

// The time before which a claim has lapsed, as stored timestamps are written.
std::string heldOrderClaimCutoff(const BackendConfig &config);

// Who has an order open: the member and their name, never the session.
struct HeldOrderHolder
{
    nlohmann::ordered_json memberId;
    nlohmann::ordered_json name;
};

// The holder of one of the store's held orders when a session other than
// `sessionId` has it open now; nothing when nobody does, the caller's session
// does, the claim has lapsed, or there is no such order.
std::optional<HeldOrderHolder> heldOrderHolderBesides(db::Database &db, const std::string &storeId,
                                                      const std::string &heldOrderId, const std::string &sessionId,
                                                      const std::string &cutoff);

// 409 "P0001" "held_order_taken": the holder's member id as details, their name as hint.
ApiError heldOrderTaken(const HeldOrderHolder &holder);

// The rules of "held_bills" its column rights cannot say, checked inside the
// request's transaction:
//  - an order another session has open is changed and deleted by that session
//    alone (heldOrderTaken), but for handing it to another user (its "user_id"
//    alone), which is part of taking a table over;
//  - a restaurant table has one open order: a row naming a table that another
//    active order names is refused, 409 "P0001" "table_has_open_order";
//  - two active orders of one context (the mode and the table) never carry one
//    order number: a row given a number another active order of its context
//    carries is refused, 409 "P0001" "order_number_in_use".
struct RowChange;
class MemberAccess;
void guardHeldBill(const RowChange &change, MemberAccess &member);

} // namespace orvek::backend::rights
