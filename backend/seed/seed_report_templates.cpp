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

// The seven reports the aggregation procedure knows.
void seedReportTemplates(db::Database &db)
{
    using report_seed::Template;
    const std::vector<Template> templates = {
        {"daily_sales_summary", "Daily Sales Summary", "bills",
         {{"date", "Date"}, {"bills", "Bills"}, {"sales", "Sales"}, {"tax", "Tax"}, {"total", "Total"}}, {"date"}},
        {"hourly_sales", "Hourly Sales", "bills", {{"hour", "Hour"}, {"bills", "Bills"}, {"total", "Total"}}, {"hour"}},
        {"sales_by_category", "Sales by Category", "bill_line_items",
         {{"category_name", "Category"}, {"qty", "Qty"}, {"total", "Total"}}, {"category_id"}},
        {"sales_by_product", "Sales by Product", "bill_line_items",
         {{"product_name", "Product"}, {"qty", "Qty"}, {"unit_price", "Price"}, {"tax", "Tax"}, {"total", "Total"}},
         {"product_id"}},
        {"sales_by_payment", "Sales by Payment Method", "payments",
         {{"payment_method", "Payment Method"}, {"bills", "Bills"}, {"total", "Total"}}, {"payment_method"}},
        {"closed_cash", "Closed Cash", "cash_sequences",
         {{"opened_at_local", "Opened At"}, {"closed_at_local", "Closed At"}, {"sequence_no", "Sequence No"},
          {"bills", "Bills"}, {"total", "Total"}},
         {"sequence_no"}},
        {"sales_log", "Sales Log", "bills",
         {{"date_local", "Date"}, {"bill_no", "Bill No"}, {"customer_name", "Customer"}, {"transaction_type", "Type"},
          {"tax", "Tax"}, {"total", "Total"}},
         {}},
    };
    for (const auto &entry : templates)
        db.query("INSERT OR IGNORE INTO report_templates (id, key, name, base_source, default_config, created_at) "
                 "VALUES (?, ?, ?, ?, ?, ?)",
                 {schema::newUuid(), entry.key, entry.name, entry.baseSource, report_seed::configOf(entry).dump(),
                  schema::nowTimestamp()});
}

} // namespace orvek::backend::seed
