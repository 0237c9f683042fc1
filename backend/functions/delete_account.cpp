#include "backend/auth/sessions.h"
#include "backend/functions/signup_functions.h"
#include "backend/functions/signup_inputs.h"
#include "backend/schema/schema.h"

#include <vector>

namespace orvek::backend::functions {

namespace {

// The stores whose active owner signs in with this number.
std::vector<std::string> storesOwnedBy(db::Database &db, const std::string &digits)
{
    std::vector<std::string> stores;
    for (const auto &row : db.query("SELECT store_id, phone FROM store_members WHERE is_owner = 1 AND is_active = 1 "
                                    "AND phone IS NOT NULL")) {
        if (row["phone"].is_string() && auth::normalizePhone(row["phone"].get<std::string>()) == digits)
            stores.push_back(row["store_id"].get<std::string>());
    }
    return stores;
}

// Every row of every store-scoped table, children before the tables they point to,
// then the store itself.
void deleteStoreData(db::Database &db, const std::string &storeId)
{
    const auto &tables = schema::tables();
    for (auto it = tables.rbegin(); it != tables.rend(); ++it) {
        if (it->access != schema::Access::Store || it->name == "stores" || !it->hasColumn(it->storeColumn))
            continue;
        db.query("DELETE FROM \"" + it->name + "\" WHERE \"" + it->storeColumn + "\" = ?", {storeId});
    }
    db.query("DELETE FROM stores WHERE id = ?", {storeId});
}

} // namespace

// The caller proves the number with its session (a phone code or a PIN sign-in);
// the number in the body must be that same number.
rpc::CallResult deleteAccount(rpc::CallContext &context)
{
    const auto phone = phoneDigits(bodyText(context.body, "phone"));
    if (!phone || auth::normalizePhone(context.caller.phone) != *phone)
        return rpc::CallResult::with(403, {{"success", false}, {"message", "Verify the owner's mobile number first"}});
    const std::vector<std::string> stores = storesOwnedBy(context.db, *phone);
    if (stores.empty())
        return rpc::CallResult::with(404, {{"success", false}, {"message", "No store is owned by this number"}});

    const auto dryRun = context.body.find("dryRun");
    if (dryRun != context.body.end() && dryRun->is_boolean() && dryRun->get<bool>())
        return rpc::CallResult::ok({{"success", true}, {"dry_run", true}, {"stores", stores}});

    for (const auto &storeId : stores)
        deleteStoreData(context.db, storeId);
    return rpc::CallResult::ok({{"success", true}, {"message", "Account deleted"}, {"stores", stores}});
}

} // namespace orvek::backend::functions
