/*
 * Fills the two lookup tables behind the template editor: blocks with the JSON each starts from,
 * and the placeholder names that can be put into them. The blocks are built in memory on each
 * call, the names are a fixed table of scope and field, and one function writes both. It uses
 * INSERT OR IGNORE, so a row that clashes with a stored one is dropped and the stored one stays as
 * it was.
 */
#include "backend/seed/seeds.h"

#include "backend/db/database.h"
#include "backend/schema/value_codec.h"
#include "json/ordered_json.h"

namespace orvek::backend::seed {

namespace {

using Json = nlohmann::ordered_json;

// The pointers refer to string literals, so nothing here is owned or freed; the schema is a full
// block, ready to insert.
struct CatalogueBlock
{
    const char *key;
    const char *label;
    const char *category;
    Json schema;
    // True for tables, conditions and repeats, including the items table preset. Entries that
    // leave it out get false, and so do the rows, although they hold cells.
    bool hasChildren = false;
};

// Gives the same three keys as cell() in the print templates, whose unnamed namespace keeps it out
// of reach here.
Json catalogueCell(int weight, const char *text, const char *align = "left")
{
    return {{"w", weight}, {"text", text}, {"align", align}};
}

// One entry a block kind, in the form the editor's sanitiser reads, and presets of
// the bill's item table and totals line.
std::vector<CatalogueBlock> catalogueBlocks()
{
    // For the plain kinds the key equals the schema's "type". The presets have keys of their own
    // over a common type: "bill_items_table" is a table and "totals_row" a row. The items preset
    // repeats the receipt's columns and weights, 5, 2, 3 and 3, so a change to the receipt's table
    // does not reach it by itself.
    return {
        {"text", "Text", "Basic", {{"type", "text"}, {"text", "Sample"}, {"style", {{"align", "left"}, {"bold", false}}}}},
        {"hr", "Divider", "Basic", {{"type", "hr"}, {"weight", "normal"}}},
        {"spacer", "Spacer", "Basic", {{"type", "spacer"}, {"lines", 1}}},
        {"row", "Row", "Layout",
         {{"type", "row"}, {"cols", Json::array({catalogueCell(1, "Left"), catalogueCell(1, "Right", "right")})}}},
        {"table", "Table", "Layout",
         {{"type", "table"}, {"rowsFrom", "items"},
          {"header", Json::array({catalogueCell(3, "Item"), catalogueCell(1, "Qty", "right")})},
          {"row", Json::array({catalogueCell(3, "{{name}}"), catalogueCell(1, "{{qty}}", "right")})}},
         true},
        {"if", "Condition", "Logic", {{"type", "if"}, {"when", "{{customer.name}}"}, {"then", Json::array()}, {"else", Json::array()}},
         true},
        {"repeat", "Repeat", "Logic",
         {{"type", "repeat"}, {"from", "payments"},
          {"each", Json::array({{{"type", "row"},
                                 {"cols", Json::array({catalogueCell(1, "{{method}}"), catalogueCell(1, "{{amount}}", "right")})}}})}},
         true},
        {"qrcode", "QR code", "Codes", {{"type", "qrcode"}, {"data", "{{bill.number}}"}, {"size", 6}}},
        {"barcode", "Barcode", "Codes",
         {{"type", "barcode"}, {"data", "{{bill.number}}"}, {"format", "CODE128"}, {"height", 6}, {"hri", true}}},
        {"image", "Image", "Media", {{"type", "image"}, {"data", ""}, {"width", 0}, {"height", 0}}},
        {"cut", "Paper cut", "Printer", {{"type", "cut"}, {"mode", "full"}}},
        {"raw", "Raw ESC/POS", "Printer", {{"type", "raw"}, {"hex", "1B 40"}}},
        {"beep", "Beep", "Printer", {{"type", "beep"}, {"times", 1}}},
        {"cashdrawer", "Cash drawer", "Printer", {{"type", "cashdrawer"}}},
        {"bill_items_table", "Bill items table", "Presets",
         {{"type", "table"}, {"rowsFrom", "items"},
          {"header", Json::array({catalogueCell(5, "Item"), catalogueCell(2, "Qty", "right"), catalogueCell(3, "Rate", "right"),
                                  catalogueCell(3, "Amount", "right")})},
          {"row", Json::array({catalogueCell(5, "{{name}}"), catalogueCell(2, "{{qty}}", "right"),
                               catalogueCell(3, "{{rate}}", "right"), catalogueCell(3, "{{amount}}", "right")})}},
         true},
        {"totals_row", "Grand total", "Presets",
         {{"type", "row"},
          {"cols", Json::array({catalogueCell(1, "TOTAL"), catalogueCell(1, "{{totals.grand_total}}", "right")})},
          {"bold", true}}},
    };
}

// The variables the printed bills and tickets fill; an empty scope for the keys
// of one item or payment, which resolve inside tables and repeats.
const char *const catalogueFields[][2] = {
    {"store", "name"},        {"store", "address"},        {"store", "phone"},         {"store", "tax_id"},
    {"store", "footer"},      {"bill", "number"},          {"bill", "date"},           {"bill", "notes"},
    {"bill", "table_name"},   {"bill", "refund_of_number"}, {"bill", "order_ref"},      {"bill", "cashier"},
    {"customer", "name"},
    {"totals", "items_count"}, {"totals", "subtotal"},     {"totals", "discount"},     {"totals", "tax"},
    {"totals", "grand_total"}, {"totals", "paid"},         {"totals", "change"},       {"totals", "has_discount"},
    {"totals", "has_change"}, {"", "name"},                {"", "qty"},                {"", "rate"},
    {"", "amount"},           {"", "method"},
};

} // namespace

void seedPrinterCatalogues(db::Database &db)
{
    // No update follows the insert, unlike for the layouts: an edited label or schema reaches only
    // stores that do not have the key yet.
    for (const auto &block : catalogueBlocks())
        db.query("INSERT OR IGNORE INTO printer_block_catalog (key, label, category, schema, has_children) "
                 "VALUES (?, ?, ?, ?, ?)",
                 {block.key, block.label, block.category, schema::jsonText(block.schema), block.hasChildren ? 1 : 0});
    for (const auto &field : catalogueFields) {
        const std::string scope = field[0];
        // The expression is what stands between the braces: "bill" and "number" give
        // "bill.number", while a field without a scope, such as "qty", stays "qty" with no leading
        // dot. The scope is made a std::string first so that it can be tested and joined.
        const std::string expr = scope.empty() ? std::string(field[1]) : scope + "." + field[1];
        db.query("INSERT OR IGNORE INTO printer_field_catalog (scope, field, expr) VALUES (?, ?, ?)",
                 {scope, std::string(field[1]), expr});
    }
}

} // namespace orvek::backend::seed
