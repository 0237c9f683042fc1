// The running totals the product and category reports read: after any mix of
// sales, refunds, line and bill edits, moves between stores and bills, deletes
// (soft, hard, by cascade), closes and purges they equal the figures counted
// afresh from the bills and lines, and the reports read from them answer what
// the same reports counted from the bills answer.
#include "backend/cash/cash_fixture.h"

#include "backend/schema/value_codec.h"

#include <cmath>
#include <map>
#include <random>

using namespace orvek::test;

namespace {

using Json = nlohmann::ordered_json;

const std::string kTalliedTea = "a0000000-0000-4000-8000-0000000000t1";
const std::string kTalliedCake = "a0000000-0000-4000-8000-0000000000c1";

// Counts the same figures twice, once from the bills and lines and once from the tally tables,
// into maps keyed by the same text. ordered_json compares objects in the order their fields were
// written, so each pair of counting methods must list its fields in one order, or equal figures
// would compare unequal.
class ReportTallies : public CashFixture
{
protected:
    void SetUp() override
    {
        CashFixture::SetUp();
        other = backend.createStoreWithMember("Across The Road");
        // Half-hour offset: every local day ends inside a UTC day.
        backend.sql("UPDATE store_settings SET time_zone = 'Asia/Kolkata' WHERE store_id = ?", {shop.storeId});
        backend.sql("INSERT INTO product_categories (id, name, store_id) VALUES "
                    "('c0000000-0000-4000-8000-000000000001', 'Drinks', ?)",
                    {shop.storeId});
        backend.sql("INSERT INTO products (id, store_id, name, category_id) VALUES "
                    "(?, ?, 'Tea', 'c0000000-0000-4000-8000-000000000001'), (?, ?, 'Cake', NULL)",
                    {kTalliedTea, shop.storeId, kTalliedCake, shop.storeId});
    }

    // The tallies as the bills and lines give them, counted here in plain SQL:
    // a UTC day is the date a "created_at" starts with, when it starts with it.
    static constexpr const char *kDay =
        "CASE WHEN b.created_at >= substr(b.created_at, 1, 10) || 'T00:00:00.000+00:00' "
        "THEN substr(b.created_at, 1, 10) ELSE '' END";
    // SQLite gives 1 or 0 here, so the same text serves as a condition in CASE and as a part of
    // the key. "Refund" counts as a refund; a missing type gives 0.
    static constexpr const char *kRefund = "(lower(COALESCE(b.transaction_type, '')) = 'refund')";

    // Each amount in cents as the bill reads it, a refund's below zero.
    static std::string cents(const std::string &amount, const std::string &refund)
    {
        const std::string value = "COALESCE(orvek_cents(" + amount + "), 0)";
        // -ABS gives a refund the same sign however it was entered: cents of 1234 or -1234 both
        // count as -1234, while a sale keeps its own sign. Passing "0" as the refund condition
        // keeps the sign as it stands.
        return "CASE WHEN " + refund + " THEN -ABS(" + value + ") ELSE " + value + " END";
    }

    std::map<std::string, Json> recountedBills()
    {
        std::map<std::string, Json> out;
        // The key reads store|day|0 or 1. A bill dated "2026-03-04 09:05:00" sorts before
        // "2026-03-04T00:00:00.000+00:00", since a space sorts before T, so its day is left empty.
        // Soft-deleted bills and bills without a date count nowhere.
        for (const auto &row : backend.sql(
                 "SELECT b.store_id || '|' || (" + std::string(kDay) + ") || '|' || " + kRefund
                 + " AS k, COUNT(*) AS bills, SUM(" + cents("b.grand_total", kRefund) + ") AS total_c, SUM("
                 + cents("b.total_tax", kRefund)
                 + ") AS tax_c FROM bills b WHERE COALESCE(b.is_deleted, 0) = 0 AND b.created_at IS NOT NULL GROUP BY k"))
            out[row["k"].get<std::string>()] = Json{{"bills", row["bills"]}, {"total_c", row["total_c"]}, {"tax_c", row["tax_c"]}};
        return out;
    }

    std::map<std::string, Json> talliedBills()
    {
        std::map<std::string, Json> out;
        // A tally that has gone back to zero bills may keep its row, whereas a recount has no
        // group for it, so such rows are left out. A count below zero would stay in and fail the
        // comparison.
        for (const auto &row : backend.sql("SELECT store_id || '|' || day || '|' || is_refund AS k, bills, total_c, tax_c "
                                           "FROM report_bill_tallies WHERE bills <> 0"))
            out[row["k"].get<std::string>()] = Json{{"bills", row["bills"]}, {"total_c", row["total_c"]}, {"tax_c", row["tax_c"]}};
        return out;
    }

    // Per store, day, kind of bill and product id and name as the line gives them
    // ("~" for none): lines, quantity (a refund's below zero), tax and total cents,
    // and the unit price in cents times the quantity in thousandths.
    std::map<std::string, Json> recountedLines()
    {
        std::map<std::string, Json> out;
        // The join also compares stores, so a line written down under another store than its
        // bill's counts nowhere. A refund turns the sign of the quantity and, through it, of
        // price_qty; tax and total keep the sign on the line. A price of 2.50 and a quantity of
        // 0.375 give 250 * 375 = 93750, or -93750 on a refund. A NULL quantity adds nothing to qty
        // or price_qty, yet its line is counted, and TOTAL gives 0.0 where SUM would give NULL.
        for (const auto &row : backend.sql(
                 "SELECT b.store_id || '|' || (" + std::string(kDay) + ") || '|' || " + kRefund
                 + " || '|' || COALESCE('p' || l.product_id, '~') || '|' || COALESCE('n' || l.product_name, '~') AS k, "
                   "COUNT(*) AS lines, ROUND(TOTAL(CASE WHEN " + kRefund
                 + " THEN -ABS(CAST(l.quantity AS REAL)) ELSE CAST(l.quantity AS REAL) END), 6) AS qty, SUM("
                 + cents("l.tax", "0") + ") AS tax_c, SUM(" + cents("l.total", "0") + ") AS total_c, TOTAL("
                 + cents("l.unit_price", "0") + " * ROUND(CASE WHEN " + kRefund
                 + " THEN -ABS(CAST(l.quantity AS REAL)) ELSE CAST(l.quantity AS REAL) END * 1000)) AS price_qty "
                   "FROM bills b JOIN bill_line_items l ON l.bill_id = b.id AND l.store_id = b.store_id "
                   "WHERE COALESCE(b.is_deleted, 0) = 0 AND b.created_at IS NOT NULL GROUP BY k"))
            out[row["k"].get<std::string>()] = Json{{"lines", row["lines"]}, {"qty", row["qty"]}, {"tax_c", row["tax_c"]},
                                                    {"total_c", row["total_c"]}, {"price_qty", row["price_qty"]}};
        return out;
    }

    std::map<std::string, Json> talliedLines()
    {
        std::map<std::string, Json> out;
        // The prefixes p and n keep an empty name, which gives "n", apart from a missing one,
        // which gives "~". Quantities are floating point and may be added in another order than in
        // the recount, so both sides round to six places; price_qty adds whole numbers and needs
        // no rounding.
        for (const auto &row : backend.sql(
                 "SELECT store_id || '|' || day || '|' || is_refund || '|' || CASE WHEN has_product THEN 'p' || product_id "
                 "ELSE '~' END || '|' || CASE WHEN has_name THEN 'n' || product_name ELSE '~' END AS k, lines, "
                 "ROUND(qty, 6) AS qty, tax_c, total_c, price_qty FROM report_line_tallies WHERE lines <> 0"))
            out[row["k"].get<std::string>()] = Json{{"lines", row["lines"]}, {"qty", row["qty"]}, {"tax_c", row["tax_c"]},
                                                    {"total_c", row["total_c"]}, {"price_qty", row["price_qty"]}};
        return out;
    }

    void expectTalliesMatchARecount()
    {
        EXPECT_EQ(talliedBills(), recountedBills());
        EXPECT_EQ(talliedLines(), recountedLines());
    }

    Json report(const std::string &key, const Json &from, const Json &to)
    {
        const HttpResult answer = http->post("/rest/v1/rpc/report_aggregate_generic",
                                             {{"p_store_id", shop.storeId}, {"p_template_key", key}, {"p_date_from", from},
                                              {"p_date_to", to}, {"p_filter", Json::object()}});
        // GoogleTest's ASSERT macros cannot be used in a method that returns a value, so a failed
        // call is recorded here and its body still returned.
        EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
        return answer.json();
    }

    TestBackend::Member other;
};

TEST_F(ReportTallies, EqualARecountAndTheReportsFromTheBillsAfterRandomWrites)
{
    std::mt19937 random(52);
    // Gives 0 to below - 1; below must be above zero, as a remainder by zero is undefined.
    const auto pick = [&](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };
    // Amounts with a half cent and more: where rounding each amount and rounding a sum differ.
    const auto amount = [&] { return pick(100000) / 1000.0 - (pick(5) == 0 ? 20.0 : 0.0); };
    // Four days either side of Kolkata's midnight (18:30 UTC), now and then out of the
    // common form (sorting before its own midnight) or missing.
    const auto when = [&]() -> Json {
        // One date in forty is missing and one in forty has a space in place of T and no fraction
        // or offset; the rest use the common form, on 3 to 6 March.
        const int roll = pick(40);
        if (roll == 0)
            return nullptr;
        char text[40];
        std::snprintf(text, sizeof text, roll == 1 ? "2026-03-0%d %02d:%02d:00" : "2026-03-0%dT%02d:%02d:00.000+00:00",
                      3 + pick(4), pick(24), pick(60));
        return std::string(text);
    };
    const Json products[] = {Json(kTalliedTea), Json(kTalliedCake), Json("a0000000-0000-4000-8000-00000000dead"), Json(nullptr)};
    const Json names[] = {Json("Tea"), Json("Cake"), Json("Gift wrap"), Json(nullptr), Json("")};
    const Json quantities[] = {Json("1"), Json("2"), Json("0.375"), Json(nullptr), Json("-1"), Json(3)};
    const Json types[] = {Json("sale"), Json("refund"), Json("Refund"), Json("quote"), Json(nullptr)};
    // The last entry is the sequence now open; new bills and the next close use it.
    std::vector<std::string> open{summary()["sequence_id"].get<std::string>()};
    // Ids stay here after their rows are deleted or purged, so a later step may pick one that is
    // gone, and its UPDATE or DELETE then changes nothing.
    std::vector<std::string> billIds, lineIds;

    const auto addLine = [&](const std::string &bill, const std::string &store) {
        const std::string id = orvek::backend::schema::newUuid();
        backend.sql("INSERT INTO bill_line_items (id, bill_id, store_id, product_id, product_name, quantity, tax, total, "
                    "unit_price) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {id, bill, store, products[pick(4)], names[pick(5)], quantities[pick(6)],
                     pick(3) == 0 ? Json(nullptr) : Json(amount()), amount(), pick(4) == 0 ? Json(nullptr) : Json(amount())});
        lineIds.push_back(id);
    };

    for (int step = 0; step < 500; ++step) {
        SCOPED_TRACE(step);
        const int what = pick(100);
        // The first step has no bill to pick, and pick(0) would divide by zero, so it adds one
        // whatever the roll.
        if (what < 30 || billIds.empty()) {
            const std::string store = pick(8) == 0 ? other.storeId : shop.storeId;
            const std::string id = orvek::backend::schema::newUuid();
            backend.sql("INSERT INTO bills (id, store_id, sequence_id, transaction_type, grand_total, total_tax, "
                        "created_at, invoice_number, is_deleted) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                        {id, store, store == shop.storeId && pick(2) == 0 ? Json(open.back()) : Json(nullptr),
                         types[pick(5)], amount(), pick(3) == 0 ? Json(nullptr) : Json(amount()), when(), id,
                         pick(10) == 0 ? 1 : 0});
            for (int n = pick(4); n > 0; --n)
                addLine(id, pick(10) == 0 ? other.storeId : store);
            billIds.push_back(id);
            continue;
        }
        const std::string bill = billIds[pick(static_cast<int>(billIds.size()))];
        const std::string line = lineIds.empty() ? std::string() : lineIds[pick(static_cast<int>(lineIds.size()))];
        if (what < 40) {
            // The bill may have changed store or gone since it was added, so its present store is
            // read back; without a row the step does nothing.
            const auto stores = backend.sql("SELECT store_id FROM bills WHERE id = ?", {bill});
            if (!stores.empty())
                addLine(bill, stores.front()["store_id"].get<std::string>());
        } else if (what < 50) {
            backend.sql("UPDATE bill_line_items SET quantity = ?, total = ?, tax = ?, product_name = ? WHERE id = ?",
                        {quantities[pick(6)], amount(), amount(), names[pick(5)], line});
        } else if (what < 52) {
            backend.sql("UPDATE bill_line_items SET unit_price = ? WHERE id = ?", {amount(), line});
        } else if (what < 54) {
            backend.sql("UPDATE bill_line_items SET product_id = ? WHERE id = ?", {products[pick(4)], line});
        } else if (what < 57) {
            // Moved to another bill, or written down under the other store.
            if (pick(2) == 0 && count("SELECT COUNT(*) AS n FROM bills WHERE id = ?", {bill}) == 1)
                backend.sql("UPDATE bill_line_items SET bill_id = ? WHERE id = ?", {bill, line});
            else
                backend.sql("UPDATE bill_line_items SET store_id = ? WHERE id = ?",
                            {pick(2) == 0 ? other.storeId : shop.storeId, line});
        } else if (what < 63) {
            backend.sql("DELETE FROM bill_line_items WHERE id = ?", {line});
        } else if (what < 70) {
            // Takes the bill and its lines out of the tallies or puts them back; a NULL flag
            // counts as 0 and becomes 1.
            backend.sql("UPDATE bills SET is_deleted = NOT COALESCE(is_deleted, 0) WHERE id = ?", {bill});
        } else if (what < 76) {
            // Changing a sale to a refund moves the bill and its lines to other keys and can turn
            // the sign of the quantities, though no line is written.
            backend.sql("UPDATE bills SET transaction_type = ?, grand_total = ?, total_tax = ? WHERE id = ?",
                        {types[pick(5)], amount(), amount(), bill});
        } else if (what < 82) {
            backend.sql("UPDATE bills SET created_at = ? WHERE id = ?", {when(), bill});
        } else if (what < 84) {
            // When the store changes, the lines keep their own store_id, so those that matched the
            // bill stop matching in the recount, and others may start to.
            backend.sql("UPDATE bills SET store_id = ?, sequence_id = NULL WHERE id = ?",
                        {pick(2) == 0 ? other.storeId : shop.storeId, bill});
        } else if (what < 90) {
            // The lines go by the cascade, after the bill.
            backend.sql("DELETE FROM bills WHERE id = ?", {bill});
        } else if (what < 94) {
            const HttpResult closed = http->post("/rest/v1/rpc/rpc_cash_close_v2", closeBody(open.back(), 10.0));
            ASSERT_EQ(closed.status, 200) << closed.body.toStdString();
            open.push_back(summary()["sequence_id"].get<std::string>());
        } else {
            // A day or two of the store's clock, or everything not in the open sequence.
            Json body{{"p_dry_run", false}};
            if (pick(3) != 0) {
                // The days run from 3 to 6 and the end is one or two days later, 8 at most, so a
                // single digit after "2026-03-0" is enough.
                const int day = 3 + pick(4);
                body["p_from"] = "2026-03-0" + std::to_string(day);
                body["p_to"] = "2026-03-0" + std::to_string(day + 1 + pick(2));
            }
            const HttpResult purged = http->post("/rest/v1/rpc/rpc_purge_transactions", body);
            ASSERT_EQ(purged.status, 200) << purged.body.toStdString();
        }
        if (step % 50 == 0)
            expectTalliesMatchARecount();
    }
    expectTalliesMatchARecount();
    // Two empty maps would be equal too, so this makes sure there was something to compare.
    EXPECT_GT(talliedLines().size(), 10u) << "the random walk left lines on several days and products";

    // The reports read from the tallies, then from the bills alone: the store's
    // bills dated out of the common form are what send a report to its bills.
    backend.sql("UPDATE bills SET created_at = '2026-03-04T12:00:00.000+00:00' "
                "WHERE store_id = ? AND created_at NOT GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]T*'",
                {shop.storeId});
    // A local day starts at 18:30 UTC the day before, so 5 March alone runs from 2026-03-04T18:30
    // to 2026-03-05T18:30 UTC and covers two UTC days in part, which a tally per UTC day cannot
    // split.
    const std::vector<std::pair<Json, Json>> ranges{{"2026-03-04", "2026-03-05"},
                                                    {"2026-03-05", "2026-03-05"},
                                                    {"2026-03-01", "2026-03-31"},
                                                    {nullptr, nullptr},
                                                    {"2026-03-06", nullptr}};
    std::vector<Json> tallied;
    for (const auto &[from, to] : ranges)
        for (const char *key : {"sales_by_product", "sales_by_category"})
            tallied.push_back(report(key, from, to));
    // Goes in only after the first round of reports. It has no lines, so it changes where the
    // reports are counted from but not what they should answer.
    backend.sql("INSERT INTO bills (id, store_id, created_at, grand_total) VALUES (?, ?, 'undated', 1)",
                {orvek::backend::schema::newUuid(), shop.storeId});
    size_t next = 0;
    for (const auto &[from, to] : ranges) {
        for (const char *key : {"sales_by_product", "sales_by_category"}) {
            SCOPED_TRACE(key + std::string(" from ") + from.dump() + " to " + to.dump());
            EXPECT_EQ(tallied[next++], report(key, from, to));
        }
    }
    // Two rounds of empty answers would agree as well, so the first range must have given rows.
    EXPECT_FALSE(tallied.front().empty());
}

} // namespace
