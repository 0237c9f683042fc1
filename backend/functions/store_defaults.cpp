/*
 * Fills a new store with the rows it starts from, all tied to the given store id: settings, two
 * roles with their permissions, taxes and payment methods. The country code decides the regional
 * settings and which taxes are added beyond the untaxed one. No transaction is opened around these
 * inserts, so a failure midway is undone only if the caller runs them inside one.
 */
#include "backend/functions/store_defaults.h"

#include "backend/functions/country_states.h"

#include "backend/rpc/cash_figures.h"
#include "backend/seed/default_roles.h"
#include "backend/schema/value_codec.h"
#include "names/name_rule.h"

#include <set>
#include <utility>
#include <vector>

namespace orvek::backend::functions {

namespace {

// Writes the role and then one row for each known permission, with allowed set to 1 or 0, so a
// refusal is stored as a row too. The role comes first because the permission rows carry its id.
// The test is a plain function pointer, so a lambda passed here cannot capture anything.
std::string createRole(db::Database &db, const std::string &storeId, const std::string &code, const std::string &name,
                       const std::string &description, bool (*granted)(const std::string &))
{
    const std::string roleId = schema::newUuid();
    const std::string now = schema::nowTimestamp();
    db.query("INSERT INTO store_roles (id, store_id, code, name, name_key, description, created_at) "
             "VALUES (?, ?, ?, ?, ?, ?, ?)",
             {roleId, storeId, code, name, names::comparisonKey(name), description, now});
    for (const auto &permission : db.query("SELECT id, code FROM auth_permissions")) {
        const std::string permissionCode = permission["code"].is_string() ? permission["code"].get<std::string>() : "";
        db.query("INSERT INTO store_role_permissions (store_role_id, permission_id, allowed, created_at, store_id) "
                 "VALUES (?, ?, ?, ?, ?)",
                 {roleId, permission["id"], granted(permissionCode) ? 1 : 0, now, storeId});
    }
    return roleId;
}

// Countries other than "IN" get no extra rates and keep just the untaxed entry that
// createStoreDefaults adds.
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
    // A store keeps the clock, currency and number patterns of the country it signed up
    // in from its first start: every screen and printout reads them from this row.
    const auto region = regionOfCountry(countryCode);
    // Picks one text field of the region through a member pointer. An unknown country or an empty
    // field gives null rather than empty text, so the row shows that nothing was set.
    const auto setting = [&](std::string CountryRegion::*field) {
        return region && !((*region).*field).empty() ? nlohmann::ordered_json((*region).*field)
                                                       : nlohmann::ordered_json(nullptr);
    };
    db.query("INSERT INTO store_settings (id, store_id, time_zone, locale, currency_code, currency_format, "
             "integer_format, double_format, percent_format, created_at, updated_at, metadata) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '{}')",
             {schema::newUuid(), storeId, setting(&CountryRegion::timeZone), setting(&CountryRegion::locale),
              setting(&CountryRegion::currencyCode), setting(&CountryRegion::currencyFormat),
              setting(&CountryRegion::integerFormat), setting(&CountryRegion::decimalFormat),
              setting(&CountryRegion::percentFormat), now, now});

    // Grants every permission present in the table at this moment; one added to auth_permissions
    // later gets no row from here.
    const std::string ownerRole = createRole(db, storeId, "owner", "Owner", "Everything in the store",
                                             [](const std::string &) { return true; });
    createRole(db, storeId, "cashier", "Cashier", "Sales at the counter",
               [](const std::string &code) { return seed::cashierGrants().count(code) > 0; });

    const auto addTax = [&](const std::string &name, double rate, bool isDefault) {
        db.query("INSERT INTO tax_configurations (id, store_id, name, name_key, rate, is_default, created_at) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?)",
                 {schema::newUuid(), storeId, name, names::comparisonKey(name), rate, isDefault ? 1 : 0, now});
    };
    // This is the one default tax, so a new store charges nothing until someone chooses a rate. A
    // store in "IN" ends up with five rows: this one and four rates.
    addTax("No Tax", 0, true);
    for (const auto &[name, rate] : defaultTaxes(countryCode))
        addTax(name, rate, false);

    int order = 0;
    // The comparison yields 1 for cash and 0 for the rest, so descending order puts cash first and
    // the others follow by label. With cash among the rows it gets display_order 0, the next
    // method 1, and so on.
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
