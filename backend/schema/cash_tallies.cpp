/*
 * Builds the SQL that keeps per-sequence cash totals in step with bills and payments, and runs it
 * to install, pause or recount them. The same small expression builders feed the triggers and the
 * full recounts, so both count a bill alike. Each trigger adds the new row's share, takes off the
 * old row's, or does both for an update. A bulk delete pauses the triggers first and recounts the
 * touched sequences afterwards, which also puts the triggers back.
 */
#include "backend/schema/cash_tallies.h"

#include "backend/db/database.h"
#include "backend/db/money_cents.h"
#include "json/ordered_json.h"

#include <utility>

namespace orvek::backend::schema {

namespace {

// The bill figures summed per sequence: column and the row's share, of a bill `x`.
std::vector<std::pair<std::string, std::string>> tallyBillShares(const std::string &x)
{
    // Lower-cased so that 'Refund' and 'refund' count alike. A null type is neither sale nor
    // refund, but the bill still enters the tax, discount and net figures.
    const std::string type = "lower(" + x + ".transaction_type)";
    const auto cents = [&](const std::string &column) { return db::moneyCentsSql(x + "." + column); };
    // A tax of 250 cents on a refund gives -250 whether it was stored as 250 or -250; on another
    // bill the stored sign stays. Null gives 0, since adding a null would turn the whole running
    // sum null.
    const auto signedCents = [&](const std::string &column) {
        // A refund's tax and discount go back with it, whatever sign they were stored with.
        return "COALESCE(CASE WHEN " + type + " = 'refund' THEN -ABS(" + cents(column) + ") ELSE " + cents(column)
               + " END, 0)";
    };
    // Counts the bills that have such an amount, testing the stored value rather than its cents.
    const auto nonZero = [&](const std::string &column) {
        return "CASE WHEN COALESCE(" + x + "." + column + ", 0) <> 0 THEN 1 ELSE 0 END";
    };
    // The names are columns of "cash_sequence_tallies". Triggers, column list and recount all walk
    // this list in its order, so a figure added here reaches all three, provided the table has the
    // column.
    return {
        {"sales_count", "CASE WHEN " + type + " = 'sale' THEN 1 ELSE 0 END"},
        {"sales_cents", "CASE WHEN " + type + " = 'sale' THEN COALESCE(" + cents("grand_total") + ", 0) ELSE 0 END"},
        {"refunds_count", "CASE WHEN " + type + " = 'refund' THEN 1 ELSE 0 END"},
        {"refunds_cents",
         "CASE WHEN " + type + " = 'refund' THEN COALESCE(ABS(" + cents("grand_total") + "), 0) ELSE 0 END"},
        {"taxes_count", nonZero("total_tax")},
        {"taxes_cents", signedCents("total_tax")},
        {"discounts_count", nonZero("total_discount")},
        {"discounts_cents", signedCents("total_discount")},
        {"net_count", "1"},
    };
}

// Decides which bills count: those in a sequence and not deleted, a null `is_deleted` meaning not
// deleted. What was added under this test must be taken off under the same one, or the totals
// drift.
std::string tallyCounted(const std::string &x)
{
    return x + ".sequence_id IS NOT NULL AND COALESCE(" + x + ".is_deleted, 0) = 0";
}

// A null type falls to 0, so this part of the tally's key is never null.
std::string tallyRefund(const std::string &x)
{
    return "CASE WHEN lower(" + x + ".transaction_type) = 'refund' THEN 1 ELSE 0 END";
}

// Payments keep the sign they were stored with, unlike the bill figures; `is_refund` in the key
// holds the two kinds apart.
std::string tallyPaymentCents(const std::string &p)
{
    return "COALESCE(" + db::moneyCentsSql(p + ".amount") + ", 0)";
}

// Also the conflict target of the upserts, so the table needs a unique key on just these columns.
// Missing method parts are stored as '' because SQLite takes nulls in a unique key as distinct:
// each such payment would otherwise make a row of its own.
constexpr const char *kCashTallyMethodKey = "sequence_id, method_id, method_code, method, is_refund";
// A trigger's UPDATE takes no alias: the method tallies' columns by the table's name.
const std::string kCashMethodTallied = "cash_sequence_method_tallies.";

// Adds one bill to its sequence's row, creating the row for the first bill. On a row with
// sales_count 3 and sales_cents 5000, a sale of 1000 cents leaves 4 and 6000.
std::string addBill(const std::string &x)
{
    std::string columns = "sequence_id", values = x + ".sequence_id", sums;
    for (const auto &[column, share] : tallyBillShares(x)) {
        columns += ", " + column;
        values += ", " + share;
        sums += (sums.empty() ? "" : ", ") + column + " = " + column + " + excluded." + column;
    }
    return "INSERT INTO cash_sequence_tallies (" + columns + ") SELECT " + values + " WHERE " + tallyCounted(x)
           + " ON CONFLICT (sequence_id) DO UPDATE SET " + sums + ";";
}

// Subtracts the same shares `addBill` added, so `x` has to carry the values the bill was counted
// with, which is why the triggers pass OLD. It is a plain UPDATE: without a row for the sequence
// nothing happens.
std::string takeBill(const std::string &x)
{
    std::string sums;
    for (const auto &[column, share] : tallyBillShares(x))
        sums += (sums.empty() ? "" : ", ") + column + " = " + column + " - (" + share + ")";
    return "UPDATE cash_sequence_tallies SET " + sums + " WHERE sequence_id = " + x + ".sequence_id AND "
           + tallyCounted(x) + ";";
}

// The payments of bill `x` added to its sequence's methods, or taken off them.
std::string addBillPayments(const std::string &x)
{
    // Sequence and refund flag are the same for all payments of one bill, so grouping by the three
    // method columns is enough. Two payments of 500 and 300 cents by one method add 2 lines and
    // 800 cents; a bill without payments has no group and adds no row.
    return std::string("INSERT INTO cash_sequence_method_tallies (") + kCashTallyMethodKey + ", lines, cents) SELECT " + x
           + ".sequence_id, COALESCE(p.method_id, ''), COALESCE(p.method_code, ''), COALESCE(p.method, ''), "
           + tallyRefund(x) + ", COUNT(*), SUM(" + tallyPaymentCents("p") + ") FROM payments p WHERE p.bill_id = " + x
           + ".id AND " + tallyCounted(x) + " GROUP BY 2, 3, 4 ON CONFLICT (" + kCashTallyMethodKey
           + ") DO UPDATE SET lines = lines + excluded.lines, cents = cents + excluded.cents;";
}

std::string takeBillPayments(const std::string &x)
{
    // The payments are summed per method before the join because SQLite's UPDATE FROM applies one
    // matching row to each target row: two payments by the same method would otherwise be taken
    // off only once. The `paid_` names keep the sums apart from the tally's own `lines` and
    // `cents`.
    return "UPDATE cash_sequence_method_tallies SET lines = lines - g.paid_lines, cents = cents - g.paid_cents "
           "FROM (SELECT COALESCE(p.method_id, '') AS paid_id, COALESCE(p.method_code, '') AS paid_code, "
           "COALESCE(p.method, '') AS paid_name, COUNT(*) AS paid_lines, SUM("
           + tallyPaymentCents("p") + ") AS paid_cents FROM payments p WHERE p.bill_id = " + x
           + ".id GROUP BY 1, 2, 3) AS g WHERE " + kCashMethodTallied + "sequence_id = " + x + ".sequence_id AND " + kCashMethodTallied
           + "is_refund = " + tallyRefund(x) + " AND " + kCashMethodTallied + "method_id = g.paid_id AND " + kCashMethodTallied
           + "method_code = g.paid_code AND " + kCashMethodTallied + "method = g.paid_name AND "
           + tallyCounted(x) + ";";
}

// One payment `p` added to the methods of its bill's sequence, or taken off them.
std::string addPayment(const std::string &p)
{
    // The bill supplies the sequence and the refund flag. If it is not stored yet, nothing is
    // added here, and the bill's own insert trigger counts the payment later, so either order of
    // writing counts it once.
    return std::string("INSERT INTO cash_sequence_method_tallies (") + kCashTallyMethodKey
           + ", lines, cents) SELECT b.sequence_id, COALESCE(" + p + ".method_id, ''), COALESCE(" + p
           + ".method_code, ''), COALESCE(" + p + ".method, ''), " + tallyRefund("b") + ", 1, " + tallyPaymentCents(p)
           + " FROM bills b WHERE b.id = " + p + ".bill_id AND " + tallyCounted("b") + " ON CONFLICT (" + kCashTallyMethodKey
           + ") DO UPDATE SET lines = lines + excluded.lines, cents = cents + excluded.cents;";
}

std::string takePayment(const std::string &p)
{
    // Finds no bill when a cascade removes the payments of a deleted one, and so takes nothing:
    // the bill's delete trigger has already taken them off.
    return "UPDATE cash_sequence_method_tallies SET lines = lines - 1, cents = cents - " + tallyPaymentCents(p)
           + " FROM bills b WHERE b.id = " + p + ".bill_id AND " + tallyCounted("b") + " AND " + kCashMethodTallied
           + "sequence_id = b.sequence_id AND " + kCashMethodTallied + "is_refund = " + tallyRefund("b") + " AND " + kCashMethodTallied
           + "method_id = COALESCE(" + p + ".method_id, '') AND " + kCashMethodTallied + "method_code = COALESCE(" + p
           + ".method_code, '') AND " + kCashMethodTallied + "method = COALESCE(" + p + ".method, '');";
}

std::vector<std::string> makeCashTallyTriggers()
{
    // `IS NOT` treats null as a value, so a change from or to null is noticed, where `<>` would
    // give null and skip the trigger. A figure that reads another bill column needs that column
    // here too.
    const std::string billChanged =
        "OLD.sequence_id IS NOT NEW.sequence_id OR OLD.is_deleted IS NOT NEW.is_deleted OR OLD.transaction_type IS NOT "
        "NEW.transaction_type OR OLD.grand_total IS NOT NEW.grand_total OR OLD.total_tax IS NOT NEW.total_tax OR "
        "OLD.total_discount IS NOT NEW.total_discount";
    const std::string paymentChanged =
        "OLD.bill_id IS NOT NEW.bill_id OR OLD.method_id IS NOT NEW.method_id OR OLD.method_code IS NOT "
        "NEW.method_code OR OLD.method IS NOT NEW.method OR OLD.amount IS NOT NEW.amount";
    // The update triggers take off OLD and then add NEW, and each statement tests for itself
    // whether its version counts. Marking a bill deleted therefore takes it off and adds nothing;
    // moving it to another sequence lowers one row and raises the other.
    return {
        "CREATE TRIGGER cash_tally_bill_insert AFTER INSERT ON bills WHEN " + tallyCounted("NEW")
            + " BEGIN " + addBill("NEW") + " " + addBillPayments("NEW") + " END",
        // Before the row goes: a cascade removes its payments once the bill is gone,
        // when they no longer tell which sequence they counted in.
        "CREATE TRIGGER cash_tally_bill_delete BEFORE DELETE ON bills WHEN " + tallyCounted("OLD")
            + " BEGIN " + takeBill("OLD") + " " + takeBillPayments("OLD") + " END",
        "CREATE TRIGGER cash_tally_bill_update AFTER UPDATE ON bills WHEN (" + billChanged
            + ") BEGIN " + takeBill("OLD") + " " + takeBillPayments("OLD") + " " + addBill("NEW") + " "
            + addBillPayments("NEW") + " END",
        "CREATE TRIGGER cash_tally_payment_insert AFTER INSERT ON payments BEGIN "
            + addPayment("NEW") + " END",
        "CREATE TRIGGER cash_tally_payment_delete AFTER DELETE ON payments BEGIN "
            + takePayment("OLD") + " END",
        "CREATE TRIGGER cash_tally_payment_update AFTER UPDATE ON payments WHEN (" + paymentChanged
            + ") BEGIN " + takePayment("OLD") + " " + addPayment("NEW") + " END",
    };
}

// The name is the word after the prefix: "CREATE TRIGGER cash_tally_bill_insert AFTER ..." gives
// "cash_tally_bill_insert". The statements must keep that form, as an added "IF NOT EXISTS" would
// yield "IF".
std::string triggerName(const std::string &create)
{
    const std::string prefix = "CREATE TRIGGER ";
    return create.substr(prefix.size(), create.find(' ', prefix.size()) - prefix.size());
}

} // namespace

const std::vector<std::string> &cashTallyTriggers()
{
    static const std::vector<std::string> triggers = makeCashTallyTriggers();
    return triggers;
}

// The columns come out in the order of `cashTallyColumns`, on which the INSERTs rely, as they
// match by position. `andWhere` is appended as SQL text, so its values belong in bound parameters.
std::string cashTallyRecountSql(const std::string &andWhere)
{
    std::string sums = "b.sequence_id";
    for (const auto &[column, share] : tallyBillShares("b"))
        sums += ", SUM(" + share + ") AS " + column;
    return "SELECT " + sums + " FROM bills b WHERE " + tallyCounted("b") + andWhere + " GROUP BY b.sequence_id";
}

// The inner join leaves out bills without payments; a bill with three payments counts as three
// lines.
std::string cashMethodTallyRecountSql(const std::string &andWhere)
{
    return "SELECT b.sequence_id, COALESCE(p.method_id, '') AS method_id, COALESCE(p.method_code, '') AS method_code, "
           "COALESCE(p.method, '') AS method, "
           + tallyRefund("b") + " AS is_refund, COUNT(*) AS lines, SUM(" + tallyPaymentCents("p")
           + ") AS cents FROM bills b JOIN payments p ON p.bill_id = b.id WHERE " + tallyCounted("b") + andWhere
           + " GROUP BY 1, 2, 3, 4, 5";
}

namespace {

// The alias given here does not matter, as only the column names are used.
std::string cashTallyColumns()
{
    std::string columns = "sequence_id";
    for (const auto &share : tallyBillShares("b"))
        columns += ", " + share.first;
    return columns;
}

} // namespace

void pauseCashTallies(db::Database &db)
{
    for (const auto &create : cashTallyTriggers())
        db.exec("DROP TRIGGER IF EXISTS " + triggerName(create));
}

// Has to follow `pauseCashTallies`: a plain CREATE TRIGGER fails while the trigger still exists.
// Writing the tallies below does not fire the triggers, which watch only bills and payments.
void recountCashTallies(db::Database &db, const std::string &sequenceIds)
{
    for (const auto &create : cashTallyTriggers())
        db.exec(create);
    const std::string ofThem = " AND b.sequence_id IN (SELECT value FROM json_each(?))";
    // The old rows go first, since the INSERTs have no conflict clause and would collide with
    // them. A sequence left without counted bills ends up with no row.
    db.query("DELETE FROM cash_sequence_tallies WHERE sequence_id IN (SELECT value FROM json_each(?))", {sequenceIds});
    db.query("DELETE FROM cash_sequence_method_tallies WHERE sequence_id IN (SELECT value FROM json_each(?))",
             {sequenceIds});
    db.query("INSERT INTO cash_sequence_tallies (" + cashTallyColumns() + ") " + cashTallyRecountSql(ofThem),
             {sequenceIds});
    db.query(std::string("INSERT INTO cash_sequence_method_tallies (") + kCashTallyMethodKey + ", lines, cents) "
                 + cashMethodTallyRecountSql(ofThem),
             {sequenceIds});
}

void installCashTallies(db::Database &db)
{
    // SQLite keeps the text of a CREATE TRIGGER, so any difference in it, even a space, makes the
    // triggers stale. One stale or missing trigger is enough to rebuild them all.
    bool current = true;
    for (const auto &create : cashTallyTriggers()) {
        const auto present = db.query("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ?",
                                      {triggerName(create)});
        current = current && !present.empty() && present.front()["sql"].is_string()
                  && present.front()["sql"].get<std::string>() == create;
    }
    if (current)
        return;
    for (const auto &create : cashTallyTriggers())
        db.exec("DROP TRIGGER IF EXISTS " + triggerName(create));
    for (const auto &create : cashTallyTriggers())
        db.exec(create);
    // Rows written while a trigger was missing or different may not be in the totals, so they are
    // all counted again from the bills and payments.
    db.exec("DELETE FROM cash_sequence_tallies");
    db.exec("DELETE FROM cash_sequence_method_tallies");
    db.exec("INSERT INTO cash_sequence_tallies (" + cashTallyColumns() + ") " + cashTallyRecountSql());
    db.exec(std::string("INSERT INTO cash_sequence_method_tallies (") + kCashTallyMethodKey + ", lines, cents) "
            + cashMethodTallyRecountSql());
}

} // namespace orvek::backend::schema
