// Loyalty points kept by "create_bill_and_render": each sale, refund and edit
// moves the customer's active membership through the "loyalty_transactions"
// ledger inside the bill's transaction, and a refused movement stores no bill.
#include "../bills/bill_fixture.h"

#include "backend/schema/value_codec.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <cmath>

using namespace orvek::test;

namespace {

// One request of a case: a sale, or a refund or an edit of an earlier step's bill.
struct LedgerStep
{
    // A refund gets a refund body; an edit is a sale body that also names the existing bill.
    enum class Kind { Sale, Refund, Edit };
    Kind kind = Kind::Sale;
    double total = 0; // grand total, tax included
    double tax = 0;
    // Part of the total, not on top of it: bodyFor pays the remainder in cash, one point standing
    // for one unit of money.
    double points = 0; // the points payment line (none when 0)
    // A zero-based index into the case's steps; a sale leaves it at -1, which bodyFor does not
    // read.
    int of = -1;       // the step whose bill a refund or an edit names
};

LedgerStep sale(double total, double tax, double points = 0) { return {LedgerStep::Kind::Sale, total, tax, points}; }
LedgerStep refund(int of, double total, double tax, double points = 0)
{
    return {LedgerStep::Kind::Refund, total, tax, points, of};
}
LedgerStep edit(int of, double total, double tax, double points = 0)
{
    return {LedgerStep::Kind::Edit, total, tax, points, of};
}

// Filled by position in the table below, so the order of the fields matters: a swap of two
// integers would compile and quietly change what a case expects.
struct LedgerCase
{
    const char *name;
    double perPoint;          // earn rule: one point for this much; 0 = no rule
    const char *status;       // membership status; nullptr = no membership
    std::int64_t balance;     // points before the first step
    std::vector<LedgerStep> steps;
    // After the last step:
    bool stored;
    // Both are 0 when the last step is refused or moves nothing.
    std::int64_t pointsIn, pointsOut; // what the last step posted
    // Read from the membership row after all steps. Spending points lowers the balance but not the
    // lifetime count; points taken back by a refund lower both.
    std::int64_t balanceAfter, lifetime;
};

// Turns short steps into full bill requests and reads the results straight from the ledger and
// membership tables, so the checks do not depend on the REST layer.
class LoyaltyLedger : public BillFixture
{
protected:
    void SetUp() override
    {
        BillFixture::SetUp();
        customerId = orvek::backend::schema::newUuid();
        backend.sql("INSERT INTO customers (id, store_id, name, phone, created_at) VALUES (?, ?, 'Asha', '+919800000001', ?)",
                    {customerId, shop.storeId, orvek::backend::schema::nowTimestamp()});
    }

    void earnRule(double perPoint)
    {
        backend.sql("INSERT INTO loyalty_earn_rules (id, store_id, amount_per_point, min_amount, is_active, created_at) "
                    "VALUES (?, ?, ?, 0, 1, ?)",
                    {orvek::backend::schema::newUuid(), shop.storeId, perPoint, orvek::backend::schema::nowTimestamp()});
    }

    // The lifetime count starts at 0 whatever the balance, so in the checks it shows just what the
    // steps earned. The id is kept for membershipRow().
    void membership(const std::string &status, std::int64_t balance)
    {
        membershipId = orvek::backend::schema::newUuid();
        backend.sql("INSERT INTO loyalty_memberships (id, store_id, customer_id, member_code, status, points_balance, "
                    "lifetime_points, joined_at, created_at) VALUES (?, ?, ?, 'M-1', ?, ?, 0, ?, ?)",
                    {membershipId, shop.storeId, customerId, status, balance, orvek::backend::schema::nowTimestamp(),
                     orvek::backend::schema::nowTimestamp()});
    }

    // The line number stays 2 even when points pay the whole bill and no cash line precedes it.
    static Json pointsLine(double points)
    {
        return {{"line_no", 2}, {"method_id", "m-points"}, {"method_code", "points"}, {"method_name", "Points"},
                {"paid_amount", points}, {"details", Json::object()}};
    }

    // billIds holds one entry per earlier step, and a refund or an edit looks its bill up there;
    // at() throws on a bad index instead of naming a wrong bill.
    Json bodyFor(const LedgerStep &step, const std::vector<std::string> &billIds)
    {
        const double subtotal = step.total - step.tax;
        Json lines = Json::array();
        // Cash takes what the points leave, so the lines add up to the total. A bill paid wholly
        // in points, such as sale(10, 0, 10), has no cash line at all. With -5 points on 110 the
        // cash is 115.
        if (step.total - step.points != 0)
            lines.push_back(cash(step.total - step.points));
        if (step.points != 0)
            lines.push_back(pointsLine(step.points));
        // Sales sell two; a refund takes back its amount in pieces of the 110 sales
        // its cases refund (50 and 5 of tax each): half a sale is one piece.
        const int quantity = step.kind == LedgerStep::Kind::Refund ? int(std::lround(subtotal / 50.0)) : 2;
        // The unit price is derived so that quantity times price gives the subtotal: a 55 refund
        // with 5 tax is one piece at 50, and an edit to 220 with 20 tax is two at 100.
        const Json items = Json::array({item(kTea, "Masala Tea", quantity, subtotal / quantity, step.tax)});
        Json body = step.kind == LedgerStep::Kind::Refund ? refundBody(billIds.at(step.of), items, subtotal, step.tax)
                                                          : saleBody(items, subtotal, step.tax);
        // Replaces whatever payment lines the body helper put in.
        body["payments"]["lines"] = lines;
        body["payments"]["total_paid_amount"] = step.total;
        body["bill"]["customer_id"] = customerId;
        body["bill"]["customer_name"] = "Asha";
        if (step.kind == LedgerStep::Kind::Edit)
            body["existing_bill_id"] = billIds.at(step.of);
        return body;
    }

    // Ordered by rowid, the order of posting, because rows may share a timestamp.
    std::vector<Json> ledger()
    {
        return backend.sql("SELECT * FROM loyalty_transactions WHERE store_id = ? ORDER BY rowid", {shop.storeId});
    }

    // Needs membership() to have run first, since front() on an empty result is undefined.
    Json membershipRow()
    {
        return backend.sql("SELECT * FROM loyalty_memberships WHERE id = ?", {membershipId}).front();
    }

    std::string customerId;
    std::string membershipId;
};

// Runs each case from empty tables and compares three things: what the last step posted, the
// membership it left, and the sum of the whole ledger.
TEST_F(LoyaltyLedger, PostsSalesRefundsAndEditsAsTheBillsSay)
{
    // Points earned are (total - tax - points paid) / perPoint. Selling 110 with 10 tax and 20
    // points earns 80 / 10 = 8, and 50 - 20 + 8 leaves 38. Editing that bill to drop the points
    // returns 20 and earns 2 more, hence 22 in and a balance of 60. Where two half refunds follow
    // it, the first takes 5 and the second just the 3 left of the 8. A refund after the earned
    // points were spent finds a balance of 0 and takes nothing.
    const LedgerCase cases[] = {
        {"a sale earns on grand total less tax", 10, "active", 50, {sale(110, 10)}, true, 10, 0, 60, 10},
        {"points pay part and the rest earns", 10, "active", 50, {sale(110, 10, 20)}, true, 8, 20, 38, 8},
        {"the whole balance may be spent", 10, "active", 50, {sale(110, 10, 50)}, true, 5, 50, 5, 5},
        {"one point above the balance is refused", 10, "active", 50, {sale(110, 10, 51)}, false, 0, 0, 50, 0},
        {"a fractional points line is refused", 10, "active", 50, {sale(110, 10, 2.5)}, false, 0, 0, 50, 0},
        {"a negative points line is refused", 10, "active", 50, {sale(110, 10, -5)}, false, 0, 0, 50, 0},
        {"an inactive membership earns nothing", 10, "inactive", 50, {sale(110, 10)}, true, 0, 0, 50, 0},
        {"an inactive membership cannot spend", 10, "inactive", 50, {sale(110, 10, 10)}, false, 0, 0, 50, 0},
        {"no rule: points spent, none earned", 0, "active", 50, {sale(110, 10, 10)}, true, 0, 10, 40, 0},
        {"a part refund takes back what its amount earned", 10, "active", 50, {sale(110, 10), refund(0, 55, 5)},
         true, 0, 5, 55, 5},
        {"a refund returns the points paid and takes back the rest", 10, "active", 50,
         {sale(110, 10, 20), refund(0, 110, 10, 20)}, true, 20, 8, 50, 0},
        {"a refund returns no more points than the bill redeemed", 10, "active", 50,
         {sale(110, 10, 20), refund(0, 110, 10, 30)}, false, 0, 0, 38, 8},
        // The refunds' amounts would take back 5 + 5, but the bill earned 8 after its points.
        {"two refunds take back no more than the bill earned", 10, "active", 50,
         {sale(110, 10, 20), refund(0, 55, 5), refund(0, 55, 5)}, true, 0, 3, 30, 0},
        {"points already spent are not taken back", 10, "active", 0, {sale(110, 10), sale(10, 0, 10), refund(0, 110, 10)},
         true, 0, 0, 0, 10},
        {"an edit posts what the new total earns more", 10, "active", 50, {sale(110, 10), edit(0, 220, 20)}, true, 10,
         0, 70, 20},
        {"an edit dropping the points line gives them back", 10, "active", 50, {sale(110, 10, 20), edit(0, 110, 10)},
         true, 22, 0, 60, 10},
        {"an edit spending more than the balance is refused", 10, "active", 50,
         {sale(110, 10, 20), edit(0, 110, 10, 80)}, false, 0, 0, 38, 8},
    };
    for (const LedgerCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The customer from SetUp stays and is shared by the cases; everything that bears on
        // points or on the bill count is cleared.
        backend.sql("DELETE FROM loyalty_transactions");
        backend.sql("DELETE FROM loyalty_memberships");
        backend.sql("DELETE FROM loyalty_earn_rules");
        backend.sql("DELETE FROM bills");
        // A perPoint of 0 means no rule row at all, not a rule with a zero amount.
        if (c.perPoint > 0)
            earnRule(c.perPoint);
        if (c.status)
            membership(c.status, c.balance);

        std::vector<std::string> billIds;
        std::size_t ledgerBefore = 0;
        HttpResult last;
        for (const LedgerStep &step : c.steps) {
            // Taken afresh before each step, so after the loop it marks where the last step's rows
            // begin.
            ledgerBefore = ledger().size();
            const std::int64_t billsBefore = count("bills");
            last = call(bodyFor(step, billIds));
            // A refused step adds an empty id, which keeps the positions in billIds in line with
            // the step numbers.
            billIds.push_back(last.status == 200 ? last.json()["result"]["bill_id"].get<std::string>() : "");
            if (last.status != 200) {
                EXPECT_EQ(count("bills"), billsBefore) << "a refused bill was stored";
            }
        }
        // Compares the last step only; an earlier step that failed shows up in the totals below.
        EXPECT_EQ(last.status == 200, c.stored) << last.body.toStdString();

        // The first pair covers the last step, the second the whole case.
        std::int64_t in = 0, out = 0, allIn = 0, allOut = 0;
        const auto rows = ledger();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            allIn += rows[i]["points_in"].get<std::int64_t>();
            allOut += rows[i]["points_out"].get<std::int64_t>();
            if (i >= ledgerBefore) {
                in += rows[i]["points_in"].get<std::int64_t>();
                out += rows[i]["points_out"].get<std::int64_t>();
            }
        }
        EXPECT_EQ(in, c.pointsIn);
        EXPECT_EQ(out, c.pointsOut);
        if (!c.status)
            continue;
        const Json member = membershipRow();
        EXPECT_EQ(member["points_balance"].get<std::int64_t>(), c.balanceAfter);
        EXPECT_EQ(member["lifetime_points"].get<std::int64_t>(), c.lifetime);
        // The balance is what it started at plus every movement, and each row says so.
        EXPECT_EQ(c.balance + allIn - allOut, c.balanceAfter);
        // A case refused at its first step has no rows, and back() needs one.
        if (!rows.empty()) {
            EXPECT_EQ(rows.back()["balance_after"].get<std::int64_t>(), c.balanceAfter);
            EXPECT_FALSE(member["last_activity_at"].is_null());
        }
        // The balance must not dip below zero midway either, even if a later movement would bring
        // it up again.
        for (const auto &row : rows)
            EXPECT_GE(row["balance_after"].get<std::int64_t>(), 0);
    }
}

// The ledger row carries its own copy of the invoice number and customer, so it still reads in
// full without the bill. Deleting the bill row directly reverses no points: the balance stays at
// 10.
TEST_F(LoyaltyLedger, RowsKeepTheBillsInvoiceAndOutliveTheBill)
{
    earnRule(10);
    membership("active", 0);
    const Json answer = createOk(bodyFor(sale(110, 10), {}));
    const std::string billId = answer["result"]["bill_id"].get<std::string>();
    backend.sql("DELETE FROM bills WHERE id = ?", {billId});

    const auto rows = ledger();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["bill_id"], billId);
    EXPECT_EQ(rows[0]["invoice_number"], answer["result"]["invoice_number"]);
    EXPECT_EQ(rows[0]["txn_type"], "EARN_POINTS");
    EXPECT_EQ(rows[0]["customer_id"], customerId);
    EXPECT_EQ(membershipRow()["points_balance"].get<std::int64_t>(), 10);
}

// The second request is answered with success like the first but posts nothing. Posted twice, the
// sale would leave four rows and a balance of 38 - 20 + 8 = 26.
TEST_F(LoyaltyLedger, ARepeatedIdempotencyKeyPostsOnce)
{
    earnRule(10);
    membership("active", 50);
    Json body = bodyFor(sale(110, 10, 20), {});
    body["idempotency_key"] = "till-1-0001";
    createOk(body);
    createOk(body);
    EXPECT_EQ(ledger().size(), 2u); // one redeem, one earn
    EXPECT_EQ(membershipRow()["points_balance"].get<std::int64_t>(), 38);
}

// The bill costs exactly the 30 points held, so both requests would pass a balance check made
// before either had posted. With no earn rule, nothing is added back that could blur the final 0.
TEST_F(LoyaltyLedger, TwoTerminalsSpendingTheSamePointsAtOnceOneIsRefused)
{
    membership("active", 30);
    // Built before the threads start; they share it by reference and just read it.
    const Json body = bodyFor(sale(30, 0, 30), {});
    std::atomic<int> statuses[2] = {0, 0};
    std::vector<QThread *> terminals;
    for (int i = 0; i < 2; ++i) {
        // The index is captured by value because the loop changes it while the threads run; the
        // statuses are captured by reference and outlive the threads, which are joined below. Each
        // thread has an HTTP client of its own.
        terminals.push_back(QThread::create([&, i] {
            TestHttp terminal(backend.url(), backend.anonKey());
            terminal.setToken(QString::fromStdString(shop.accessToken));
            statuses[i] = terminal.post("/functions/v1/create_bill_and_render", body).status;
        }));
        terminals.back()->start();
    }
    for (QThread *terminal : terminals) {
        // Waits in steps of 10 ms and handles this thread's events in between, so work that
        // depends on its event loop is not held up by the wait.
        while (!terminal->wait(10))
            QCoreApplication::processEvents();
        // QThread::create hands ownership to the caller, and a QThread may be deleted only once it
        // has finished.
        delete terminal;
    }
    const int first = statuses[0], second = statuses[1];
    // Either terminal may win, so the test counts the outcomes: one 200 and one 409, in any order.
    EXPECT_EQ((first == 200) + (second == 200), 1) << first << " " << second;
    EXPECT_EQ((first == 409) + (second == 409), 1) << first << " " << second;
    EXPECT_EQ(count("bills"), 1);
    EXPECT_EQ(membershipRow()["points_balance"].get<std::int64_t>(), 0);
}

TEST_F(LoyaltyLedger, RefusalsSayWhy)
{
    membership("active", 5);
    // With 5 points held, 6 is a well-formed request that conflicts with the balance, hence 409,
    // while 1.5 is malformed whatever the balance, hence 400.
    const struct
    {
        double points;
        int status;
        const char *code;
    } refusals[] = {{6, 409, "loyalty_points_exceed_balance"}, {1.5, 400, "loyalty_points_invalid"}};
    for (const auto &r : refusals) {
        SCOPED_TRACE(r.code);
        const HttpResult answer = call(bodyFor(sale(10, 0, r.points), {}));
        EXPECT_EQ(answer.status, r.status);
        // Searches the raw body, so the code may sit anywhere in the error's JSON.
        EXPECT_NE(answer.body.indexOf(r.code), -1) << answer.body.toStdString();
    }
    // One point is well within the balance of 5, so the refusal that follows can come from the
    // status alone.
    backend.sql("UPDATE loyalty_memberships SET status = 'blocked'");
    const HttpResult none = call(bodyFor(sale(10, 0, 1), {}));
    EXPECT_EQ(none.status, 409);
    EXPECT_NE(none.body.indexOf("loyalty_membership_required"), -1) << none.body.toStdString();
}

// Over REST a membership starts at 0 points and only its code and status change.
TEST_F(LoyaltyLedger, RestTouchesNoPoints)
{
    membership("active", 40);
    const QString row = QString::fromStdString("/rest/v1/loyalty_memberships?id=eq." + membershipId);
    const std::string otherCustomer = orvek::backend::schema::newUuid();
    // A real customer of the same store, so moving the membership to it is refused because of the
    // column and not because the customer is unknown.
    backend.sql("INSERT INTO customers (id, store_id, name, created_at) VALUES (?, ?, 'Bala', ?)",
                {otherCustomer, shop.storeId, orvek::backend::schema::nowTimestamp()});
    const std::vector<std::pair<const char *, Json>> changes = {{"points_balance", 1000},
                                                                {"lifetime_points", 1000},
                                                                {"last_activity_at", "2026-01-01T00:00:00Z"},
                                                                {"customer_id", otherCustomer}};
    // One column per request: sent together, one forbidden column would hide another that was let
    // through.
    for (const auto &[column, value] : changes) {
        SCOPED_TRACE(column);
        EXPECT_EQ(http->patch(row, {{column, value}}).status, 403);
    }
    EXPECT_EQ(http->patch(row, {{"status", "inactive"}, {"member_code", "M-9"}}).status, 204);
    EXPECT_EQ(membershipRow()["points_balance"].get<std::int64_t>(), 40);

    const Json fresh{{"customer_id", customerId}, {"member_code", "M-2"}};
    Json rich = fresh;
    // The two bodies differ in this column alone, so it accounts for the 403 against the 201.
    rich["points_balance"] = 500;
    EXPECT_EQ(http->post("/rest/v1/loyalty_memberships", rich).status, 403);
    const HttpResult added = http->post("/rest/v1/loyalty_memberships", fresh);
    EXPECT_EQ(added.status, 201) << added.body.toStdString();
    EXPECT_EQ(backend.sql("SELECT points_balance FROM loyalty_memberships WHERE member_code = 'M-2'")
                  .front()["points_balance"]
                  .get<std::int64_t>(),
              0);
}

// The points an amount earns, asked of "fn_loyalty_calc_points": amounts are
// read exactly and bounded, so no amount overflows the count.
TEST_F(LoyaltyLedger, PointsOfAnAmountAreBoundedAndExact)
{
    // One point per 100, so in the cases below 250 earns 2 with the remainder dropped.
    earnRule(100);
    struct Case
    {
        // Json, so an amount can be sent as a number or as text.
        Json amount;
        int status;
        Json points;
    };
    // A negative amount earns 0 rather than negative points. The largest accepted amount gives
    // 99999999999, more than 32 bits hold. 1e300 fits a double but is refused as out of bounds,
    // and the texts "0x10", "NaN" and "inf", which C's strtod would accept, are refused as well.
    const std::vector<Case> cases = {
        {250, 200, 2},
        {"100.00", 200, 1},
        {99.995, 200, 1}, // 100.00 to the cent
        {-5, 200, 0},
        {9999999999999.99, 200, 99999999999},
        {1e300, 400, nullptr},
        {"1e308", 400, nullptr},
        {"0x10", 400, nullptr},
        {"NaN", 400, nullptr},
        {"inf", 400, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.amount.dump());
        const HttpResult answer = http->post("/rest/v1/rpc/fn_loyalty_calc_points",
                                             Json{{"p_store_id", shop.storeId}, {"p_amount", c.amount}});
        EXPECT_EQ(answer.status, c.status) << answer.body.toStdString();
        // A refused amount has no points to compare; the null in its row is just a filler.
        if (c.status == 200)
            EXPECT_EQ(answer.json(), c.points);
    }
}

} // namespace
