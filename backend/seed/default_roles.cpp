/*
 * Holds the grants of the cashier role and brings older cashier roles up to them. The upgrade
 * reads each cashier role's allowed codes, compares them with the original set and, on an exact
 * match, adds the current set. The permission catalogue must be filled first, because grants are
 * looked up there by code.
 */
#include "backend/seed/default_roles.h"

#include "backend/db/database.h"
#include "backend/schema/value_codec.h"

namespace orvek::backend::seed {

namespace {

// What the cashier role was made with before it could take a payment.
const std::set<std::string> kFirstCashierGrants = {"pos.sale", "pos.hold_resume", "pos.customer.attach",
                                                   "catalog.product.view", "catalog.category.view"};

} // namespace

// Every code here must also be in the permission catalogue; the upgrade silently adds nothing for
// one that is not.
const std::set<std::string> &cashierGrants()
{
    static const std::set<std::string> grants = {
        "pos.sale",          "pos.final_bill",      "pos.guest_bill",        "pos.kot",
        "pos.hold_resume",   "pos.customer.attach", "pos.table_transfer",    "pos.invoice.view",
        "pos.invoice.print", "customer.view",       "customer.create",       "catalog.product.view",
        "catalog.category.view", "restaurant.floor.view", "restaurant.table.view", "printer.view",
        "printer.test_print", "support.docs",       "support.contact",       "support.feedback"};
    return grants;
}

void upgradeDefaultCashierRoles(db::Database &db)
{
    for (const auto &role : db.query("SELECT id, store_id FROM store_roles WHERE code = 'cashier'")) {
        std::set<std::string> granted;
        for (const auto &row : db.query("SELECT p.code FROM store_role_permissions g JOIN auth_permissions p "
                                        "ON p.id = g.permission_id WHERE g.store_role_id = ? AND g.allowed = 1",
                                        {role["id"]}))
            granted.insert(row["code"].get<std::string>());
        // One code more or fewer counts as a change and skips the role. An upgraded role no longer
        // matches either, so running this again does nothing.
        if (granted != kFirstCashierGrants)
            continue;
        // The original codes already have rows, which the conflict clause sets to allowed instead
        // of failing on the primary key.
        for (const std::string &code : cashierGrants())
            db.query("INSERT INTO store_role_permissions (store_role_id, permission_id, allowed, created_at, store_id) "
                     "SELECT ?, id, 1, ?, ? FROM auth_permissions WHERE code = ? "
                     "ON CONFLICT (store_role_id, permission_id) DO UPDATE SET allowed = 1",
                     {role["id"], schema::nowTimestamp(), role["store_id"], code});
    }
}

} // namespace orvek::backend::seed
