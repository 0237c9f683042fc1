#include "backend/rpc/api_get_print_payload.h"

#include "backend/functions/bill_receipt.h"
#include "backend/http/api_error.h"
#include "backend/rpc/cash_report_payload.h"
#include "backend/rpc/store_clock.h"
#include "money/money_json.h"
#include "printing/json_limits.h"

namespace orvek::backend::rpc {

using Json = nlohmann::ordered_json;

namespace {

Json identifiersOf(const Json &body)
{
    const Json raw = body.value("p_identifiers", Json());
    const Json parsed = raw.is_string() ? json_limits::parse(raw.get_ref<const std::string &>()) : raw;
    if (!parsed.is_object())
        throw errors::badRequest("p_identifiers must be a JSON object text");
    return parsed;
}

} // namespace

CallResult apiGetPrintPayload(CallContext &context)
{
    const std::string &storeId = context.ownStore();
    const Json &body = context.body;
    const Json kind = body.value("p_kind", Json());
    if (kind == Json("xreport") || kind == Json("zreport")) {
        context.requireVariant(kind.get<std::string>());
        return CallResult::ok(cashReportPayload(context, kind.get<std::string>(), identifiersOf(body)));
    }
    if (kind != Json("guest_bill"))
        throw ApiError(400, "P0001", "unsupported print kind");
    context.requireVariant("guest_bill");

    const Json identifiers = identifiersOf(body);
    Json data = Json::object();
    for (const char *key : {"request", "bill", "customer", "items", "totals"})
        data[key] = identifiers.value(key, Json());
    // The guest bill prints with the bill layout's keys: "number" and "date". The order
    // has no date of its own yet: the guest bill shows when it was printed.
    if (!data["bill"].is_object())
        data["bill"] = Json::object();
    if (!data["bill"].contains("date"))
        data["bill"]["date"] =
            printedTime(QDateTime::currentDateTime(), StoreClock::savedZone(context.db, storeId));
    // The bill layout prints the discount line by "has_discount", a flag of the bill's
    // own data that the till does not send with a guest bill: it is set here from the
    // discount, so that the lines add up to the TOTAL on every layout a store keeps.
    if (data["totals"].is_object()) {
        const std::optional<Money> discount = moneyFromJson(data["totals"].value("discount", Json()));
        data["totals"]["has_discount"] = discount && discount->isPositive();
    }
    // Quantities print as the bill prints them ("1", "2.5 kg"), not as the number the
    // till sent ("1.0").
    if (data["items"].is_array())
        for (Json &item : data["items"])
            if (item.is_object() && item.value("qty", Json()).is_number())
                item["qty"] = functions::printedQuantity(item["qty"], item.value("unit", Json()));
    return CallResult::ok(Json{{"kind", "guest_bill"}, {"store_id", storeId}, {"data", data}});
}

} // namespace orvek::backend::rpc
