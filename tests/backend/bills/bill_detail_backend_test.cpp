// What the bill detail screen asks of the backend: the receipt of a stored bill
// printed again ("render_bill_by_id"), its hard delete ("rpc_delete_bill_hard"),
// the money cap of refunds and the all-or-nothing edit.
#include "bill_fixture.h"

#include "support/signin_seed.h"

using namespace orvek::test;

namespace {

// Well-formed as an id but never stored, so a 404 for it speaks of a missing bill and not of a
// malformed id.
const char *kUnknownBill = "9f9f9f9f-0000-4000-8000-000000000000";

// Adds the reprint and delete calls to the shared bill helpers, with a dump of one bill's rows for
// comparing its state before and after a request.
class BillDetailBackend : public BillFixture
{
protected:
    Json teaAndRice()
    {
        // The lines make 3 x 10.00 = 30.00 and 0.75 x 80.00 = 60.00, so callers pass a subtotal of
        // 90.0 and a tax of 1.5. Changing a line here means changing those figures in each test
        // that uses it.
        return Json::array({item(kTea, "Masala Tea", 3, 10.0, 1.5), item(kRice, "Basmati Rice", 0.75, 80.0)});
    }

    HttpResult render(const std::string &billId)
    {
        // Sent through the fixture's own client, so the caller is the shop's member; a test for
        // another store has to post by itself.
        return http->post("/functions/v1/render_bill_by_id", Json{{"bill_id", billId}});
    }

    HttpResult removeAs(TestHttp &client, const std::string &billId)
    {
        // The client is a parameter because the refusals depend on who asks. The force flag is set
        // on each call, so the refusals tested here hold even with it.
        return client.post("/rest/v1/rpc/rpc_delete_bill_hard", Json{{"p_bill_id", billId}, {"p_force", true}});
    }

    std::string storedRows(const std::string &billId)
    {
        // The fixed order of tables and the sort by rowid make two dumps equal exactly when the
        // rows are. A bill with no rows in these four tables gives an empty string, which the
        // delete test relies on.
        std::string out;
        for (const char *table : {"bill_line_items", "payments", "bill_requests"})
            for (const auto &row : backend.sql(std::string("SELECT * FROM ") + table + " WHERE bill_id = ? ORDER BY rowid",
                                               {billId}))
                out += row.dump() + "\n";
        // The bill's own row is matched by id and not by bill_id, so it needs a query apart from
        // the loop.
        for (const auto &row : backend.sql("SELECT * FROM bills WHERE id = ?", {billId}))
            out += row.dump() + "\n";
        return out;
    }
};

TEST_F(BillDetailBackend, ReprintGivesTheBytesAndPreviewOfCreation)
{
    // The total is 90.00 - 5.00 + 1.50 = 86.50, paid with 100.00 in cash, so the change is 13.50.
    // The discount, customer and note give the reprint more to reproduce than bare lines.
    Json sale = saleBody(teaAndRice(), 90.0, 1.5, Json::array({cash(86.5, 100.0)}), 5.0);
    sale["bill"]["customer_name"] = "Ann";
    sale["bill"]["notes"] = "no ice";
    const Json created = createOk(sale);
    const std::string saleId = created["result"]["bill_id"];

    const HttpResult again = render(saleId);
    ASSERT_EQ(again.status, 200) << again.body.toStdString();
    const Json answer = again.json();
    EXPECT_EQ(answer["ok"], true);
    EXPECT_EQ(answer["bill_id"], saleId);
    EXPECT_TRUE(answer["width_chars"].is_number_integer());
    EXPECT_EQ(answer["preview"], created["preview"]);
    // The same print data goes by different names: base64 in the reprint, print_escpos_b64 in the
    // answer to creation.
    EXPECT_EQ(answer["base64"], created["print_escpos_b64"]);

    // A refund prints its original's number, and still prints once the original is gone.
    const Json refund = createOk(refundBody(saleId, Json::array({item(kTea, "Masala Tea", 1, 10.0, 0.5)}), 10.0, 0.5));
    const std::string refundId = refund["result"]["bill_id"];
    EXPECT_EQ(render(refundId).json()["preview"], refund["preview"]);
    // The original is removed by SQL because the delete call refuses a sale that still has a
    // refund.
    backend.sql("DELETE FROM bills WHERE id = ?", {saleId});
    const HttpResult orphan = render(refundId);
    ASSERT_EQ(orphan.status, 200) << orphan.body.toStdString();
    // With the original gone its number can no longer be looked up, so the refund must print
    // without it.
    EXPECT_EQ(orphan.json()["preview"].get<std::string>().find("INV-000001"), std::string::npos);
}

TEST_F(BillDetailBackend, ReprintOfAnUnknownOrAnotherStoresBillIsNotFound)
{
    const std::string saleId = createOk(saleBody(teaAndRice(), 90.0, 1.5))["result"]["bill_id"];
    EXPECT_EQ(render(kUnknownBill).status, 404);
    EXPECT_EQ(render(kUnknownBill).json()["message"], "bill_not_found");
    // A body with no bill id is answered like an unknown bill.
    EXPECT_EQ(http->post("/functions/v1/render_bill_by_id", Json::object()).status, 404);

    const auto other = backend.createStoreWithMember("Other Shop");
    // Another store's member gets the same status and message as for an unknown id, so the answer
    // does not reveal that the bill exists.
    const HttpResult foreign = backend.clientFor(other)->post("/functions/v1/render_bill_by_id", Json{{"bill_id", saleId}});
    EXPECT_EQ(foreign.status, 404);
    EXPECT_EQ(foreign.json()["message"], "bill_not_found");
}

TEST_F(BillDetailBackend, DeleteRefusesAndKeepsEverything)
{
    const std::string saleId = createOk(saleBody(teaAndRice(), 90.0, 1.5))["result"]["bill_id"];
    // This role holds the right to sell and nothing else, so the refusal comes from the missing
    // right to delete.
    const auto cashier = backend.addMember(shop, makeRole(backend, shop.storeId, {"pos.sale"}));
    const auto other = backend.createStoreWithMember("Other Shop");
    struct Case
    {
        const char *name;
        // Empty when the case needs no preparation.
        std::function<void()> before;
        const TestBackend::Member *caller;
        int status;
        const char *code; // the message; for the rights refusal only the SQL state
    };
    // The cases run in order on one bill and build on each other: the third leaves a refund
    // behind, and the fourth must delete it first, or the refund would still stand as a reason to
    // refuse.
    const std::vector<Case> cases = {
        {"cashier without the right", {}, &cashier, 403, "42501"},
        {"another store's member", {}, &other, 404, "bill_not_found"},
        {"sale with a live refund",
         [&] { createOk(refundBody(saleId, Json::array({item(kTea, "Masala Tea", 1, 10.0, 0.5)}), 10.0, 0.5)); }, &shop,
         409, "bill_has_refunds"},
        {"closed cash sequence",
         [&] {
             backend.sql("DELETE FROM bills WHERE transaction_type = 'refund'");
             backend.sql("UPDATE cash_sequences SET closed_at = '2026-03-05T20:00:00.000+00:00'");
         },
         &shop, 409, "sequence_closed_delete_denied"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Calling an empty std::function throws, so cases without preparation are skipped here.
        if (c.before)
            c.before();
        // Taken after the preparation, so that only changes made by the delete request count.
        const std::string before = storedRows(saleId);
        const HttpResult answer = removeAs(*backend.clientFor(*c.caller), saleId);
        EXPECT_EQ(answer.status, c.status) << answer.body.toStdString();
        const Json error = answer.json();
        // A refusal for lack of rights must not contain "401" or "unauthorized", the wording
        // expected when a token is rejected, so that it cannot be mistaken for a failed sign-in.
        if (c.status == 403) {
            EXPECT_EQ(error["code"], c.code);
            const std::string message = error["message"];
            EXPECT_EQ(message.find("401"), std::string::npos);
            EXPECT_EQ(QString::fromStdString(message).toLower().indexOf("unauthorized"), -1);
        } else {
            EXPECT_EQ(error["message"], c.code);
        }
        EXPECT_EQ(storedRows(saleId), before);
    }
    EXPECT_EQ(removeAs(*http, kUnknownBill).status, 404);
}

TEST_F(BillDetailBackend, DeleteRemovesTheBillItsLinesPaymentsAndAnswers)
{
    Json sale = saleBody(teaAndRice(), 90.0, 1.5);
    // Only this sale carries a key, and the single row expected in bill_requests shows that the
    // second sale adds none.
    sale["idempotency_key"] = "till-1-0001";
    const std::string saleId = createOk(sale)["result"]["bill_id"];
    const std::string keptId = createOk(saleBody(teaAndRice(), 90.0, 1.5))["result"]["bill_id"];
    ASSERT_EQ(count("bill_requests"), 1);

    const HttpResult answer = removeAs(*http, saleId);
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    EXPECT_EQ(answer.json()["bill_id"], saleId);
    EXPECT_EQ(storedRows(saleId), "");
    EXPECT_EQ(count("bill_requests"), 0);
    // What remains belongs to the kept sale: one bill, its two lines and its one cash payment.
    EXPECT_EQ(count("bills"), 1);
    EXPECT_EQ(count("bill_line_items"), 2);
    EXPECT_EQ(count("payments"), 1);
    EXPECT_EQ(render(keptId).status, 200);
    // Deleting the same bill again is a 404, not a repeated success.
    EXPECT_EQ(removeAs(*http, saleId).status, 404);
}

TEST_F(BillDetailBackend, RefundsGiveBackNoMoreMoneyThanTheBillTook)
{
    // Two teas for 20.00 in all.
    const std::string saleId =
        createOk(saleBody(Json::array({item(kTea, "Masala Tea", 2, 10.0)}), 20.0, 0.0))["result"]["bill_id"];
    // A tea refunded at the price the case names: the refund's figures are its line's.
    const auto tea = [](double price) { return Json::array({item(kTea, "Masala Tea", 1, price)}); };
    struct Case
    {
        const char *name;
        double total;
        int status;
    };
    // Order matters, as each accepted refund uses up part of the 20.00. 25.00 is over the whole;
    // 10.00 is accepted and leaves 10.00; 10.01 is a cent over that; the last 10.00 uses up the
    // rest.
    const std::vector<Case> cases = {
        {"one tea priced above the whole bill", 25.0, 400},
        {"one tea at its price", 10.0, 200},
        {"the second tea a cent too dear", 10.01, 400},
        {"the second tea at its price", 10.0, 200},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResult answer = call(refundBody(saleId, tea(c.total), c.total, 0.0));
        EXPECT_EQ(answer.status, c.status) << answer.body.toStdString();
        // The message is checked too, because a 400 is also the answer to figures that disagree
        // with their lines.
        if (c.status == 400) {
            EXPECT_EQ(answer.json()["message"], "refund_exceeds_refundable");
        }
    }
    // The sale and the two accepted refunds; the refused ones stored nothing.
    EXPECT_EQ(count("bills"), 3);
}

TEST_F(BillDetailBackend, AnEditThatFailsHalfwayKeepsTheOldLinesAndPayments)
{
    const std::string saleId = createOk(saleBody(teaAndRice(), 90.0, 1.5))["result"]["bill_id"];
    const std::string before = storedRows(saleId);
    // The trigger makes the database itself reject a card payment, so the edit fails while it is
    // being written and not when its figures are checked.
    backend.sql("CREATE TRIGGER test_fail_card_payment BEFORE INSERT ON payments WHEN NEW.method = 'Card' "
                "BEGIN SELECT RAISE(ABORT, 'card payments are failing'); END");

    Json card = cash(10.0);
    card["method_name"] = "Card";
    card["method_code"] = "card";
    // One tea at 10.00 paid with 10.00 agrees in all its figures, so the edit is not refused
    // before it reaches the payment insert.
    Json edit = saleBody(Json::array({item(kTea, "Masala Tea", 1, 10.0)}), 10.0, 0.0, Json::array({card}));
    edit["existing_bill_id"] = saleId;
    const HttpResult answer = call(edit);
    // Any error status will do; what matters is that the old rows are unchanged afterwards.
    EXPECT_GE(answer.status, 400) << answer.body.toStdString();
    EXPECT_EQ(storedRows(saleId), before);
    backend.sql("DROP TRIGGER test_fail_card_payment");
}

} // namespace
