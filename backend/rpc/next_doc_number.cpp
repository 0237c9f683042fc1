#include "backend/http/api_error.h"
#include "backend/rpc/registry.h"

namespace orvek::backend::rpc {

using json = nlohmann::ordered_json;

// The next number of a kind of document ("order", …) for the caller's store.
// The counter row is bumped by one UPSERT inside the request's (immediate)
// transaction, so terminals asking at the same moment never share a number.
CallResult nextDocNumber(CallContext &ctx)
{
    const std::string &storeId = ctx.ownStore();

    const auto kindValue = ctx.body.contains("p_kind") ? ctx.body.at("p_kind") : json("order");
    if (!kindValue.is_string() || kindValue.get<std::string>().empty()
        || kindValue.get<std::string>().size() > 64)
        throw ApiError(400, "22023", "p_kind must be a non-empty text of at most 64 characters");
    const std::string kind = kindValue.get<std::string>();

    const auto rows = ctx.db.query(
        "INSERT INTO doc_number_counters (store_id, kind, last_number) VALUES (?, ?, 1) "
        "ON CONFLICT (store_id, kind) DO UPDATE SET last_number = last_number + 1, "
        "updated_at = strftime('%Y-%m-%dT%H:%M:%f+00:00','now') RETURNING last_number",
        {storeId, kind});
    const auto number = rows.at(0).at("last_number").get<long long>();
    return CallResult::ok(json::array({{{"number", number}, {"number_text", std::to_string(number)}}}));
}

} // namespace orvek::backend::rpc
