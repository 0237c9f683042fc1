/*
 * Builds and runs the SQL that keeps daily report totals per store: one table of bill figures, and
 * one of line figures by product. Nearly every statement is an upsert that adds a row's figures
 * times a sign, so "1" counts a row and "-1" undoes it with the same expressions. The recount
 * queries use those expressions too, which lets them replace what the triggers kept. For bulk work
 * the triggers are paused, and a recount of the named days puts them back.
 */
#include "backend/schema/report_tallies.h"

#include "backend/db/database.h"
#include "backend/db/money_cents.h"
#include "json/ordered_json.h"

#include <algorithm>

namespace orvek::backend::schema {

namespace report_tally {

// The two keys are both column lists and conflict targets, so each table needs a unique key on
// exactly these columns.
constexpr const char *kBillKey = "store_id, day, is_refund";
// `has_product` and `has_name` tell a null from an empty text without a null in the key: a null
// product id is stored as 0 and '', an empty one as 1 and ''. A null in a unique key would never
// conflict, and each line would get its own row.
constexpr const char *kLineKey = "store_id, day, is_refund, has_product, product_id, has_name, product_name";
// `upsertSums` splits such lists at a comma and one space, so the separator has to stay just that.
constexpr const char *kLineSums = "lines, qty, tax_c, total_c, price_qty";

// Gives 1 or 0 in any letter case and 0 for a null type, so it can serve both in a key and as a
// condition.
std::string isRefund(const std::string &x)
{
    return "COALESCE(" + x + ".transaction_type = 'refund' COLLATE NOCASE, 0)";
}

// A bill without a creation time has no day to count in. A null `is_deleted` means not deleted.
std::string counted(const std::string &x)
{
    return "COALESCE(" + x + ".is_deleted, 0) = 0 AND " + x + ".created_at IS NOT NULL";
}

// The bill tally's key and sums of a bill `x`, each times `sign`.
std::string billShares(const std::string &x, const std::string &sign)
{
    // Follows the order of `kBillKey` and then bills, total_c, tax_c. A refund of 500 cents is
    // counted as -500 with sign "1"; sign "-1" adds 500 and so cancels it.
    return x + ".store_id, " + reportDaySql(x + ".created_at") + ", " + isRefund(x) + ", " + sign + ", " + sign + " * "
           + reportCentsSql(x + ".grand_total", isRefund(x)) + ", " + sign + " * "
           + reportCentsSql(x + ".total_tax", isRefund(x));
}

// The line tally's product key of a line `l`.
std::string lineProduct(const std::string &l)
{
    // Four expressions in the order of `kLineKey`. The cast lets an id stored as the number 7 and
    // one stored as the text '7' share a row.
    return l + ".product_id IS NOT NULL, CAST(COALESCE(" + l + ".product_id, '') AS TEXT), " + l
           + ".product_name IS NOT NULL, CAST(COALESCE(" + l + ".product_name, '') AS TEXT)";
}

std::string lineQuantity(const std::string &l, const std::string &x)
{
    // On a refund both 2 and -2 count as -2, so returned goods always lower the quantity; a
    // missing quantity counts 0.
    return "COALESCE(CASE WHEN " + isRefund(x) + " THEN -ABS(CAST(" + l + ".quantity AS REAL)) ELSE CAST(" + l
           + ".quantity AS REAL) END, 0)";
}

// From "bills, tax_c" it makes "bills = bills + excluded.bills, tax_c = tax_c + excluded.tax_c".
// After the last column no comma is found, and `substr` with npos takes the whole remainder.
std::string upsertSums(const char *key, const std::string &sums)
{
    std::string set;
    std::string rest = sums;
    while (!rest.empty()) {
        const size_t comma = rest.find(", ");
        const std::string column = rest.substr(0, comma);
        set += (set.empty() ? "" : ", ") + column + " = " + column + " + excluded." + column;
        rest = comma == std::string::npos ? std::string() : rest.substr(comma + 2);
    }
    return std::string(" ON CONFLICT (") + key + ") DO UPDATE SET " + set + ";";
}

// A bill's own figures added to its day (sign "1") or taken off it ("-1").
std::string moveBill(const std::string &x, const std::string &sign)
{
    // Taking a bill off is an insert too, with negative figures. Because the statements only add,
    // the order of taking and adding does not change the result, and a day whose bills are all
    // gone keeps a row of zeros.
    return std::string("INSERT INTO report_bill_tallies (") + kBillKey + ", bills, total_c, tax_c) SELECT "
           + billShares(x, sign) + " WHERE " + counted(x) + upsertSums(kBillKey, "bills, total_c, tax_c");
}

// The lines of a bill `x`, as the bill's figures place them.
std::string moveBillLines(const std::string &x, const std::string &sign)
{
    // Store, day and refund flag are fixed for one bill, so columns 4 to 7, the product key, are
    // enough to group by. Quantities take their sign from the bill, while tax and total keep the
    // line's own: "0" as the refund condition switches the sign rule off. TOTAL gives 0.0 where
    // SUM would give null.
    return std::string("INSERT INTO report_line_tallies (") + kLineKey + ", " + kLineSums + ") SELECT " + x
           + ".store_id, " + reportDaySql(x + ".created_at") + ", " + isRefund(x) + ", " + lineProduct("l") + ", "
           + sign + " * COUNT(*), " + sign + " * TOTAL(" + lineQuantity("l", x) + "), " + sign + " * SUM("
           + reportCentsSql("l.tax", "0") + "), " + sign + " * SUM(" + reportCentsSql("l.total", "0") + "), " + sign
           + " * TOTAL(" + reportPriceQuantitySql("l", isRefund(x))
           + ") FROM bill_line_items l WHERE l.bill_id = " + x + ".id AND l.store_id = " + x + ".store_id AND "
           + counted(x) + " GROUP BY 4, 5, 6, 7" + upsertSums(kLineKey, kLineSums);
}

// One line `l`, placed by its bill.
std::string moveLine(const std::string &l, const std::string &sign)
{
    // Adds nothing when the bill is absent or belongs to another store. A line stored before its
    // bill is thus counted by the bill's insert, and one removed by a cascade, after the bill's
    // delete trigger took it off, is not taken off twice.
    return std::string("INSERT INTO report_line_tallies (") + kLineKey + ", " + kLineSums
           + ") SELECT b.store_id, " + reportDaySql("b.created_at") + ", " + isRefund("b") + ", " + lineProduct(l)
           + ", " + sign + ", " + sign + " * " + lineQuantity(l, "b") + ", " + sign + " * "
           + reportCentsSql(l + ".tax", "0") + ", " + sign + " * " + reportCentsSql(l + ".total", "0") + ", " + sign
           + " * " + reportPriceQuantitySql(l, isRefund("b"))
           + " FROM bills b WHERE b.id = " + l + ".bill_id AND b.store_id = " + l + ".store_id AND " + counted("b")
           + upsertSums(kLineKey, kLineSums);
}

std::vector<std::string> makeTriggers()
{
    // For "tax" alone it gives "(OLD.tax IS NOT NEW.tax)". `IS NOT` also notices a change from or
    // to null, which `<>` would miss.
    const auto changed = [](std::initializer_list<const char *> columns) {
        std::string out;
        for (const char *column : columns)
            out += std::string(out.empty() ? "" : " OR ") + "OLD." + column + " IS NOT NEW." + column;
        return "(" + out + ")";
    };
    // A bill's update has two triggers so that a new total alone does not move all its lines. The
    // id is watched only for the lines, which are found by it; the bill's own tally does not
    // depend on it. A column that newly enters a figure has to be added to the matching list.
    return {
        "CREATE TRIGGER report_tally_bill_insert AFTER INSERT ON bills WHEN " + counted("NEW")
            + " BEGIN " + moveBill("NEW", "1") + " " + moveBillLines("NEW", "1") + " END",
        // Before the row goes: a cascade removes its lines once the bill is gone,
        // when they no longer tell where they counted.
        "CREATE TRIGGER report_tally_bill_delete BEFORE DELETE ON bills WHEN " + counted("OLD")
            + " BEGIN " + moveBill("OLD", "-1") + " " + moveBillLines("OLD", "-1") + " END",
        "CREATE TRIGGER report_tally_bill_update AFTER UPDATE ON bills WHEN "
            + changed({"store_id", "created_at", "is_deleted", "transaction_type", "grand_total", "total_tax"})
            + " BEGIN " + moveBill("OLD", "-1") + " " + moveBill("NEW", "1") + " END",
        "CREATE TRIGGER report_tally_bill_lines_update AFTER UPDATE ON bills WHEN "
            + changed({"id", "store_id", "created_at", "is_deleted", "transaction_type"}) + " BEGIN "
            + moveBillLines("OLD", "-1") + " " + moveBillLines("NEW", "1") + " END",
        "CREATE TRIGGER report_tally_line_insert AFTER INSERT ON bill_line_items BEGIN "
            + moveLine("NEW", "1") + " END",
        "CREATE TRIGGER report_tally_line_delete AFTER DELETE ON bill_line_items BEGIN "
            + moveLine("OLD", "-1") + " END",
        "CREATE TRIGGER report_tally_line_update AFTER UPDATE ON bill_line_items WHEN "
            + changed({"bill_id", "store_id", "product_id", "product_name", "quantity", "unit_price", "tax", "total"})
            + " BEGIN "
            + moveLine("OLD", "-1") + " " + moveLine("NEW", "1") + " END",
    };
}

// Takes the word after the prefix, so each statement must have its trigger's name right there.
std::string reportTriggerName(const std::string &create)
{
    const std::string prefix = "CREATE TRIGGER ";
    return create.substr(prefix.size(), create.find(' ', prefix.size()) - prefix.size());
}

} // namespace report_tally

// `isRefund` is an SQL condition, not a flag of the code. Where it holds, 1250 and -1250 cents
// both give -1250; elsewhere the stored sign stays, and an amount without a value gives 0.
std::string reportCentsSql(const std::string &amount, const std::string &isRefund)
{
    const std::string cents = "COALESCE(" + db::moneyCentsSql(amount) + ", 0)";
    return "(CASE WHEN " + isRefund + " THEN -ABS(" + cents + ") ELSE " + cents + " END)";
}

std::string reportPriceQuantitySql(const std::string &line, const std::string &isRefund)
{
    const std::string quantity = "CAST(COALESCE(" + line + ".quantity, 0) AS REAL)";
    return "(" + reportCentsSql(line + ".unit_price", "0") + " * CAST(ROUND((CASE WHEN " + isRefund + " THEN -ABS("
           + quantity + ") ELSE " + quantity + " END) * 1000) AS INTEGER))";
}

// The day is the first ten characters, if the text sorts at or after that day's midnight in the
// common form. A bare date is shorter and sorts before it, as does one with a space in place of
// the 'T'; both fall under the day ''.
std::string reportDaySql(const std::string &createdAt)
{
    return "(CASE WHEN " + createdAt + " >= substr(" + createdAt + ", 1, 10) || 'T00:00:00.000+00:00' THEN substr("
           + createdAt + ", 1, 10) ELSE '' END)";
}

const std::vector<std::string> &reportTallyTriggers()
{
    static const std::vector<std::string> triggers = report_tally::makeTriggers();
    return triggers;
}

std::string reportBillTallyRecountSql(const std::string &andWhere)
{
    using namespace report_tally;
    return "SELECT b.store_id, " + reportDaySql("b.created_at") + " AS day, " + isRefund("b")
           + " AS is_refund, COUNT(*) AS bills, SUM(" + reportCentsSql("b.grand_total", isRefund("b"))
           + ") AS total_c, SUM(" + reportCentsSql("b.total_tax", isRefund("b")) + ") AS tax_c FROM bills b WHERE "
           + counted("b") + andWhere + " GROUP BY 1, 2, 3";
}

// Joins on bill and store as the line triggers do, or a recount would differ from what they keep.
// The four product columns have no alias, so an INSERT has to match this query by position.
std::string reportLineTallyRecountSql(const std::string &andWhere)
{
    using namespace report_tally;
    return "SELECT b.store_id, " + reportDaySql("b.created_at") + " AS day, " + isRefund("b") + " AS is_refund, "
           + lineProduct("l") + ", COUNT(*) AS lines, TOTAL(" + lineQuantity("l", "b") + ") AS qty, SUM("
           + reportCentsSql("l.tax", "0") + ") AS tax_c, SUM(" + reportCentsSql("l.total", "0")
           + ") AS total_c, TOTAL(" + reportPriceQuantitySql("l", isRefund("b")) + ") AS price_qty FROM bills b JOIN bill_line_items l ON l.bill_id = b.id AND l.store_id = b.store_id WHERE "
           + counted("b") + andWhere + " GROUP BY 1, 2, 3, 4, 5, 6, 7";
}

void pauseReportTallies(db::Database &db)
{
    for (const auto &create : reportTallyTriggers())
        db.exec("DROP TRIGGER IF EXISTS " + report_tally::reportTriggerName(create));
}

// Follows `pauseReportTallies`, since a plain CREATE TRIGGER fails on an existing one. `days` is a
// JSON array of days as `reportDaySql` gives them, '' included.
void recountReportTallies(db::Database &db, const std::string &storeId, const std::string &days)
{
    using namespace report_tally;
    // Done before the early return below, so that the triggers come back even when no day was
    // touched.
    for (const auto &create : reportTallyTriggers())
        db.exec(create);
    const auto list = nlohmann::ordered_json::parse(days);
    if (list.empty())
        return;
    // The bills of those days by the store's index of dates, unless one of them
    // is dated out of the common form.
    std::string andWhere = " AND b.store_id = ? AND " + reportDaySql("b.created_at") + " IN (SELECT value FROM json_each(?))";
    // In the order of the question marks in `andWhere`: store, days, and then the two bounds if
    // they are added.
    std::vector<nlohmann::ordered_json> args{storeId, days};
    std::vector<std::string> named;
    for (const auto &day : list)
        named.push_back(day.is_string() ? day.get<std::string>() : std::string());
    // Days in this form sort as text in calendar order, and '' sorts before them all. An empty
    // smallest day therefore means that bills outside the common form are wanted, and no range of
    // dates could be relied on to hold them.
    const auto [first, last] = std::minmax_element(named.begin(), named.end());
    if (!first->empty()) {
        // The range only narrows the search; the list of days above still decides, so a day
        // between the first and the last that was not named stays out. "~" sorts after 'T', which
        // puts the upper bound behind every time of the last day.
        andWhere += " AND b.created_at >= ? AND b.created_at < ?";
        args.push_back(*first + "T00:00:00.000+00:00");
        args.push_back(*last + "~");
    }
    // The named days are emptied first, as the plain INSERTs below would collide with rows still
    // there. A day without bills left ends up with no row.
    for (const char *table : {"report_bill_tallies", "report_line_tallies"})
        db.query(std::string("DELETE FROM ") + table + " WHERE store_id = ? AND day IN (SELECT value FROM json_each(?))",
                 {storeId, days});
    db.query(std::string("INSERT INTO report_bill_tallies (") + kBillKey + ", bills, total_c, tax_c) "
                 + reportBillTallyRecountSql(andWhere),
             args);
    db.query(std::string("INSERT INTO report_line_tallies (") + kLineKey + ", " + kLineSums + ") "
                 + reportLineTallyRecountSql(andWhere),
             args);
}

void installReportTallies(db::Database &db)
{
    using namespace report_tally;
    // All triggers must be present with exactly the text built now; otherwise all are replaced,
    // and both tables are counted anew, since writes may have passed without the right trigger.
    bool current = true;
    for (const auto &create : reportTallyTriggers()) {
        const auto present = db.query("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ?",
                                      {report_tally::reportTriggerName(create)});
        current = current && !present.empty() && present.front()["sql"].is_string()
                  && present.front()["sql"].get<std::string>() == create;
    }
    if (current)
        return;
    for (const auto &create : reportTallyTriggers())
        db.exec("DROP TRIGGER IF EXISTS " + report_tally::reportTriggerName(create));
    for (const auto &create : reportTallyTriggers())
        db.exec(create);
    db.exec("DELETE FROM report_bill_tallies");
    db.exec("DELETE FROM report_line_tallies");
    db.exec(std::string("INSERT INTO report_bill_tallies (") + kBillKey + ", bills, total_c, tax_c) "
            + reportBillTallyRecountSql());
    db.exec(std::string("INSERT INTO report_line_tallies (") + kLineKey + ", " + kLineSums + ") "
            + reportLineTallyRecountSql());
}

} // namespace orvek::backend::schema
