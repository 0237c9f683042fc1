// Closing a cash sequence: who may, what is checked before anything is stored,
// what a close records, and that of two terminals closing at once one wins.
#include "cash_fixture.h"

#include <thread>

using namespace orvek::test;

namespace {

using Json = nlohmann::ordered_json;

// Closes cash sequences over HTTP and compares the answer with the rows left in cash_sequences and
// cash_sequence_closes. A test first calls summary(), which opens a sequence and gives its id,
// then seeds bills into it and posts a closeBody() with the cash declared. A sequence closes once:
// a second close gets 409, and the next sale opens the following sequence. The tests cover
// refusals, the recorded amounts, two closes at the same time and that next sequence.
class CashCloseV2 : public CashFixture
{
protected:
    // Posts as the shop's signed-in owner unless another client is passed.
    HttpResult close(const Json &body, TestHttp *as = nullptr)
    {
        return (as ? *as : *http).post("/rest/v1/rpc/rpc_cash_close_v2", body);
    }

    // The row must exist, because front() on an empty result is undefined.
    bool isOpen(const Json &sequenceId)
    {
        return backend.sql("SELECT closed_at FROM cash_sequences WHERE id = ?", {sequenceId}).front()["closed_at"].is_null();
    }
};

TEST_F(CashCloseV2, RefusesBadRequestsAndStoresNothing)
{
    const Json sequenceId = summary()["sequence_id"];
    // With 12.50 expected in cash, a close declaring 12.50 is a valid one; the cases below each
    // spoil one thing.
    seedBill(sequenceId, {cash(12.5)});
    auto cashier = memberWith({"pos.sale"});
    const auto other = backend.createStoreWithMember("Other Shop");
    // The other store needs its own setup so that its summary opens a real sequence. The refusal
    // then concerns a sequence that exists but belongs elsewhere.
    setUpStore(other.storeId);
    auto otherHttp = backend.clientFor(other);
    const Json otherSequence = summary(nullptr, otherHttp.get())["sequence_id"];

    // Replaces the whole declared list, so the entry under test is the only one and the 0 passed
    // to closeBody() has no effect.
    const auto withDeclared = [&](Json entry) {
        Json body = closeBody(sequenceId, 0);
        body["p_declared_methods"] = Json::array({entry});
        return body;
    };
    // Keeps the valid declaration of 12.50, which leaves the count entry as the only reason to
    // refuse.
    const auto withCount = [&](Json entry) {
        Json body = closeBody(sequenceId, 12.5);
        body["p_counts"] = Json::array({entry});
        return body;
    };
    struct Case
    {
        const char *name;
        Json body;
        // Not owned: null stands for the owner's client, and the cashier's client outlives the
        // table.
        TestHttp *as;
        int status;
    };
    const Case cases[] = {
        {"a cashier's role lacks the close", closeBody(sequenceId, 12.5), cashier.get(), 403},
        {"another store's sequence", closeBody(otherSequence, 0), nullptr, 400},
        {"no sequence", closeBody(nullptr, 0), nullptr, 400},
        {"a negative amount", withDeclared({{"method_id", kCashMethod}, {"declared_amount", -0.01}}), nullptr, 400},
        {"an amount as text", withDeclared({{"method_id", kCashMethod}, {"declared_amount", "12.50"}}), nullptr, 400},
        {"an amount beyond reason", withDeclared({{"method_id", kCashMethod}, {"declared_amount", 1e300}}), nullptr, 400},
        {"a method not the store's", withDeclared({{"method_id", kWalletMethod}, {"declared_amount", 1.0}}), nullptr, 400},
        {"a method without id", withDeclared({{"code", "cash"}, {"declared_amount", 1.0}}), nullptr, 400},
        {"a fractional quantity", withCount({{"denom_value", 10}, {"qty", 1.5}}), nullptr, 400},
        {"a negative quantity", withCount({{"denom_value", 10}, {"qty", -1}}), nullptr, 400},
        {"a denomination of 0", withCount({{"denom_value", 0}, {"qty", 1}}), nullptr, 400},
        {"declarations that are no list", [&] { Json b = closeBody(sequenceId, 0); b["p_declared_methods"] = "cash"; return b; }(),
         nullptr, 400},
    };
    // All cases run in one database, so a case wrongly accepted would close the sequence and also
    // show in the checks after the loop.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResult answer = close(c.body, c.as);
        EXPECT_EQ(answer.status, c.status) << answer.body.toStdString();
        // A missing permission must read as that and not as a lost sign-in: neither "401" nor
        // "unauthorized" may appear, in upper or lower case.
        if (c.status == 403) {
            EXPECT_EQ(answer.json()["code"], "42501");
            EXPECT_EQ(answer.body.toLower().indexOf("401"), -1);
            EXPECT_EQ(answer.body.toLower().indexOf("unauthorized"), -1);
        }
    }
    EXPECT_TRUE(isOpen(sequenceId));
    EXPECT_TRUE(isOpen(otherSequence));
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM cash_sequence_closes"), 0);

    // The same sequence still closes after all the refusals, which shows that they left it usable.
    ASSERT_EQ(close(closeBody(sequenceId, 12.5)).status, 200);
    const HttpResult again = close(closeBody(sequenceId, 12.5));
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.json()["message"], "cash_sequence_already_closed");
}

TEST_F(CashCloseV2, RecordsExpectedDeclaredAndOverShort)
{
    const Json sequenceId = summary()["sequence_id"];
    backend.sql("UPDATE cash_sequences SET start_amount_cash = 100.0 WHERE id = ?", {sequenceId});
    // Three payments of 0.10 are chosen because 0.1 + 0.1 + 0.1 is not exactly 0.3 in doubles. The
    // exact comparisons below fail if amounts are summed without rounding to cents.
    for (int i = 0; i < 3; ++i)
        seedBill(sequenceId, {cash(0.10)});
    seedBill(sequenceId, {card(45.55)});
    seedBill(sequenceId, {{kUpiMethod, "upi", "UPI", 7.0}});

    Json body = closeBody(sequenceId, 100.20); // 0.10 short of 100.30
    // The notes counted make 2 x 50 = 100, not the 100.20 declared; the close accepts this and
    // records both.
    body["p_counts"] = Json::array({{{"denom_value", 50}, {"qty", 2}}});
    const HttpResult answer = close(body);
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    // 100.20 less 100.30; plain double subtraction would not give exactly -0.1.
    EXPECT_EQ(answer.json()["over_short"], -0.1);

    const Json row = backend.sql("SELECT * FROM cash_sequences WHERE id = ?", {sequenceId}).front();
    // The starting 100.00 is part of the expected cash: 100.00 + 3 x 0.10 = 100.30.
    EXPECT_EQ(row["expected_cash"], 100.3);
    EXPECT_EQ(row["expected_card"], 45.55);
    EXPECT_EQ(row["expected_other"], 7.0);
    EXPECT_EQ(row["declared_cash"], 100.2);
    // The card was not declared. It is stored as 0.0, yet its 45.55 does not enter over_short,
    // which stays at the cash difference.
    EXPECT_EQ(row["declared_card"], 0.0);
    EXPECT_EQ(row["over_short"], -0.1);
    EXPECT_EQ(row["closed_by"], shop.memberId);
    const Json record = backend.sql("SELECT counts FROM cash_sequence_closes WHERE sequence_id = ?", {sequenceId}).front();
    EXPECT_EQ(Json::parse(record["counts"].get<std::string>())[0]["qty"], 2);
}

TEST_F(CashCloseV2, OfTwoTerminalsClosingAtOnceOneWins)
{
    const Json sequenceId = summary()["sequence_id"];
    seedBill(sequenceId, {cash(5.0)});
    // Sized before the threads start, so each writes its own element and no lock is needed.
    std::vector<int> statuses(2);
    std::vector<std::thread> terminals;
    for (int i = 0; i < 2; ++i) {
        // The index is captured by value, since the loop changes it while the thread may still be
        // running.
        terminals.emplace_back([&, i] {
            // Each thread has its own client with the same member's token, like two terminals
            // signed in by one person.
            TestHttp terminal(backend.url(), backend.anonKey());
            terminal.setToken(QString::fromStdString(shop.accessToken));
            statuses[i] = terminal.post("/rest/v1/rpc/rpc_cash_close_v2", closeBody(sequenceId, 5.0)).status;
        });
    }
    // Both threads must end before the statuses are read, and a joinable std::thread destroyed
    // unjoined ends the program.
    for (auto &terminal : terminals)
        terminal.join();
    // Either terminal may win, so the statuses are sorted before they are compared.
    std::sort(statuses.begin(), statuses.end());
    EXPECT_EQ(statuses, (std::vector<int>{200, 409}));
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM cash_sequence_closes"), 1);
}

TEST_F(CashCloseV2, TheNextBillOpensTheNextSequence)
{
    const Json first = summary();
    ASSERT_EQ(close(closeBody(first["sequence_id"], 0)).status, 200);

    // Sent through the real sale call instead of seedBill(), because here the server itself must
    // find no open sequence and start one. One tea at 4.00, without tax or discount, is paid in
    // cash.
    const Json sale{{"store_id", shop.storeId}, {"print_mode", Json::array()}, {"printer_kind", "bill"},
                    {"printer_version", 2}, {"printer_overrides", nullptr},
                    {"bill", {{"grand_total", 4.0}, {"total_tax", 0.0}, {"bill_discount", 0.0}, {"total_discount", 0.0},
                              {"subtotal", 4.0}, {"notes", ""}}},
                    {"items", Json::array({{{"product_id", "p1"}, {"quantity", 1}, {"unit_price", 4.0}, {"tax", 0.0},
                                            {"discount", 0.0}, {"product_name", "Tea"}, {"cost", 1.0},
                                            {"metadata", Json::object()}}})},
                    {"payments", {{"total_paid_amount", 4.0},
                                  {"lines", Json::array({{{"line_no", 1}, {"method_id", kCashMethod}, {"method_code", "cash"},
                                                          {"method_name", "Cash"}, {"paid_amount", 4.0},
                                                          {"details", Json::object()}}})}}}};
    const HttpResult bill = http->post("/functions/v1/create_bill_and_render", sale);
    ASSERT_EQ(bill.status, 200) << bill.body.toStdString();
    EXPECT_EQ(bill.json()["result"]["sequence_no"], first["sequence_no"].get<int>() + 1);

    // The summary must find the sequence the bill opened, not open a third: the number is still
    // one above the first, and the 4.00 is in it.
    const Json next = summary();
    EXPECT_EQ(next["sequence_no"], first["sequence_no"].get<int>() + 1);
    EXPECT_EQ(methodRow(next, kCashMethod)["expected"], 4.0);
    EXPECT_EQ(next["drawer_name"], "Main Drawer");
}

} // namespace
