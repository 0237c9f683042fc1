// Purging transactions: which bills each way of choosing deletes, with their
// lines and payments; the open sequence's bills and other stores' stay. A purge
// of a few bills takes their rows out, one of most of them keeps the rest in
// tables made afresh: both leave the same rows, with the same rowids, and the
// tables' definitions, keys, triggers and running totals as they were.
#include "cash_fixture.h"

#include <QDateTime>
#include <QTimeZone>

#include <map>
#include <set>
#include <vector>

using namespace orvek::test;

namespace {

using Json = nlohmann::ordered_json;

// SetUp seeds five bills in a sequence it closes, one in the sequence left open and one in another
// store. The tests purge through the endpoint and compare what is left by the bills' names. Some
// call SetUp again to start each case from fresh bills.
class PurgeTransactions : public CashFixture
{
protected:
    void SetUp() override
    {
        // The base must run first: shop, backend and http are used from the next line on.
        CashFixture::SetUp();
        // India is 5:30 ahead of UTC all year, so a local midnight falls at 18:30 UTC of the day
        // before. Bounds sent without a zone are read on this clock.
        backend.sql("UPDATE store_settings SET time_zone = 'Asia/Kolkata' WHERE store_id = ?", {shop.storeId});
        const Json closedSequence = summary()["sequence_id"];
        bills["january"] = seedBill(closedSequence, {cash(1.0)}, "sale", "2026-01-10T10:00:00.000+00:00");
        bills["28 Feb late"] = seedBill(closedSequence, {cash(2.0)}, "sale", "2026-02-28T18:00:00.000+00:00"); // 23:30 IST
        bills["1 Mar early"] = seedBill(closedSequence, {card(3.0)}, "sale", "2026-02-28T19:00:00.000+00:00"); // 00:30 IST
        bills["mid March"] = seedBill(closedSequence, {cash(4.0)}, "sale", "2026-03-15T10:00:00.000+00:00");
        // Taken from the current time, so that it is inside any number of months kept, whatever
        // day the test runs.
        bills["yesterday"] = seedBill(closedSequence, {cash(5.0)}, "sale",
                                      QDateTime::currentDateTimeUtc().addDays(-1).toString("yyyy-MM-ddTHH:mm:ss.zzz+00:00").toStdString());
        // Closing the sequence by hand makes the next summary() open another, and turns the five
        // bills above into ones a purge may take.
        backend.sql("UPDATE cash_sequences SET closed_at = '2026-11-01T00:00:00.000+00:00' WHERE id = ?", {closedSequence});
        const Json openSequence = summary()["sequence_id"];
        // Its date is older than those of the five closed bills, so where a purge's dates cover
        // it, the open sequence is what keeps it.
        bills["old, open sequence"] = seedBill(openSequence, {cash(6.0)}, "sale", "2026-01-05T10:00:00.000+00:00");

        other = backend.createStoreWithMember("Other Shop");
        // The oldest bill of all, and in no sequence: a purge that forgot to filter by store would
        // take it.
        otherBill = seedBill(nullptr, {cash(7.0)}, "sale", "2026-01-01T10:00:00.000+00:00", other.storeId);
    }

    // Sends the request as the given member, or as the fixture's own client when none is given.
    HttpResult purge(const Json &params, TestHttp *as = nullptr)
    {
        return (as ? *as : *http).post("/rest/v1/rpc/rpc_purge_transactions", params);
    }

    // Answers with names rather than ids, so expectations can be written by hand and stay valid
    // when SetUp seeds the bills again under new ids.
    std::set<std::string> remaining()
    {
        std::set<std::string> names;
        for (const auto &[name, id] : bills)
            if (count("SELECT COUNT(*) AS n FROM bills WHERE id = ?", {id}) == 1)
                names.insert(name);
        return names;
    }

    // Maps a bill's name to its id. SetUp overwrites its own six names; names a test adds stay
    // until that test sets them again.
    std::map<std::string, std::string> bills;
    TestBackend::Member other;
    std::string otherBill;
};

TEST_F(PurgeTransactions, EachWayDeletesItsBills)
{
    const std::set<std::string> all{"january", "28 Feb late", "1 Mar early", "mid March", "yesterday", "old, open sequence"};
    struct Case
    {
        const char *name;
        Json params;
        std::set<std::string> left;
        // How many bills of the open sequence the dates would have taken. The one from 5 January
        // counts before 1 March, but not in February or from 1 March on.
        std::int64_t keptOpen;
    };
    // The two bills at the turn of March share the UTC day of 28 February. The bound is 18:30 UTC,
    // so the one at 18:00 goes and the one at 19:00 stays; comparing UTC dates alone could not
    // part them.
    const Case cases[] = {
        {"before 1 March, sent with the device's offset", {{"p_dry_run", false}, {"p_to", "2026-03-01T00:00:00.000+05:30"}},
         {"1 Mar early", "mid March", "yesterday", "old, open sequence"}, 1},
        {"from 1 March on, sent without a zone: the store's clock", {{"p_dry_run", false}, {"p_from", "2026-03-01T00:00:00.000"}},
         {"january", "28 Feb late", "old, open sequence"}, 0},
        {"February, from inclusive and to exclusive",
         {{"p_dry_run", false}, {"p_from", "2026-02-01T00:00:00.000+05:30"}, {"p_to", "2026-03-01T00:00:00.000+05:30"}},
         {"january", "1 Mar early", "mid March", "yesterday", "old, open sequence"}, 0},
        {"keep the last 6 months", {{"p_dry_run", false}, {"p_keep_months", 6}}, {"yesterday", "old, open sequence"}, 1},
        {"everything", {{"p_dry_run", false}}, {"old, open sequence"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp(); // each way on a store of its own
        const HttpResult answer = purge(c.params);
        ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
        EXPECT_EQ(remaining(), c.left);
        // Each bill in the store has one payment and one line, so one number serves all three
        // counts. For everything it is 6 - 1 = 5.
        const std::int64_t deleted = static_cast<std::int64_t>(all.size() - c.left.size());
        EXPECT_EQ(answer.json()["bills"], deleted);
        EXPECT_EQ(answer.json()["payments"], deleted);
        EXPECT_EQ(answer.json()["bill_line_items"], deleted);
        EXPECT_EQ(answer.json()["kept_open_sequence"], c.keptOpen);
        // No payment may be left pointing at a bill that is gone.
        EXPECT_EQ(count("SELECT COUNT(*) AS n FROM payments WHERE bill_id NOT IN (SELECT id FROM bills)"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) AS n FROM bills WHERE id = ?", {otherBill}), 1);
    }
}

// A bill on the lower bound goes, one on the upper bound stays, whichever way
// the bound is written; the report totals of the days at both ends are counted
// again. The bounds fall inside UTC days (the store keeps India's clock), so a
// bill purged and a bill kept share each end's day.
TEST_F(PurgeTransactions, BillsOnTheBoundsGoFromTheLowerAndStayAtTheUpper)
{
    const std::string from = "2026-01-31T18:30:00.000+00:00"; // 1 February, 00:00 in India
    const std::string to = "2026-02-28T18:30:00.000+00:00";   // 1 March, 00:00 in India
    struct Case
    {
        const char *name;
        Json params;
    };
    // Four ways to write the same two instants. Those without a zone are read on the store's
    // clock, and a date alone means its midnight.
    const Case cases[] = {
        {"the store's clock", {{"p_from", "2026-02-01T00:00:00.000"}, {"p_to", "2026-03-01T00:00:00.000"}}},
        {"dates alone", {{"p_from", "2026-02-01"}, {"p_to", "2026-03-01"}}},
        {"with the device's offset", {{"p_from", "2026-02-01T00:00:00.000+05:30"}, {"p_to", "2026-03-01T00:00:00.000+05:30"}}},
        {"in UTC", {{"p_from", "2026-01-31T18:30:00.000Z"}, {"p_to", "2026-02-28T18:30:00.000Z"}}},
    };
    // Bills per UTC day, as a query of (day, n) gives them.
    const auto byDay = [&](const std::string &sql) {
        std::map<std::string, std::int64_t> days;
        for (const auto &row : backend.sql(sql, {shop.storeId}))
            days[row["day"].get<std::string>()] = row["n"].get<std::int64_t>();
        return days;
    };
    // HAVING drops the days whose tally has come down to zero, as the count over the bills has no
    // row for such a day.
    const std::string tallied = "SELECT day, SUM(bills) AS n FROM report_bill_tallies WHERE store_id = ? "
                                "GROUP BY day HAVING SUM(bills) <> 0";
    // The first ten characters of created_at are the UTC day, not the store's. After the purge, 31
    // January keeps one bill of two and 28 February two of four.
    const std::string counted = "SELECT substr(created_at, 1, 10) AS day, COUNT(*) AS n FROM bills WHERE store_id = ? "
                                "GROUP BY day";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const Json sequence = summary()["sequence_id"];
        // The sequence SetUp left open is used and then closed, so its bill of 5 January loses
        // that protection; it stays because it lies before the lower bound.
        backend.sql("UPDATE cash_sequences SET closed_at = '2026-11-02T00:00:00.000+00:00' WHERE id = ?", {sequence});
        // One millisecond outside the lower bound, and its counterpart below is one inside the
        // upper, so a bound off by the smallest stored step would change the count.
        bills["just before from"] = seedBill(sequence, {cash(1.0)}, "sale", "2026-01-31T18:29:59.999+00:00");
        bills["on from"] = seedBill(sequence, {cash(1.0)}, "sale", from);
        bills["just before to"] = seedBill(sequence, {cash(1.0)}, "sale", "2026-02-28T18:29:59.999+00:00");
        bills["on to"] = seedBill(sequence, {cash(1.0)}, "sale", to);
        summary(); // the bills above count in a closed sequence; a new one opens

        Json dry = c.params;
        // The dry run comes first on the same bills: it has to find the same three as the real
        // purge, and leave them there for it.
        dry["p_dry_run"] = true;
        const HttpResult counting = purge(dry);
        ASSERT_EQ(counting.status, 200) << counting.body.toStdString();
        EXPECT_EQ(counting.json()["bills"], 3) << "on from, just before to, 28 Feb late";

        Json real = c.params;
        real["p_dry_run"] = false;
        const HttpResult answer = purge(real);
        ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
        EXPECT_EQ(answer.json()["bills"], 3);
        const std::set<std::string> left = remaining();
        EXPECT_TRUE(left.count("just before from"));
        EXPECT_FALSE(left.count("on from"));
        EXPECT_FALSE(left.count("just before to"));
        EXPECT_TRUE(left.count("on to"));
        // Compares the days as well as the sums, so a tally that moved a bill to a neighbouring
        // day would fail too.
        EXPECT_EQ(byDay(tallied), byDay(counted));
    }
}

TEST_F(PurgeTransactions, DryRunCountsAndNothingLeftAnswersNull)
{
    const HttpResult dry = purge({{"p_dry_run", true}});
    ASSERT_EQ(dry.status, 200);
    // The five bills of the closed sequence. The sixth is in the open one, and the other store's
    // is not counted.
    EXPECT_EQ(dry.json()["bills"], 5);
    EXPECT_EQ(dry.json()["dry_run"], true);
    EXPECT_EQ(remaining().size(), 6u);

    EXPECT_EQ(purge({{"p_dry_run", false}}).json()["bills"], 5);
    // Just the open sequence's bill is left by now, so there is nothing to delete: a real purge
    // then answers 200 with null in place of the counts.
    const HttpResult again = purge({{"p_dry_run", false}});
    EXPECT_EQ(again.status, 200);
    EXPECT_TRUE(again.json().is_null()) << again.body.toStdString();

    // A dry run answers even when nothing would go, with what the open sequence keeps.
    const HttpResult nothing = purge({{"p_dry_run", true}});
    ASSERT_EQ(nothing.status, 200);
    EXPECT_EQ(nothing.json()["bills"], 0) << nothing.body.toStdString();
    EXPECT_EQ(nothing.json()["kept_open_sequence"], 1);
}

// The answer names the bounds the bills were chosen by, as stored: the screen says
// which dates go, the cut-off of the months kept included.
TEST_F(PurgeTransactions, AnswersTheBoundsItChoseBy)
{
    // The cut-off is worked out on India's calendar: today's date there, six months back, at local
    // midnight, then written in UTC. For 15 August 2026 that is 15 February 00:00 in India, or
    // 2026-02-14T18:30:00.000+00:00. The zone must be changed before the date is taken, since from
    // 18:30 UTC India is already on the next day.
    const std::string sixMonthsAgo =
        QDateTime(QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone("Asia/Kolkata")).date().addMonths(-6), QTime(0, 0),
                  QTimeZone("Asia/Kolkata"))
            .toUTC()
            .toString("yyyy-MM-ddTHH:mm:ss.zzz+00:00")
            .toStdString();
    struct Case
    {
        const char *name;
        Json params;
        // A null stands for a side without a bound. Months kept set just the upper one, as
        // everything older goes.
        Json from, to;
    };
    const Case cases[] = {
        {"the months kept", {{"p_keep_months", 6}}, nullptr, sixMonthsAgo},
        {"a range on the store's clock", {{"p_from", "2026-02-01"}, {"p_to", "2026-03-01T00:00:00.000"}},
         "2026-01-31T18:30:00.000+00:00", "2026-02-28T18:30:00.000+00:00"},
        {"everything", Json::object(), nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Json params = c.params;
        // Dry runs delete nothing, so the cases can share the bills of a single SetUp.
        params["p_dry_run"] = true;
        const HttpResult answer = purge(params);
        ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
        EXPECT_EQ(answer.json()["from"], c.from);
        EXPECT_EQ(answer.json()["to"], c.to);
    }
}

TEST_F(PurgeTransactions, RefusesCashiersAndBadRequests)
{
    // The right to close the cash does not include the right to purge.
    auto cashier = memberWith({"pos.sale", "cash.close.perform"});
    const HttpResult refused = purge({{"p_dry_run", false}}, cashier.get());
    EXPECT_EQ(refused.status, 403);
    // 42501 is PostgreSQL's code for insufficient privilege.
    EXPECT_EQ(refused.json()["code"], "42501");

    // In turn: months of 0 and of 121, months mixed with a date, an empty range, a reversed one,
    // text that is no date, and 30 February, which must be refused rather than rolled over into
    // March.
    const Json bad[] = {
        {{"p_dry_run", false}, {"p_keep_months", 0}},
        {{"p_dry_run", false}, {"p_keep_months", 121}},
        {{"p_dry_run", false}, {"p_keep_months", 6}, {"p_to", "2026-03-01"}},
        {{"p_dry_run", false}, {"p_from", "2026-03-01T00:00:00.000"}, {"p_to", "2026-03-01T00:00:00.000"}},
        {{"p_dry_run", false}, {"p_from", "2026-04-01"}, {"p_to", "2026-03-01"}},
        {{"p_dry_run", false}, {"p_to", "the first of March"}},
        {{"p_dry_run", false}, {"p_from", "2026-02-30T00:00:00"}},
    };
    for (const Json &params : bad) {
        SCOPED_TRACE(params.dump());
        EXPECT_EQ(purge(params).status, 400);
    }
    // Checked after all the refusals: had one of them purged before answering, a bill would be
    // missing here.
    EXPECT_EQ(remaining().size(), 6u);
}

// Runs without the fixture because each case needs a database of its own: rowids, table
// definitions and root pages are compared before and after. The lambdas below take the place of
// the fixture's helpers.
TEST(PurgeOfAFewOrMostBills, LeavesTheSameRowsAndTablesThatWorkAsBefore)
{
    struct Case
    {
        const char *name;
        int purged, kept, otherStores;
        bool tablesMadeAfresh;
    };
    // The share is of all bills in the tables, other stores' included: 2 of 8 are deleted in
    // place, 5 of 8 and 4 of 4 lead to tables made afresh. The last case also covers a rebuild
    // with no bill to keep.
    const Case cases[] = {
        {"a few of the bills", 2, 5, 1, false},
        {"most of them", 5, 2, 1, true},
        {"all of them", 4, 0, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestBackend backend;
        const auto shop = backend.createStoreWithMember("Corner Shop");
        setUpStoreForCash(backend, shop.storeId);
        const auto http = backend.clientFor(shop);
        // A null id asks for the current sequence. After the first one is closed below, the same
        // call gives the new open one.
        const auto sequence = [&] {
            return http->post("/rest/v1/rpc/rpc_cash_sequence_summary", Json{{"p_sequence_id", nullptr}})
                .json()["sequence_id"];
        };
        const auto count = [&](const std::string &sql, const std::vector<Json> &args = {}) {
            return backend.sql(sql, args).front()["n"].get<std::int64_t>();
        };
        // Gives a bill its stored answer, so that the purge has a row of bill_requests to take
        // along with it.
        const auto answerFor = [&](const Json &billId, const std::string &storeId) {
            backend.sql("INSERT INTO bill_requests (store_id, idempotency_key, bill_id, answer) VALUES (?, ?, ?, '{}')",
                        {storeId, orvek::backend::schema::newUuid(), billId});
        };

        const Json closed = sequence();
        // Two payments per bill, against one line and one request, so the answer's counts of
        // payments and bills cannot be mistaken for each other.
        for (int i = 0; i < c.purged; ++i)
            answerFor(seedCashBill(backend, shop.storeId, closed, {cashPaid(1.0 + i), cardPaid(0.5)}), shop.storeId);
        backend.sql("UPDATE cash_sequences SET closed_at = '2026-11-01T00:00:00.000+00:00' WHERE id = ?", {closed});
        const Json open = sequence();
        for (int i = 0; i < c.kept; ++i)
            answerFor(seedCashBill(backend, shop.storeId, open, {cashPaid(2.0 + i)}), shop.storeId);
        // Belongs to no bill, so it has to survive each purge, even the one that takes all the
        // bills.
        answerFor(nullptr, shop.storeId); // an answer that made no bill
        const auto other = backend.createStoreWithMember("Other Shop");
        for (int i = 0; i < c.otherStores; ++i)
            answerFor(seedCashBill(backend, other.storeId, nullptr, {cashPaid(7.0)}), other.storeId);

        const std::string ofPurged = "(SELECT id FROM bills WHERE sequence_id = '" + closed.get<std::string>() + "')";
        // What each table must keep. For the requests NULL is named on its own, since NULL NOT IN
        // a non-empty list is not true in SQL and the answer without a bill would drop out.
        const std::vector<std::pair<std::string, std::string>> left{
            {"bills", "id NOT IN " + ofPurged},
            {"bill_line_items", "bill_id NOT IN " + ofPurged},
            {"payments", "bill_id NOT IN " + ofPurged},
            {"bill_requests", "bill_id IS NULL OR bill_id NOT IN " + ofPurged},
        };
        // With false it reads the rows that should survive, with true whatever is there. After the
        // purge the filter would be of no use, as the purged bills can no longer be looked up.
        const auto rowsLeft = [&](bool all) {
            std::vector<std::vector<Json>> out;
            // The rowid is selected and sorted by as well, so rows copied to a new table under
            // other rowids would not match.
            for (const auto &[table, where] : left)
                out.push_back(backend.sql("SELECT rowid AS row, * FROM " + table + (all ? "" : " WHERE " + where)
                                          + " ORDER BY rowid"));
            return out;
        };
        // Must be read before the purge, while the bills that name the rows to leave out still
        // exist.
        const auto expected = rowsLeft(false);
        // Covers tables, indexes and triggers with their SQL text. The root page is left out,
        // because a table made afresh may get another one.
        const auto definitions = [&] {
            return backend.sql("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name");
        };
        const auto schema = definitions();
        // Deleting rows leaves a table's root page where it was, while a table made afresh beside
        // the old one gets its own. A changed number therefore tells which way the purge took.
        const auto billsRoot = [&] { return backend.sql("SELECT rootpage FROM sqlite_master WHERE name = 'bills'"); };
        const auto rootBefore = billsRoot();

        const HttpResult answer = http->post("/rest/v1/rpc/rpc_purge_transactions", {{"p_dry_run", false}});
        ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
        EXPECT_EQ(answer.json()["bills"], c.purged);
        EXPECT_EQ(answer.json()["bill_line_items"], c.purged);
        EXPECT_EQ(answer.json()["payments"], 2 * c.purged);
        EXPECT_EQ(answer.json()["requests"], c.purged);
        EXPECT_EQ(answer.json()["kept_open_sequence"], c.kept);
        EXPECT_EQ(rowsLeft(true), expected);
        EXPECT_EQ(definitions(), schema);
        EXPECT_EQ(billsRoot() != rootBefore, c.tablesMadeAfresh) << "the case takes the way it is meant to";

        // The running totals were counted afresh, and their triggers count again.
        EXPECT_EQ(count("SELECT COALESCE(SUM(net_count), 0) AS n FROM cash_sequence_tallies WHERE sequence_id = ?",
                        {closed}),
                  0);
        // One more bill after the purge shows that the triggers are at work: the tallies below
        // must reach c.kept + 1, which is 6, 3 and 1 in the three cases.
        seedCashBill(backend, shop.storeId, open, {cashPaid(3.0)});
        EXPECT_EQ(count("SELECT COALESCE(SUM(net_count), 0) AS n FROM cash_sequence_tallies WHERE sequence_id = ?",
                        {open}),
                  c.kept + 1);
        EXPECT_EQ(count("SELECT COALESCE(SUM(bills), 0) AS n FROM report_bill_tallies WHERE store_id = ?",
                        {shop.storeId}),
                  c.kept + 1);
        // A bill's lines and payments still go with it.
        backend.sql("DELETE FROM bills WHERE store_id = ?", {shop.storeId});
        // Bills alone were deleted above, so the payments and lines have to go by the cascade.
        // Keys lost or left pointing at another table by the rebuild would leave rows here.
        EXPECT_EQ(count("SELECT COUNT(*) AS n FROM payments WHERE store_id = ?", {shop.storeId}), 0);
        EXPECT_EQ(count("SELECT COUNT(*) AS n FROM bill_line_items WHERE store_id = ?", {shop.storeId}), 0);
    }
}

} // namespace
