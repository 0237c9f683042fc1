#pragma once

#include "backend/rpc/registry.h"
#include "money/money.h"

#include <cstdint>
#include <string>

namespace orvek::backend::rpc {

// "fn_loyalty_calc_points": the whole points that "p_amount" earns under the
// store's active earning rule ("loyalty_earn_rules"); 0 without a rule, below
// its minimum amount, or for an amount that is not above 0. "p_amount" is a
// number or a plain decimal text within the bounds of money (400 otherwise),
// so the count never overflows.
CallResult loyaltyCalcPoints(CallContext &context);

// The same count for the backend's own use (the points a stored bill earns).
std::int64_t pointsEarnedFor(db::Database &db, const std::string &storeId, Money amount);

} // namespace orvek::backend::rpc
