/*
 * Supplies the permission codes as one constant list, built at the first call and shared by later
 * ones. A code is a lower-case text of two or three parts joined by dots, the area first and the
 * action last, as in "stock.adjust" or "catalog.product.edit". Underscores join words inside a
 * part, as in "pos.hold_resume".
 */
#include "people/controllers/permission_codes.h"

namespace orvek {

// Returns a reference to the one list, so calling this repeatedly copies nothing. The reference
// stays valid until static objects are destroyed at program exit.
const QStringList &permissionCodes()
{
    // A function-local static is initialised once, even if several threads make the first call
    // together, and does not depend on the initialisation order of other source files. The entries
    // are neither sorted nor fully grouped: "pos.invoice.edit" stands near the top and
    // "pos.invoice.view" far below it. Search the whole list before adding a code, because a
    // QStringList accepts duplicates without complaint.
    static const QStringList codes = {
        u"cash.close.view_system_amount"_qs, u"cash.close.perform"_qs, u"stock.adjust"_qs, u"stock.receive"_qs,
        u"store.settings.edit"_qs, u"pos.sale"_qs, u"pos.refund_invoice"_qs, u"pos.invoice.edit"_qs,
        u"pos.discount.apply"_qs, u"reports.view"_qs, u"catalog.product.edit"_qs, u"catalog.product.delete"_qs,
        u"catalog.product.view"_qs, u"catalog.product.create"_qs, u"users.manage"_qs, u"pos.customer.attach"_qs,
        u"users.edit"_qs, u"users.delete"_qs, u"roles.view"_qs, u"roles.create"_qs, u"roles.edit"_qs,
        u"roles.delete"_qs, u"roles.permissions.manage"_qs, u"support.contact"_qs, u"support.docs"_qs,
        u"support.feedback"_qs, u"integration.zatca.view"_qs, u"integration.zatca.configure"_qs,
        u"integration.zatca.sync"_qs, u"pos.hold_resume"_qs, u"catalog.category.view"_qs,
        u"catalog.category.create"_qs, u"catalog.category.edit"_qs, u"catalog.category.delete"_qs,
        u"catalog.product.bulk_import"_qs, u"catalog.product.bulk_export"_qs, u"tax.settings.view"_qs,
        u"tax.settings.create"_qs, u"tax.settings.edit"_qs, u"tax.settings.delete"_qs, u"printer.view"_qs,
        u"printer.add"_qs, u"printer.edit"_qs, u"printer.delete"_qs, u"printer.test_print"_qs,
        u"pos.invoice.view"_qs, u"pos.invoice.print"_qs, u"pos.invoice.export"_qs, u"pos.invoice.delete"_qs,
        u"customer.view"_qs, u"customer.create"_qs, u"customer.edit"_qs, u"customer.delete"_qs,
        u"cash.close.print_report"_qs, u"cash.drawer.view"_qs, u"cash.drawer.create"_qs, u"cash.drawer.edit"_qs,
        u"cash.drawer.delete"_qs, u"reports.run"_qs, u"reports.export"_qs, u"charts.view"_qs, u"charts.run"_qs,
        u"charts.export"_qs, u"localisation.view"_qs, u"localisation.edit"_qs, u"store.settings.view"_qs,
        u"store.account.delete"_qs, u"store.transactions.delete"_qs, u"store.payment_method.view"_qs,
        u"store.payment_method.create"_qs, u"store.payment_method.edit"_qs, u"store.payment_method.delete"_qs,
        u"print_template.view"_qs, u"print_template.create"_qs, u"print_template.edit"_qs,
        u"print_template.delete"_qs, u"users.view"_qs, u"users.create"_qs, u"price_list.view"_qs,
        u"price_list.create"_qs, u"price_list.edit"_qs, u"price_list.delete"_qs, u"label_printer.view"_qs,
        u"label_printer.create"_qs, u"label_printer.edit"_qs, u"label_printer.delete"_qs,
        u"restaurant.floor.view"_qs, u"restaurant.floor.create"_qs, u"restaurant.floor.edit"_qs,
        u"restaurant.floor.delete"_qs, u"restaurant.table.view"_qs, u"restaurant.table.create"_qs,
        u"restaurant.table.edit"_qs, u"restaurant.table.delete"_qs, u"catalog.modifier.view"_qs,
        u"catalog.modifier.create"_qs, u"catalog.modifier.edit"_qs, u"catalog.modifier.delete"_qs,
        u"catalog.portion.view"_qs, u"catalog.portion.create"_qs, u"catalog.portion.edit"_qs,
        u"catalog.portion.delete"_qs, u"floor_plan.view"_qs, u"floor_plan.create"_qs, u"floor_plan.edit"_qs,
        u"floor_plan.delete"_qs, u"pos.kot"_qs, u"pos.billing_mode"_qs, u"pos.unlock_table"_qs,
        u"pos.guest_bill"_qs, u"pos.final_bill"_qs, u"pos.table_transfer"_qs,
    };
    // The list is const, so callers cannot add to it at run time; a new code has to be written
    // above.
    return codes;
}

} // namespace orvek
