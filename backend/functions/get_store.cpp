/*
 * Answers a signed-in caller with its store's details and a mobile number to show with them. The
 * handler refuses a caller without a store, reads the store row, then reads one owner's phone.
 * Both reads go through the table API with the caller's context.
 */
#include "backend/functions/signin_functions.h"
#include "backend/rest/table_api.h"
#include "json/ordered_json.h"

namespace orvek::backend::functions {

using json = nlohmann::ordered_json;

namespace {

json textOrNull(const json &value)
{
    return value.is_string() ? value : json();
}

} // namespace

// Always the store the caller's token names: the client sends nothing to choose it.
rpc::CallResult getStore(rpc::CallContext &context)
{
    if (!context.caller.hasStore())
        return rpc::CallResult::with(401, {{"success", false}, {"message", "Not signed in to a store"}});
    // No filter names the store, so taking the first row relies on selectRows narrowing the table
    // to the caller's store. Each column read below must stay in this select list, as a const JSON
    // object cannot be indexed by a missing key.
    const json rows = rest::selectRows(
        context, "stores",
        rest::queryOf({{"select", "id,brand_id,name,location,signup_source,created_at,metadata,legal_name,tax_id,"
                                  "address,phone,email"}}));
    if (rows.empty())
        return rpc::CallResult::with(404, {{"success", false}, {"message", "Store not found"}});
    const json &row = rows.front();

    json metadata = row["metadata"];
    if (!metadata.is_object())
        metadata = nullptr;
    const json store = {{"id", row["id"]},
                        {"brand_id", row["brand_id"]},
                        {"name", textOrNull(row["name"])},
                        {"location", textOrNull(row["location"])},
                        {"signup_source", textOrNull(row["signup_source"])},
                        {"created_at", row["created_at"]},
                        {"metadata", metadata},
                        {"legal_name", row["legal_name"]},
                        {"tax_id", textOrNull(row["tax_id"])},
                        {"address", textOrNull(row["address"])},
                        {"phone", textOrNull(row["phone"])},
                        {"email", row["email"]}};

    const json owners = rest::selectRows(
        context, "store_members",
        rest::queryOf({{"select", "phone"}, {"is_owner", "is.true"}, {"order", "created_at.nullsfirst"}, {"limit", "1"}}));
    // The store's own phone stands in only when there is no owner row; an owner whose phone is
    // null gives a null mobile number.
    json mobile = owners.empty() ? textOrNull(row["phone"]) : textOrNull(owners.front()["phone"]);
    return rpc::CallResult::ok(
        {{"success", true}, {"message", "Store fetched"}, {"store", store}, {"mobile_number", mobile}});
}

} // namespace orvek::backend::functions
