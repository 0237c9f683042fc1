/*
 * Joins, reads and writes bill-level discounts, with the amount deciding whether there is a
 * discount at all and the percentage only carried beside it.
 */
#include "sales/models/bill_discount.h"

#include "core/utils/json_fields.h"
#include "money/money_json.h"

namespace orvek {

BillDiscount BillDiscount::joinedWith(const BillDiscount &other) const
{
    if (!other.isGiven())
        return *this;
    if (!isGiven())
        return other;
    // 5.00 at 10% joined with 3.00 at 10% gives 8.00 at 10%; had the second been 5%, the 8.00
    // would carry no percentage.
    return {amount + other.amount, percent == other.percent ? percent : std::nullopt};
}

std::optional<BillDiscount> BillDiscount::fromJson(const Json &json)
{
    BillDiscount discount;
    discount.amount = jsonfield::money(json, "amount").value_or(Money());
    // Checked before the percentage, so a malformed "percent" beside a zero amount goes unnoticed.
    if (!discount.isGiven())
        return std::nullopt;
    if (jsonfield::text(json, "given_as") == QStringLiteral("percent")) {
        if (const auto written = jsonfield::any(json, "percent")) {
            discount.percent = rateFromJson(*written);
            if (!discount.percent)
                throw ModelFormatError("\"percent\" of \"bill_discount\" must be a number");
        }
    }
    return discount;
}

Json BillDiscount::toJson() const
{
    Json json = Json::object();
    json["given_as"] = percent ? "percent" : "amount";
    if (percent)
        json["percent"] = percent->toDouble();
    json["amount"] = moneyJson(amount);
    return json;
}

} // namespace orvek
