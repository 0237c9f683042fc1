#pragma once

#include "backend/db/database.h"
#include "backend/functions/bill_request.h"

namespace orvek::backend::functions {

// Refuses a refund whose lines are not in the original bill
// ("refund_item_not_in_original"), that with the refunds already made of that
// bill would give back more than was sold ("refund_qty_exceeds_original"), or
// that gives back more money than its lines were sold for, each line less its
// own discount and with its tax, or than is left of the bill's grand total
// ("refund_exceeds_refundable", the amount that can still be refunded named in
// the hint and as "refundable" in the details). Every refund counts by its
// size, whatever sign it was sent or stored with: a refund of -50 gives back 50
// as much as one of 50 does. What the refunds keep back of the bill's discount
// adds up to no more than the bill's discount ("bill_totals_mismatch"): a
// refund that gives back less than its lines are worth does so by its share of
// that discount, never by one the bill did not have.
// excludeBillId: the refund being edited, whose own lines and figures do not count.
void checkRefundAgainstOriginal(db::Database &db, const std::string &storeId, const std::string &originalBillId,
                                const std::vector<BillItem> &items, const BillTotals &refund,
                                const std::string &excludeBillId = {});

} // namespace orvek::backend::functions
