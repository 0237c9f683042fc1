/*
 * Works out how many whole loyalty points an amount earns in a store. loyaltyCalcPoints reads the
 * amount from the request and passes it to pointsEarnedFor, which applies the store's rule. A bad
 * amount is an error, while an unusable rule just earns 0.
 */
#include "backend/rpc/loyalty_calc_points.h"

#include "backend/http/api_error.h"
#include "money/money_json.h"

namespace orvek::backend::rpc {

namespace {

using Json = nlohmann::ordered_json;

// A missing or null amount becomes a default Money instead of an error.
Money amountParameter(const CallContext &context)
{
    const auto amount = context.body.find("p_amount");
    if (amount == context.body.end() || amount->is_null())
        return Money();
    const auto read = amount->is_number() || amount->is_string() ? moneyFromJson(*amount) : std::nullopt;
    if (read)
        return *read;
    // A number that cannot be read is reported as out of range; text and other types are reported
    // as bad syntax.
    if (amount->is_number())
        throw ApiError(400, "22003", "numeric field overflow: p_amount " + amount->dump() + " is beyond any amount");
    throw ApiError(400, "22P02", "invalid input syntax for type numeric: " + amount->dump());
}

// A rule's figure as stored; one beyond the bounds of money earns nothing.
std::optional<Money> ruleAmount(const Json &value)
{
    return value.is_number() ? moneyFromJson(value) : std::nullopt;
}

} // namespace

std::int64_t pointsEarnedFor(db::Database &db, const std::string &storeId, Money amount)
{
    const auto rules = db.query("SELECT amount_per_point, min_amount FROM loyalty_earn_rules "
                                "WHERE store_id = ? AND COALESCE(is_active, 1) = 1",
                                {storeId});
    if (rules.empty() || !amount.isPositive())
        return 0;
    const auto perPoint = ruleAmount(rules.front()["amount_per_point"]);
    const Json storedMinimum = rules.front()["min_amount"];
    // No stored minimum means no threshold, but one that cannot be read earns nothing.
    const auto minimum = storedMinimum.is_null() ? std::optional(Money()) : ruleAmount(storedMinimum);
    // Requiring a positive amount per point also keeps the division below from dividing by zero.
    // That division drops the remainder: 250.00 at 100.00 a point is 25000 / 10000, so 2 points.
    if (!perPoint || !perPoint->isPositive() || !minimum || amount < *minimum)
        return 0;
    // Whole cents: 100.00 at 100 a point is exactly one point, not 0.999...
    return amount.cents() / perPoint->cents();
}

CallResult loyaltyCalcPoints(CallContext &context)
{
    const std::string &storeId = context.ownStore();
    const Money amount = amountParameter(context);
    return CallResult::ok(pointsEarnedFor(context.db, storeId, amount));
}

} // namespace orvek::backend::rpc
