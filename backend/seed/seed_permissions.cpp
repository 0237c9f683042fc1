/*
 * Holds the permission catalogue as one constant list and serves it in two ways. Seeding writes
 * the entries to auth_permissions, where role grants refer to them by id, while the label lookup
 * reads the list directly and needs no database. The position of an entry matters, because its
 * creation date is derived from it. Seeding can be repeated: codes already present keep their id,
 * name and date, and only missing ones are added.
 */
#include "backend/seed/seed_permissions.h"

#include "backend/db/database.h"
#include "backend/schema/value_codec.h"

#include <QDateTime>

namespace orvek::backend::seed {

namespace {

// Both members point to string literals, so the table can be constexpr and the pointers stay valid
// for the whole run.
struct CatalogueEntry
{
    // The stable key of a permission, unique in the table. Changing it here does not rename the
    // stored row: the next seeding adds a second row under the new code, and existing grants stay
    // with the old one. The codes the default cashier role names must be spelled the same here.
    const char *code;
    // The readable label. A changed name shows at once through permissionLabel, but a row already
    // stored keeps its old name, since seeding does not update it.
    const char *name;
};

// Every permission a role can be granted. Entries are dated a millisecond apart in
// this order, so the newest-first listing of the role editor is stable.
constexpr CatalogueEntry kPermissions[] = {
    {"cash.close.view_system_amount", "Cash close: view system amount"},
    {"cash.close.perform", "Cash close: perform"},
    {"stock.adjust", "Stock: adjust"},
    {"stock.receive", "Stock: receive"},
    {"store.settings.edit", "Store settings: edit"},
    {"pos.sale", "Sales: sale"},
    {"pos.refund_invoice", "Sales: refund invoice"},
    {"pos.invoice.edit", "Invoices: edit"},
    {"pos.discount.apply", "Sales: discount apply"},
    {"reports.view", "Reports: view"},
    {"catalog.product.edit", "Products: edit"},
    {"catalog.product.delete", "Products: delete"},
    {"catalog.product.view", "Products: view"},
    {"catalog.product.create", "Products: create"},
    {"users.manage", "Users: manage"},
    {"pos.customer.attach", "Sales: customer attach"},
    {"users.edit", "Users: edit"},
    {"users.delete", "Users: delete"},
    {"roles.view", "Roles: view"},
    {"roles.create", "Roles: create"},
    {"roles.edit", "Roles: edit"},
    {"roles.delete", "Roles: delete"},
    {"roles.permissions.manage", "Role permissions: manage"},
    {"support.contact", "Support: contact"},
    {"support.docs", "Support: docs"},
    {"support.feedback", "Support: feedback"},
    {"integration.zatca.view", "ZATCA integration: view"},
    {"integration.zatca.configure", "ZATCA integration: configure"},
    {"integration.zatca.sync", "ZATCA integration: sync"},
    {"pos.hold_resume", "Sales: hold resume"},
    {"catalog.category.view", "Categories: view"},
    {"catalog.category.create", "Categories: create"},
    {"catalog.category.edit", "Categories: edit"},
    {"catalog.category.delete", "Categories: delete"},
    {"catalog.product.bulk_import", "Products: bulk import"},
    {"catalog.product.bulk_export", "Products: bulk export"},
    {"tax.settings.view", "Tax settings: view"},
    {"tax.settings.create", "Tax settings: create"},
    {"tax.settings.edit", "Tax settings: edit"},
    {"tax.settings.delete", "Tax settings: delete"},
    {"printer.view", "Printers: view"},
    {"printer.add", "Printers: add"},
    {"printer.edit", "Printers: edit"},
    {"printer.delete", "Printers: delete"},
    {"printer.test_print", "Printers: test print"},
    {"pos.invoice.view", "Invoices: view"},
    {"pos.invoice.print", "Invoices: print"},
    {"pos.invoice.export", "Invoices: export"},
    {"pos.invoice.delete", "Invoices: delete"},
    {"customer.view", "Customers: view"},
    {"customer.create", "Customers: create"},
    {"customer.edit", "Customers: edit"},
    {"customer.delete", "Customers: delete"},
    {"cash.close.print_report", "Cash close: print report"},
    {"cash.drawer.view", "Cash drawers: view"},
    {"cash.drawer.create", "Cash drawers: create"},
    {"cash.drawer.edit", "Cash drawers: edit"},
    {"cash.drawer.delete", "Cash drawers: delete"},
    {"reports.run", "Reports: run"},
    {"reports.export", "Reports: export"},
    {"charts.view", "Charts: view"},
    {"charts.run", "Charts: run"},
    {"charts.export", "Charts: export"},
    {"localisation.view", "Localisation: view"},
    {"localisation.edit", "Localisation: edit"},
    {"store.settings.view", "Store settings: view"},
    {"store.account.delete", "Store account: delete"},
    {"store.transactions.delete", "Store transactions: delete"},
    {"store.payment_method.view", "Payment methods: view"},
    {"store.payment_method.create", "Payment methods: create"},
    {"store.payment_method.edit", "Payment methods: edit"},
    {"store.payment_method.delete", "Payment methods: delete"},
    {"print_template.view", "Print templates: view"},
    {"print_template.create", "Print templates: create"},
    {"print_template.edit", "Print templates: edit"},
    {"print_template.delete", "Print templates: delete"},
    {"users.view", "Users: view"},
    {"users.create", "Users: create"},
    {"price_list.view", "Price lists: view"},
    {"price_list.create", "Price lists: create"},
    {"price_list.edit", "Price lists: edit"},
    {"price_list.delete", "Price lists: delete"},
    {"label_printer.view", "Label printers: view"},
    {"label_printer.create", "Label printers: create"},
    {"label_printer.edit", "Label printers: edit"},
    {"label_printer.delete", "Label printers: delete"},
    {"restaurant.floor.view", "Restaurant floors: view"},
    {"restaurant.floor.create", "Restaurant floors: create"},
    {"restaurant.floor.edit", "Restaurant floors: edit"},
    {"restaurant.floor.delete", "Restaurant floors: delete"},
    {"restaurant.table.view", "Restaurant tables: view"},
    {"restaurant.table.create", "Restaurant tables: create"},
    {"restaurant.table.edit", "Restaurant tables: edit"},
    {"restaurant.table.delete", "Restaurant tables: delete"},
    {"catalog.modifier.view", "Modifiers: view"},
    {"catalog.modifier.create", "Modifiers: create"},
    {"catalog.modifier.edit", "Modifiers: edit"},
    {"catalog.modifier.delete", "Modifiers: delete"},
    {"catalog.portion.view", "Portion types: view"},
    {"catalog.portion.create", "Portion types: create"},
    {"catalog.portion.edit", "Portion types: edit"},
    {"catalog.portion.delete", "Portion types: delete"},
    {"floor_plan.view", "Floor plan: view"},
    {"floor_plan.create", "Floor plan: create"},
    {"floor_plan.edit", "Floor plan: edit"},
    {"floor_plan.delete", "Floor plan: delete"},
    {"pos.kot", "Sales: kot"},
    {"pos.billing_mode", "Sales: billing mode"},
    {"pos.unlock_table", "Sales: unlock table"},
    {"pos.guest_bill", "Sales: guest bill"},
    {"pos.final_bill", "Sales: final bill"},
    {"pos.table_transfer", "Sales: table transfer"},
};

} // namespace

// Turns a code into its readable name: "pos.kot" gives "Sales: kot". It reads the constant list
// and not the table, so it works before seeding too.
std::string permissionLabel(const std::string &code)
{
    // A plain walk through the list; the comparison is by text because the left side is a
    // std::string.
    for (const auto &entry : kPermissions)
        if (code == entry.code)
            return entry.name;
    // An unknown code comes back as it is, so a caller always has something to show and need not
    // handle a missing label.
    return code;
}

// Adds the missing entries, then clears descriptions that are exactly "Permission " followed by
// the row's own code; any other description stays. A second run finds nothing left to add or
// clear.
void seedPermissions(db::Database &db)
{
    // A fixed date instead of the current time, so that each database gives an entry the same
    // creation date, whenever it is seeded.
    const QDateTime first = QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
    // Counts positions in the list, not rows inserted: it moves on for entries that are already
    // stored too. Append new entries at the end. One placed third would be dated .002, the same
    // millisecond that "stock.adjust" already has in an existing database, and their order in the
    // listing would no longer be settled by date.
    int index = 0;
    for (const auto &entry : kPermissions) {
        // The first entry is dated 00:00:00.000, the second 00:00:00.001, and so on. The offset in
        // the format is literal text, correct only because the start time is in UTC; the result
        // has the same shape as other stored timestamps.
        const std::string createdAt =
            first.addMSecs(index++).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz+00:00")).toStdString();
        // For a code already present, the unique key makes the insert a no-op and the new uuid is
        // dropped. Replacing the row instead would give the permission another id, and the grants
        // that refer to the old one would be lost or left without a target.
        db.query("INSERT OR IGNORE INTO auth_permissions (id, code, name, created_at) VALUES (?, ?, ?, ?)",
                 {schema::newUuid(), entry.code, entry.name, createdAt});
    }
    // The role editor shows a description under the name: one that only repeated
    // the code ("Permission pos.final_bill") told the owner nothing the name did not.
    db.exec("UPDATE auth_permissions SET description = NULL WHERE description = 'Permission ' || code");
}

} // namespace orvek::backend::seed
