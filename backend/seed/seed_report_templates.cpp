#include "backend/seed/seeds.h"

#include "backend/db/database.h"
#include "backend/schema/value_codec.h"

#include "json/ordered_json.h"

namespace orvek::backend::seed {

namespace report_seed {

using Json = nlohmann::ordered_json;

struct Template
{
    const char *key;
    const char *name;
    const char *baseSource;
    std::vector<std::pair<const char *, const char *>> columns; // field, label
    std::vector<const char *> groupBy;
};

Json configOf(const Template &entry)
{
    Json columns = Json::array();
    for (const auto &[field, label] : entry.columns)
        columns.push_back({{"field", field}, {"label", label}});
    Json groupBy = Json::array();
    for (const char *field : entry.groupBy)
        groupBy.push_back(field);
    return {{"columns", std::move(columns)}, {"group_by", std::move(groupBy)}};
}

} // namespace report_seed

// The seven reports the aggregation procedure knows. Each total column says what
// it sums, and every report of sales adds up to the daily report's total for
// the same days: refunds count below 0, and the reports of lines carry the bill
// discounts and the refunds as rows of their own.
void seedReportTemplates(db::Database &db)
{
    using report_seed::Template;
    const std::vector<Template> templates = {
        {"daily_sales_summary", "Daily Sales Summary", "bills",
         {{"date", "Date"}, {"bills", "Bills"}, {"sales", "Sales before tax"}, {"tax", "Tax"},
          {"total", "Total (bill totals, less refunds)"}},
         {"date"}},
        {"hourly_sales", "Hourly Sales", "bills",
         {{"hour", "Hour"}, {"bills", "Bills"}, {"total", "Total (bill totals, less refunds)"}}, {"hour"}},
        {"sales_by_category", "Sales by Category", "bill_line_items",
         {{"category_name", "Category"}, {"qty", "Qty"},
          {"total", "Total (lines sold; bill discounts and refunds on their own rows)"}},
         {"category_id"}},
        {"sales_by_product", "Sales by Product", "bill_line_items",
         {{"product_name", "Product"}, {"qty", "Qty"}, {"unit_price", "Price"}, {"tax", "Tax"},
          {"total", "Total (lines sold; bill discounts and refunds on their own rows)"}},
         {"product_id"}},
        {"sales_by_payment", "Sales by Payment Method", "payments",
         {{"payment_method", "Payment Method"}, {"bills", "Bills"}, {"total", "Total (payments, less refunds)"}},
         {"payment_method"}},
        {"closed_cash", "Closed Cash", "cash_sequences",
         {{"opened_at_local", "Opened At"}, {"closed_at_local", "Closed At"}, {"sequence_no", "Sequence No"},
          {"bills", "Bills"}, {"total", "Total (bill totals, less refunds)"}},
         {"sequence_no"}},
        {"sales_log", "Sales Log", "bills",
         {{"date_local", "Date"}, {"bill_no", "Bill No"}, {"customer_name", "Customer"}, {"transaction_type", "Type"},
          {"tax", "Tax"}, {"total", "Total (refunds below 0)"}},
         {}},
    };
    for (const auto &entry : templates)
        // A store seeded before keeps its rows' ids and learns the columns' present labels.
        db.query("INSERT INTO report_templates (id, key, name, base_source, default_config, created_at) "
                 "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (key) DO UPDATE SET default_config = excluded.default_config",
                 {schema::newUuid(), entry.key, entry.name, entry.baseSource, report_seed::configOf(entry).dump(),
                  schema::nowTimestamp()});
}

} // namespace orvek::backend::seed
