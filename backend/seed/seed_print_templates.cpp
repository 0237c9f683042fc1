/*
 * Builds the default print layouts as JSON trees of typed blocks and stores them in
 * printer_templates, one row per template key. Small helpers each return one block; the layout
 * builders put these in order, and document() joins the finished list with sample data into the
 * value that is stored. Text in double braces is a placeholder that this code writes out unfilled.
 * The seeding function builds the layouts anew on each call, inserts or refreshes them one by one,
 * and ends by filling the editor's catalogues.
 */
#include "backend/seed/seeds.h"

#include "backend/db/database.h"
#include "backend/schema/value_codec.h"
#include "json/ordered_json.h"

namespace orvek::backend::seed {

namespace {

using Json = nlohmann::ordered_json;

// Each field has to stay a two-item list that starts with a string: nlohmann turns a braced list
// into an object only if all its items have that form, and into an array otherwise.
Json text(const std::string &value, const std::string &align = "left", bool bold = false)
{
    return {{"type", "text"}, {"text", value}, {"style", {{"align", align}, {"bold", bold}}}};
}
// The tables below give a header cell and the row cell under it the same weight, such as 5, 2, 3,
// 3 in both lists of the receipt. Change the two lists together, or headings and values no longer
// share their columns.
Json cell(int weight, const std::string &value, const std::string &align = "left")
{
    return {{"w", weight}, {"text", value}, {"align", align}};
}
// The cells must come as an explicit Json::array. A bare braced list would leave nlohmann to
// choose between an array and an object by the look of its items.
Json row(Json cols, bool bold = false)
{
    return {{"type", "row"}, {"cols", std::move(cols)}, {"bold", bold}};
}
// Makes an "if" block whose else branch is an empty array, so it has the same keys as the blocks
// that write both branches out. The condition is itself a placeholder, usually the same one the
// inner block shows.
Json when(const std::string &condition, Json then)
{
    return {{"type", "if"}, {"when", condition}, {"then", std::move(then)}, {"else", Json::array()}};
}
Json rule() { return {{"type", "hr"}, {"weight", "normal"}}; }
// Label and value weigh 1 each; the label keeps the default left alignment and the value goes
// right. The value is text, so a sign or a placeholder can be part of it, as in the discount's
// leading minus.
Json amountRow(const std::string &label, const std::string &value, bool bold = false)
{
    return row(Json::array({cell(1, label), cell(1, value, "right")}), bold);
}

// The store's name and the title stand without a condition. Address, phone and tax ID each have
// their own, so that a store lacking one does not get a bare "Tel: " or "Tax ID: " line. The title
// may be a placeholder too, as the cash report's is.
Json header(const std::string &title)
{
    return Json::array({text("{{store.name}}", "center", true),
                        when("{{store.address}}", Json::array({text("{{store.address}}", "center")})),
                        when("{{store.phone}}", Json::array({text("Tel: {{store.phone}}", "center")})),
                        when("{{store.tax_id}}", Json::array({text("Tax ID: {{store.tax_id}}", "center")})),
                        text(title, "center", true), rule()});
}

// Adds the blocks one at a time, because pushing the whole array would nest it as a single
// element. The second argument must be an array: looping over a single block object would add its
// field values instead of the block.
void append(Json &blocks, const Json &more)
{
    for (const auto &block : more)
        blocks.push_back(block);
}

// Bills, refunds and guest bills share one body: the same data keys, their own heading.
Json receipt(const std::string &title, bool withPayments)
{
    Json blocks = header(title);
    // The lines that only some bills have, such as the refunded bill's number or the table, are
    // conditions on their data, so one body serves sales and refunds. Inside the table the
    // placeholders have no scope: {{name}} and {{qty}} are keys of one entry of "items".
    append(blocks, Json::array({
        row(Json::array({cell(1, "No: {{bill.number}}"), cell(1, "{{bill.date}}", "right")})),
        when("{{bill.cashier}}", Json::array({text("Cashier: {{bill.cashier}}")})),
        when("{{bill.refund_of_number}}", Json::array({text("Refund of: {{bill.refund_of_number}}")})),
        when("{{bill.table_name}}", Json::array({text("Table: {{bill.table_name}}")})),
        when("{{customer.name}}", Json::array({text("Customer: {{customer.name}}")})),
        rule(),
        {{"type", "table"},
         {"rowsFrom", "items"},
         {"header", Json::array({cell(5, "Item"), cell(2, "Qty", "right"), cell(3, "Rate", "right"),
                                 cell(3, "Amount", "right")})},
         {"row", Json::array({cell(5, "{{name}}"), cell(2, "{{qty}}", "right"), cell(3, "{{rate}}", "right"),
                              cell(3, "{{amount}}", "right")})}},
        rule(),
        amountRow("Subtotal", "{{totals.subtotal}}"),
        when("{{totals.has_discount}}", Json::array({amountRow("Discount", "-{{totals.discount}}")})),
        amountRow("Tax", "{{totals.tax}}"),
        amountRow("TOTAL", "{{totals.grand_total}}", true),
    }));
    // A guest bill passes false here and so ends its figures at the total, with no payments and no
    // change.
    if (withPayments) {
        // The repeat block goes through "payments", so {{method}}, {{amount}} and {{tendered}} are
        // keys of one payment. Change stands outside it and reads the totals, which gives one
        // change line for the bill however many payments there are.
        append(blocks, Json::array({rule(),
                                    {{"type", "repeat"}, {"from", "payments"},
                                     {"each", Json::array({amountRow("{{method}}", "{{amount}}"),
                                                           when("{{tendered}}", Json::array({amountRow("  Tendered", "{{tendered}}")}))})}},
                                    when("{{totals.has_change}}", Json::array({amountRow("Change", "{{totals.change}}")}))}));
    }
    // The footer's condition is written out because it needs an else branch with the fallback
    // line, and when() leaves that branch empty.
    append(blocks, Json::array({when("{{bill.notes}}", Json::array({text("Note: {{bill.notes}}")})),
                                {{"type", "spacer"}, {"lines", 1}},
                                {{"type", "if"}, {"when", "{{store.footer}}"},
                                 {"then", Json::array({text("{{store.footer}}", "center")})},
                                 {"else", Json::array({text("Thank you!", "center")})}},
                                {{"type", "cut"}, {"mode", "partial"}}}));
    return blocks;
}

// Does not use header(): the kitchen gets the order, the table in bold, names and quantities, but
// no store details and no prices.
Json kitchenTicket()
{
    return Json::array({text("KOT", "center", true),
                        row(Json::array({cell(1, "Order: {{bill.order_ref}}"), cell(1, "{{bill.date}}", "right")})),
                        when("{{bill.table_name}}", Json::array({text("Table: {{bill.table_name}}", "left", true)})),
                        rule(),
                        {{"type", "table"},
                         {"rowsFrom", "items"},
                         {"header", Json::array({cell(4, "Item"), cell(1, "Qty", "right")})},
                         {"row", Json::array({cell(4, "{{name}}"), cell(1, "{{qty}}", "right")})}},
                        rule(),
                        when("{{bill.notes}}", Json::array({text("Note: {{bill.notes}}")})),
                        {{"type", "cut"}, {"mode", "partial"}}});
}

// X and Z reports: the sequence, its totals and the amounts per payment method;
// the Z report adds what was declared and the over/short of each method, its
// totals those of the declared methods, and what no one declared.
Json cashReport(bool closing)
{
    // The title comes from the report's data, so X and Z reports share this heading and the
    // figures below it, and part ways only at the table of methods.
    Json blocks = header("{{report.title}}");
    append(blocks, Json::array({
        when("{{report.drawer}}", Json::array({text("Drawer: {{report.drawer}}")})),
        row(Json::array({cell(1, "Sequence: {{report.sequence_no}}"), cell(1, "X reports: {{report.x_reports_taken}}", "right")})),
        text("Opened: {{report.opened_at}}"),
        when("{{report.closed_at}}", Json::array({text("Closed: {{report.closed_at}}")})),
        text("Printed: {{report.printed_at}}"),
        rule(),
        amountRow("Sales ({{totals.sales_count}})", "{{totals.sales_amount}}"),
        amountRow("Refunds ({{totals.refunds_count}})", "{{totals.refunds_amount}}"),
        amountRow("Discounts", "{{totals.discounts_amount}}"),
        amountRow("Taxes", "{{totals.taxes_amount}}"),
        amountRow("Net", "{{totals.net_amount}}", true),
        rule(),
    }));
    // The closing table gives up the count column for declared and over/short. Below it, expected
    // and declared read "total" while the over/short reads "report", so a Z report's data needs
    // both objects.
    if (closing) {
        append(blocks, Json::array({
            {{"type", "table"},
             {"rowsFrom", "methods"},
             {"header", Json::array({cell(3, "Method"), cell(3, "Expected", "right"), cell(4, "Declared", "right"),
                                     cell(3, "Over/short", "right")})},
             {"row", Json::array({cell(3, "{{method}}"), cell(3, "{{expected}}", "right"), cell(4, "{{declared}}", "right"),
                                  cell(3, "{{difference}}", "right")})}},
            rule(),
            amountRow("Expected", "{{total.expected}}", true),
            amountRow("Declared", "{{total.declared}}", true),
            amountRow("Over/short", "{{report.over_short}}", true),
            when("{{total.not_declared}}", Json::array({amountRow("Not declared", "{{total.not_declared}}")})),
            when("{{report.notes}}", Json::array({text("Note: {{report.notes}}")})),
        }));
    } else {
        // Reads the same "methods" rows as the closing table but takes only the count and the
        // expected amount.
        append(blocks, Json::array({
            {{"type", "table"},
             {"rowsFrom", "methods"},
             {"header", Json::array({cell(5, "Method"), cell(2, "Count", "right"), cell(4, "Expected", "right")})},
             {"row", Json::array({cell(5, "{{method}}"), cell(2, "{{count}}", "right"), cell(4, "{{expected}}", "right")})}},
            rule(),
            amountRow("Expected", "{{total.expected}}", true),
        }));
    }
    append(blocks, Json::array({{{"type", "spacer"}, {"lines", 1}}, {{"type", "cut"}, {"mode", "partial"}}}));
    return blocks;
}

// What the editor's preview fills the placeholders with: the keys the printed
// bill and ticket data carry, with believable values.
Json sampleStore()
{
    return {{"name", "Corner Cafe"}, {"address", "12 Market Road"}, {"phone", "+91 98450 00000"},
            {"tax_id", "29ABCDE1234F1Z5"}, {"footer", ""}};
}

Json sampleReceiptData()
{
    return {{"store", sampleStore()},
            {"bill", {{"number", "INV-0001"}, {"date", "2026-01-15 12:30"}, {"notes", ""}, {"table_name", "T4"},
                      {"refund_of_number", ""}, {"cashier", "Ravi"}}},
            {"customer", {{"name", "Asha Rao"}}},
            {"items", Json::array({{{"sno", 1}, {"name", "Masala Tea"}, {"qty", "2"}, {"rate", "30.00"},
                                    {"tax", "3.00"}, {"amount", "60.00"}},
                                   {{"sno", 2}, {"name", "Veg Sandwich"}, {"qty", "1"}, {"rate", "90.00"},
                                    {"tax", "4.50"}, {"amount", "90.00"}}})},
            {"totals", {{"items_count", 2}, {"subtotal", "150.00"}, {"discount", "0.00"}, {"tax", "7.50"},
                        {"grand_total", "157.50"}, {"paid", "200.00"}, {"change", "42.50"}, {"has_discount", false},
                        {"has_change", true}}},
            {"payments", Json::array({{{"method", "Cash"}, {"amount", "157.50"}, {"tendered", "200.00"}, {"change", "42.50"}}})}};
}

// Holds the order's reference in place of a bill number, and items without rates or amounts, as
// the kitchen ticket's layout names none of these.
Json sampleTicketData()
{
    return {{"store", sampleStore()},
            {"bill", {{"order_ref", "42"}, {"date", "2026-01-15 12:30"}, {"table_name", "T4"}, {"notes", "Less sugar"}}},
            {"items", Json::array({{{"name", "Masala Tea"}, {"qty", "2"}}, {{"name", "Veg Sandwich"}, {"qty", "1"}}})}};
}

// The keys a cash report's printout carries, for the editor's preview.
Json sampleCashReportData(bool closing)
{
    // Difference is declared less expected, so a shortage is negative: 5180.00 - 5200.00 = -20.00.
    // An X report has nothing declared, and its layout prints neither field.
    const Json cash{{"method", "Cash"}, {"count", 18}, {"sales", "4200.00"}, {"expected", "5200.00"},
                    {"declared", closing ? "5180.00" : "0.00"}, {"difference", closing ? "-20.00" : "0.00"}};
    const Json upi{{"method", "UPI"}, {"count", 7}, {"sales", "1850.00"}, {"expected", "1850.00"},
                   {"declared", closing ? "1850.00" : "0.00"}, {"difference", "0.00"}};
    // The totals follow from the two methods above: 18 + 7 = 25 sales, 4200.00 + 1850.00 = 6050.00
    // sold, 5200.00 + 1850.00 = 7050.00 expected, and 5180.00 + 1850.00 = 7030.00 declared. Net is
    // the sales less refunds, 6050.00 - 90.00 = 5960.00.
    return {{"report", {{"title", closing ? "Z REPORT" : "X REPORT"}, {"sequence_no", 12}, {"drawer", "Front till"},
                        {"opened_at", "2026-01-15 09:00"}, {"closed_at", closing ? "2026-01-15 21:30" : ""},
                        {"printed_at", "2026-01-15 21:31"}, {"x_reports_taken", 1},
                        {"over_short", closing ? "-20.00" : "0.00"}, {"notes", closing ? "Short by a coin roll" : ""}}},
            {"totals", {{"sales_count", 25}, {"sales_amount", "6050.00"}, {"refunds_count", 1}, {"refunds_amount", "90.00"},
                        {"taxes_count", 25}, {"taxes_amount", "288.10"}, {"discounts_count", 2}, {"discounts_amount", "40.00"},
                        {"net_count", 25}, {"net_amount", "5960.00"}}},
            {"methods", Json::array({cash, upi})},
            {"total", {{"method", "TOTAL"}, {"count", 25}, {"sales", "6050.00"}, {"expected", "7050.00"},
                       {"declared", closing ? "7030.00" : "0.00"}, {"difference", closing ? "-20.00" : "0.00"},
                       {"not_declared", ""}}}};
}

// The sample data is stored inside the layout itself, under "data", next to the blocks that name
// its keys.
Json document(Json blocks, Json data)
{
    return {{"printer", {{"codepage", 0}}}, {"defaultStyle", {{"align", "left"}}}, {"blocks", std::move(blocks)},
            {"data", std::move(data)}};
}

} // namespace

void seedPrintTemplates(db::Database &db)
{
    struct Default { const char *key; const char *name; const char *kind; Json layout; };
    // Bill and refund differ only in heading and share their sample data.
    const Default defaults[] = {
        {"bill_default", "Bill", "bill", document(receipt("TAX INVOICE", true), sampleReceiptData())},
        {"refund_default", "Refund", "refund", document(receipt("REFUND", true), sampleReceiptData())},
        {"guest_bill_default", "Guest bill", "guest_bill", document(receipt("GUEST BILL", false), sampleReceiptData())},
        {"kot_default", "Kitchen order ticket", "kot", document(kitchenTicket(), sampleTicketData())},
        {"xreport_default", "X report", "xreport", document(cashReport(false), sampleCashReportData(false))},
        {"zreport_default", "Z report", "zreport", document(cashReport(true), sampleCashReportData(true))},
    };
    for (const auto &entry : defaults) {
        // The id is new on each run, so only a unique key column can make a repeated insert be
        // ignored. An ignored insert leaves the row's id, name, kind and paper width alone, and
        // the update below touches the layout only; a changed name here therefore reaches new
        // rows, not old ones.
        db.query("INSERT OR IGNORE INTO printer_templates (id, key, name, kind, paper_width_mm, default_layout, "
                 "created_at, is_active) VALUES (?, ?, ?, ?, 80, ?, ?, 1)",
                 {schema::newUuid(), entry.key, entry.name, entry.kind, entry.layout.dump(), schema::nowTimestamp()});
        // The catalogue's layouts are the system's own (a store edits its copy), so every
        // start brings them up to date with what this version prints.
        db.query("UPDATE printer_templates SET default_layout = ? WHERE key = ?", {entry.layout.dump(), entry.key});
    }
    // apply() does not call this itself, so the block and field catalogues are filled through this
    // line.
    seedPrinterCatalogues(db);
}

} // namespace orvek::backend::seed
