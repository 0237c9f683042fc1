#include "backend/functions/store_defaults.h"

#include "backend/rpc/cash_figures.h"
#include "backend/seed/default_roles.h"
#include "backend/schema/value_codec.h"

#include <set>
#include <utility>
#include <vector>

namespace orvek::backend::functions {

namespace {

std::string createRole(db::Database &db, const std::string &storeId, const std::string &code, const std::string &name,
                       const std::string &description, bool (*granted)(const std::string &))
{
    const std::string roleId = schema::newUuid();
    const std::string now = schema::nowTimestamp();
    db.query("INSERT INTO store_roles (id, store_id, code, name, description, created_at) VALUES (?, ?, ?, ?, ?, ?)",
             {roleId, storeId, code, name, description, now});
    for (const auto &permission : db.query("SELECT id, code FROM auth_permissions")) {
        const std::string permissionCode = permission["code"].is_string() ? permission["code"].get<std::string>() : "";
        db.query("INSERT INTO store_role_permissions (store_role_id, permission_id, allowed, created_at, store_id) "
                 "VALUES (?, ?, ?, ?, ?)",
                 {roleId, permission["id"], granted(permissionCode) ? 1 : 0, now, storeId});
    }
    return roleId;
}

std::vector<std::pair<std::string, double>> defaultTaxes(const std::string &countryCode)
{
    if (countryCode == "IN")
        return {{"GST 5%", 5}, {"GST 12%", 12}, {"GST 18%", 18}, {"GST 28%", 28}};
    return {};
}

} // namespace

std::string createStoreDefaults(db::Database &db, const std::string &storeId, const std::string &countryCode)
{
    const std::string now = schema::nowTimestamp();
    // India is the default region of the sign-up form; other stores start from the
    // application's own defaults and set their region in the store settings.
    const bool india = countryCode == "IN";
    db.query("INSERT INTO store_settings (id, store_id, time_zone, locale, currency_code, created_at, updated_at, metadata) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, '{}')",
             {schema::newUuid(), storeId, india ? nlohmann::ordered_json("Asia/Kolkata") : nullptr,
              india ? nlohmann::ordered_json("en_IN") : nullptr, india ? nlohmann::ordered_json("INR") : nullptr, now,
              now});

    const std::string ownerRole = createRole(db, storeId, "owner", "Owner", "Everything in the store",
                                             [](const std::string &) { return true; });
    createRole(db, storeId, "cashier", "Cashier", "Sales at the counter",
               [](const std::string &code) { return seed::cashierGrants().count(code) > 0; });

    db.query("INSERT INTO tax_configurations (id, store_id, name, rate, is_default, created_at) VALUES (?, ?, ?, 0, 1, ?)",
             {schema::newUuid(), storeId, "No Tax", now});
    for (const auto &[name, rate] : defaultTaxes(countryCode))
        db.query("INSERT INTO tax_configurations (id, store_id, name, rate, is_default, created_at) VALUES (?, ?, ?, ?, 0, ?)",
                 {schema::newUuid(), storeId, name, rate, now});

    int order = 0;
    for (const auto &method : db.query("SELECT id FROM payment_methods_master WHERE is_active = 1 AND default_enabled = 1 "
                                       "ORDER BY code = 'cash' DESC, label")) {
        // Cash is what a drawer holds: it is counted and declared at the close.
        db.query("INSERT INTO store_payment_methods (store_id, method_id, is_enabled, display_order, created_at, "
                 "updated_at, allow_declare) VALUES (?, ?, 1, ?, ?, ?, "
                 "(SELECT code = 'cash' FROM payment_methods_master WHERE id = ?))",
                 {storeId, method["id"], order++, now, now, method["id"]});
    }
    rpc::activeDrawerId(db, storeId);
    return ownerRole;
}

} // namespace orvek::backend::functions
