#pragma once

#include "backend/rpc/registry.h"

namespace orvek::backend::rpc {

// "fn_loyalty_calc_points": the whole points that "p_amount" earns under the
// store's active earning rule ("loyalty_earn_rules"); 0 without a rule, below
// its minimum amount, or for an amount that is not above 0.
CallResult loyaltyCalcPoints(CallContext &context);

} // namespace orvek::backend::rpc
