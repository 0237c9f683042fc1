#pragma once

#include "backend/db/database.h"
#include "backend/functions/bill_request.h"

#include <string>

namespace orvek::backend::functions {

// The bill a loyalty posting is for, as just stored.
struct LoyaltyBill
{
    std::string storeId;
    std::string billId;
    std::string invoiceNumber;
    std::string refundOfBillId; // the refunded bill, for a refund or the edit of one
    std::string refundOfInvoice;
};

// Brings the points ledger ("loyalty_transactions") of a bill just stored in
// line with its current content, inside the bill's transaction. The customer's
// active membership in the store is the one that moves:
//  - a sale redeems the whole points of its "points" payment lines and earns
//    what the store's rule gives for grand total - tax - points redeemed;
//  - a refund takes back what its amount earned and returns the points paid out
//    on its points lines, never more than the refunded bill earned or redeemed
//    (less what its other refunds already moved);
//  - an edit posts the difference to what the bill holds already (a bill whose
//    customer changed gives its points back to the old membership).
// Each movement updates the balance, the lifetime points (earnings only) and the
// last activity, and records the balance after it. Refusals (thrown, so the bill
// is not stored): a points line that is not a whole number of at least 0 (400
// "loyalty_points_invalid"), points without an active membership (409
// "loyalty_membership_required"), more points than the balance holds (409
// "loyalty_points_exceed_balance"), a refund returning more points than the bill
// redeemed (409 "loyalty_points_exceed_redeemed"). Taking back earned points
// never takes the balance below 0: what is no longer there is not taken.
void postBillLoyalty(db::Database &db, const BillRequest &request, const LoyaltyBill &bill);

// The whole points paid by the request's "points" lines; refuses fractions and negatives.
std::int64_t pointsRedeemedBy(const BillRequest &request);

} // namespace orvek::backend::functions
