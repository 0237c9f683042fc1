#pragma once

#include "backend/rpc/registry.h"

#include <cstdint>
#include <string>

namespace orvek::backend::rpc {

// "fn_loyalty_calc_points": the whole points that "p_amount" earns under the
// store's active earning rule ("loyalty_earn_rules"); 0 without a rule, below
// its minimum amount, or for an amount that is not above 0.
CallResult loyaltyCalcPoints(CallContext &context);

// The same count for the backend's own use (the points a stored bill earns).
std::int64_t pointsEarnedFor(db::Database &db, const std::string &storeId, double amount);

} // namespace orvek::backend::rpc
