#pragma once

namespace orvek::backend::db { class Database; }

// Catalogues every store shares (permissions, payment methods, templates).
// Each catalogue is one seed_<name>.cpp adding its rows with INSERT OR IGNORE
// (so re-running is harmless) and one line in seeds.cpp; raise version() when
// a catalogue changes so existing data directories pick it up.
namespace orvek::backend::seed {

int version();
void apply(db::Database &db);

// Default layouts of bills, refunds, guest bills and kitchen tickets.
void seedPrintTemplates(db::Database &db);
// The blocks the template editor inserts and the variables its placeholders name.
void seedPrinterCatalogues(db::Database &db);
// The payment methods stores choose from (cash, card, UPI, loyalty points, ...).
void seedPaymentMethods(db::Database &db);
// The report templates: one per aggregation "report_aggregate_generic" knows.
void seedReportTemplates(db::Database &db);

} // namespace orvek::backend::seed
