#include "backend/rpc/loyalty_calc_points.h"

#include "backend/http/api_error.h"
#include "backend/rpc/store_parameter.h"

#include <cmath>

namespace orvek::backend::rpc {

namespace {

using Json = nlohmann::ordered_json;

double amountParameter(const CallContext &context)
{
    const auto amount = context.body.find("p_amount");
    if (amount == context.body.end() || amount->is_null())
        return 0.0;
    if (!amount->is_number())
        throw ApiError(400, "22P02", "invalid input syntax for type numeric: " + amount->dump());
    return amount->get<double>();
}

double numberOr(const Json &value, double fallback)
{
    return value.is_number() ? value.get<double>() : fallback;
}

} // namespace

std::int64_t pointsEarnedFor(db::Database &db, const std::string &storeId, double amount)
{
    const auto rules = db.query("SELECT amount_per_point, min_amount FROM loyalty_earn_rules "
                                "WHERE store_id = ? AND COALESCE(is_active, 1) = 1",
                                {storeId});
    if (rules.empty() || !(amount > 0.0))
        return 0;
    const double perPoint = numberOr(rules.front()["amount_per_point"], 0.0);
    const double minimum = numberOr(rules.front()["min_amount"], 0.0);
    if (!(perPoint > 0.0) || amount < minimum)
        return 0;
    // Money in cents so that 100.00 / 100 is exactly one point, not 0.999...
    const auto cents = static_cast<long long>(std::llround(amount * 100.0));
    const auto centsPerPoint = static_cast<long long>(std::llround(perPoint * 100.0));
    return centsPerPoint > 0 ? cents / centsPerPoint : 0;
}

CallResult loyaltyCalcPoints(CallContext &context)
{
    const std::string storeId = requireOwnStore(context, "fn_loyalty_calc_points");
    const double amount = amountParameter(context);
    return CallResult::ok(pointsEarnedFor(context.db, storeId, amount));
}

} // namespace orvek::backend::rpc
