// The running totals a cash summary reads: after any mix of sales, refunds,
// edits, deletes (soft and hard), moves between sequences and purges they equal
// the figures counted afresh from the bills and payments, and the summary
// answers what a count over the bills gives.
#include "cash_fixture.h"

#include "backend/db/database.h"
#include "backend/schema/cash_tallies.h"

#include <cmath>
#include <map>
#include <random>

using namespace orvek::test;

namespace {

using Json = nlohmann::ordered_json;

// Two pairs of readers give maps of the same shape: one counts from bills and payments, the other
// reads the stored tallies. Each is keyed by the sequence, or by the sequence with method and
// refund flag, so that a plain map comparison finds a wrong figure as well as a missing or surplus
// row.
class CashTallies : public CashFixture
{
protected:
    // What the summary of each sequence must show, counted from the bills, rows
    // without anything left out.
    std::map<std::string, Json> recountedBills()
    {
        // TOTAL gives 0 where SUM would give NULL, as for a sequence without refunds. A quote adds
        // to net_count, taxes and discounts but to neither sales nor refunds. A refund's tax
        // counts as negative whatever its stored sign: 2.00 and -2.00 both give -200 cents. The
        // aliases must keep the tally table's column order, because ordered_json compares keys in
        // order.
        std::map<std::string, Json> out;
        for (auto &row : backend.sql(
                 "SELECT sequence_id,"
                 " SUM(CASE WHEN lower(transaction_type) = 'sale' THEN 1 ELSE 0 END) AS sales_count,"
                 " TOTAL(CASE WHEN lower(transaction_type) = 'sale' THEN orvek_cents(grand_total) END)"
                 "  AS sales_cents,"
                 " SUM(CASE WHEN lower(transaction_type) = 'refund' THEN 1 ELSE 0 END) AS refunds_count,"
                 " TOTAL(CASE WHEN lower(transaction_type) = 'refund' THEN ABS(orvek_cents(grand_total)) END)"
                 "  AS refunds_cents,"
                 " SUM(CASE WHEN COALESCE(total_tax, 0) <> 0 THEN 1 ELSE 0 END) AS taxes_count,"
                 " TOTAL(CASE WHEN lower(transaction_type) = 'refund' THEN -ABS(orvek_cents(total_tax))"
                 "  ELSE COALESCE(orvek_cents(total_tax), 0) END) AS taxes_cents,"
                 " SUM(CASE WHEN COALESCE(total_discount, 0) <> 0 THEN 1 ELSE 0 END) AS discounts_count,"
                 " TOTAL(CASE WHEN lower(transaction_type) = 'refund' THEN -ABS(orvek_cents(total_discount))"
                 "  ELSE COALESCE(orvek_cents(total_discount), 0) END) AS discounts_cents,"
                 " COUNT(*) AS net_count"
                 " FROM bills WHERE sequence_id IS NOT NULL AND COALESCE(is_deleted, 0) = 0 GROUP BY sequence_id")) {
            const std::string sequence = row["sequence_id"].get<std::string>();
            // The id becomes the map key, leaving just the figures in the row to be compared.
            row.erase("sequence_id");
            out[sequence] = wholeNumbers(row);
        }
        return out;
    }

    std::map<std::string, Json> talliedBills()
    {
        std::map<std::string, Json> out;
        // The recount has no group for a sequence without bills, so a tally row that has gone back
        // to zero must be left out for the maps to match.
        for (auto &row : backend.sql("SELECT * FROM cash_sequence_tallies WHERE net_count <> 0")) {
            const std::string sequence = row["sequence_id"].get<std::string>();
            row.erase("sequence_id");
            out[sequence] = wholeNumbers(row);
        }
        return out;
    }

    // Per sequence, method (as the payment names it) and kind of bill: lines and cents.
    std::map<std::string, Json> recountedMethods()
    {
        // Joining text with NULL gives NULL in SQLite, hence the COALESCE on each part. A payment
        // in sequence S with just the code upi, on a sale, gets the key S||upi||0. A quote's
        // payments also fall under 0, since the flag asks only whether the bill is a refund.
        std::map<std::string, Json> out;
        for (const auto &row : backend.sql(
                 "SELECT b.sequence_id || '|' || COALESCE(p.method_id, '') || '|' || COALESCE(p.method_code, '') || '|'"
                 " || COALESCE(p.method, '') || '|' || (lower(b.transaction_type) = 'refund') AS k,"
                 " COUNT(*) AS lines, TOTAL(orvek_cents(p.amount)) AS cents"
                 " FROM bills b JOIN payments p ON p.bill_id = b.id"
                 " WHERE b.sequence_id IS NOT NULL AND COALESCE(b.is_deleted, 0) = 0 GROUP BY k"))
            out[row["k"].get<std::string>()] = wholeNumbers(Json{{"lines", row["lines"]}, {"cents", row["cents"]}});
        return out;
    }

    std::map<std::string, Json> talliedMethods()
    {
        // The key is joined without COALESCE: a NULL in one of the columns would make k NULL and
        // get<std::string>() throw, so the tally has to hold empty text where the payment has
        // nothing.
        std::map<std::string, Json> out;
        for (const auto &row : backend.sql(
                 "SELECT sequence_id || '|' || method_id || '|' || method_code || '|' || method || '|' || is_refund AS k,"
                 " lines, cents FROM cash_sequence_method_tallies WHERE lines <> 0"))
            out[row["k"].get<std::string>()] = wholeNumbers(Json{{"lines", row["lines"]}, {"cents", row["cents"]}});
        return out;
    }

    // Brings both sides to one number type: TOTAL answers 1250.0 where a stored tally may be 1250,
    // and both become the integer 1250. The cast cuts toward zero, and values that are not numbers
    // pass through unchanged. The row is taken by value, so the caller's stays as it was.
    static Json wholeNumbers(Json row)
    {
        for (auto &value : row)
            value = value.is_number() ? Json(static_cast<std::int64_t>(value.get<double>())) : value;
        return row;
    }

    void expectTalliesMatchARecount()
    {
        EXPECT_EQ(talliedBills(), recountedBills());
        EXPECT_EQ(talliedMethods(), recountedMethods());
    }

    HttpResult post(const char *path, const Json &body) { return http->post(QString::fromLatin1(path), body); }
};

TEST_F(CashTallies, EqualARecountAfterRandomSalesRefundsEditsDeletesAndPurges)
{
    // The fixed seed repeats the walk from run to run, so the step named by SCOPED_TRACE can be
    // reached again.
    std::mt19937 random(48);
    // below must be above zero, as it is the divisor. That is why the loop seeds a bill first
    // while billIds is empty.
    const auto pick = [&](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };
    // Amounts with a half cent and more: where rounding each amount and rounding a sum differ.
    const auto amount = [&] { return pick(100000) / 1000.0 - (pick(5) == 0 ? 20.0 : 0.0); };
    // Holds the sequences in the order they were opened: back() is the open one, the earlier ones
    // are closed but can still be given bills by the move below.
    std::vector<std::string> open{summary()["sequence_id"].get<std::string>()};
    std::vector<std::string> billIds;
    // The mixed case exercises the lower() in the counts, and quote is a kind that is neither sale
    // nor refund.
    const char *types[] = {"sale", "refund", "Sale", "REFUND", "quote"};

    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        // One draw from 0 to 99 chooses the action by bands: below 40 a new bill, 40 to 54 an
        // edit, 55 to 62 a soft delete or its undoing, and so on up to 94 to 99 for a purge.
        const int what = pick(100);
        const std::string sequence = open.back();
        if (what < 40 || billIds.empty()) {
            std::vector<Paid> lines;
            for (int n = 1 + pick(3); n > 0; --n) {
                // Voucher has neither method id nor code and upi has just a code, so payments are
                // tallied under partly empty names too.
                const Paid choices[] = {cash(amount()), card(amount()), Paid{"", "", "Voucher", amount()},
                                        Paid{"", "upi", "", amount()}};
                lines.push_back(choices[pick(4)]);
            }
            const std::string id = seedBill(sequence, lines, types[pick(5)]);
            // Tax and discount are set by an update after the insert, so the tallies must follow a
            // change of the header. NULL and 0 must both stay out of taxes_count and
            // discounts_count.
            backend.sql("UPDATE bills SET total_tax = ?, total_discount = ? WHERE id = ?",
                        {pick(3) == 0 ? Json(nullptr) : Json(amount()), pick(2) == 0 ? Json(0) : Json(amount()), id});
            billIds.push_back(id);
            continue;
        }
        // Ids are not taken out of billIds when their bills go, so the pick may hit one that no
        // longer exists; the count below skips it.
        const std::string bill = billIds[pick(static_cast<int>(billIds.size()))];
        if (count("SELECT COUNT(*) AS n FROM bills WHERE id = ?", {bill}) == 0)
            continue; // deleted or purged since
        if (what < 55) {
            // An edit as the bill writer makes it: new header figures, the payments written anew.
            backend.sql("UPDATE bills SET grand_total = ?, total_tax = ?, transaction_type = ? WHERE id = ?",
                        {amount(), amount(), types[pick(5)], bill});
            backend.sql("DELETE FROM payments WHERE bill_id = ?", {bill});
            backend.sql("INSERT INTO payments (id, bill_id, store_id, method, amount, method_id, method_code) "
                        "VALUES (?, ?, ?, 'Card', ?, ?, 'card')",
                        {orvek::backend::schema::newUuid(), bill, shop.storeId, amount(), kCardMethod});
        } else if (what < 63) {
            // A toggle: NULL or 0 becomes 1 and 1 becomes 0, so a bill and its payments can leave
            // the tallies and later come back.
            backend.sql("UPDATE bills SET is_deleted = NOT COALESCE(is_deleted, 0) WHERE id = ?", {bill});
        } else if (what < 70) {
            // Amount and name change together, so the line has to leave the tally of its old
            // method name and enter that of the new one.
            backend.sql("UPDATE payments SET amount = ?, method = 'Changed' WHERE bill_id = ?", {amount(), bill});
        } else if (what < 75) {
            // One move in four takes the bill out of all sequences; the others may land in a
            // closed sequence or in the one it is already in.
            backend.sql("UPDATE bills SET sequence_id = ? WHERE id = ?",
                        {pick(4) == 0 ? Json(nullptr) : Json(open[pick(static_cast<int>(open.size()))]), bill});
        } else if (what < 82) {
            // Refused once gone (404) or in a closed sequence (409).
            const HttpResult deleted = post("/rest/v1/rpc/rpc_delete_bill_hard", {{"p_bill_id", bill}, {"p_force", true}});
            EXPECT_TRUE(deleted.status == 200 || deleted.status == 404 || deleted.status == 409)
                << deleted.body.toStdString();
        } else if (what < 88) {
            // The payments go by the cascade, after the bill.
            backend.sql("DELETE FROM bills WHERE id = ?", {bill});
        } else if (what < 94) {
            const HttpResult closed = post("/rest/v1/rpc/rpc_cash_close_v2", closeBody(sequence, 10.0));
            ASSERT_EQ(closed.status, 200) << closed.body.toStdString();
            // Once the sequence is closed, summary() answers with a new one, which becomes the
            // target of the next bills.
            open.push_back(summary()["sequence_id"].get<std::string>());
        } else {
            const HttpResult purged = post("/rest/v1/rpc/rpc_purge_transactions", {{"p_dry_run", false}});
            ASSERT_EQ(purged.status, 200) << purged.body.toStdString();
        }
        if (step % 50 == 0)
            expectTalliesMatchARecount();
    }
    expectTalliesMatchARecount();
    EXPECT_GT(talliedBills().size(), 1u) << "the random walk left bills in more than one sequence";

    // The open sequence's summary is the recount, money in cents.
    const Json answer = summary();
    // A sequence without bills has no entry, and operator[] would then make a null one, so the
    // walk has to end with at least one bill in the open sequence.
    const Json expected = recountedBills()[answer["sequence_id"].get<std::string>()];
    EXPECT_EQ(answer["totals"]["sales"]["count"], expected["sales_count"]);
    EXPECT_EQ(answer["totals"]["net"]["count"], expected["net_count"]);
    // Multiplying by 100 can miss the whole cent, as 1.15 * 100 gives a little under 115; llround
    // brings it back to 115.
    EXPECT_EQ(std::llround(answer["totals"]["refunds"]["amount"].get<double>() * 100), expected["refunds_cents"]);
    EXPECT_EQ(std::llround(answer["totals"]["taxes"]["amount"].get<double>() * 100), expected["taxes_cents"]);
}

TEST_F(CashTallies, AreCountedAfreshWhenTheirTriggersWereMissing)
{
    const Json sequence = summary()["sequence_id"];
    seedBill(sequence, {cash(12.5), card(3.0)});
    // A database from before the tallies: bills written while nothing kept them.
    backend.sql("DROP TRIGGER cash_tally_bill_insert");
    // With both insert triggers gone, the refund of 7.25 and the sale of 1.00 below leave no trace
    // in the tallies, while the first bill is already in them.
    backend.sql("DROP TRIGGER cash_tally_payment_insert");
    seedBill(sequence, {cash(7.25)}, "refund");
    seedBill(sequence, {card(1.0)});
    {
        // A second connection to the backend's own database file. The block ends its life before
        // the checks, the transaction going before the database it belongs to.
        orvek::backend::db::Database db((backend.dataDir() + "/orvek.sqlite").toStdString());
        orvek::backend::db::Transaction tx(db);
        // Putting the triggers back would not be enough: the two bills written without them must
        // be counted as well, and the first bill must not be counted twice.
        orvek::backend::schema::installCashTallies(db);
        tx.commit();
    }
    expectTalliesMatchARecount();
    const Json totals = summary()["totals"];
    EXPECT_EQ(totals["sales"]["count"], 2);
    // 12.50 + 3.00 from the first bill and 1.00 from the last; the refund is reported on its own.
    EXPECT_DOUBLE_EQ(totals["sales"]["amount"].get<double>(), 16.5);
    EXPECT_DOUBLE_EQ(totals["refunds"]["amount"].get<double>(), 7.25);
    // Cash sales of 12.50 less the 7.25 refunded in cash; the card payments do not enter.
    EXPECT_EQ(methodRow(summary(), kCashMethod)["expected"], 5.25);
}

} // namespace
