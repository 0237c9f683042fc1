// What "create_bill_and_render" refuses: the code reaches the client both as the
// message and as the JSON text of the details, and nothing is stored.
#include "bill_fixture.h"

#include "support/money_rounding_cases.h"

using namespace orvek::test;

namespace {

// A product that the sale from SetUp does not hold, so its refund has to fail on the item itself
// and not on the quantity.
const char *kCake = "0b5e6a4c-1111-4a7e-9a0a-000000000003";
// A well-formed id that these tests store no bill under: a lookup with it ends in 404 and not in a
// complaint about the form of the id.
const char *kMissing = "9f9f9f9f-0000-4000-8000-000000000000";

// The tests start from one stored sale of two teas at 10.00, total 20.00, kept in saleId. Refunds
// and edits are judged against those figures, and a test that counts bills has to include this
// one. Changing the sale here shifts what "more than was sold" means in the table below.
class BillRefusals : public BillFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, because the sale below already goes through its backend
        // and its signed-in client.
        BillFixture::SetUp();
        const Json answer = createOk(saleBody(Json::array({item(kTea, "Masala Tea", 2, 10.0)}), 20.0, 0.0));
        saleId = answer["result"]["bill_id"];
    }

    std::string saleId;
};

TEST_F(BillRefusals, RefusesWithTheCodeAndStoresNothing)
{
    // One refusal: a request, what to do to the database beforehand, and the answer expected. The
    // body is a function, so it is built only when its case runs, after "before" has changed the
    // database.
    struct Case
    {
        const char *name;
        std::function<Json()> body;
        // May be left empty. It runs ahead of the snapshot, so its own writes are not mistaken for
        // something the refused request stored.
        std::function<void()> before;
        int status;
        const char *code;
    };
    const auto tea = [](Json quantity) { return Json::array({item(kTea, "Masala Tea", quantity, 10.0)}); };
    // The order of the last two cases matters. The deleted-bill case leaves the sale marked as
    // deleted, and the closed-sequence case has to clear that mark first, or it would get 404
    // bill_not_found in place of 409. Closing the sequences would likewise affect later edits, so
    // it stays last.
    const std::vector<Case> cases = {
        {"paid less than the total",
         [&] { Json b = saleBody(tea(2), 20.0, 0.0); b["payments"]["lines"][0]["paid_amount"] = 15.0;
               // Line and declared total both say 15.00, so they agree with each other and only
               // the 20.00 of the bill is left to disagree.
               b["payments"]["total_paid_amount"] = 15.0; return b; }, {}, 400, "payments_total_mismatch"},
        {"declared total disagrees with the lines",
         [&] { Json b = saleBody(tea(2), 20.0, 0.0); b["payments"]["total_paid_amount"] = 25.0; return b; }, {}, 400,
         "payments_total_mismatch"},
        {"refund of more than was sold", [&] { return refundBody(saleId, tea(3), 30.0, 0.0); }, {}, 400,
         "refund_qty_exceeds_original"},
        {"refund of an item not on the bill",
         [&] { return refundBody(saleId, Json::array({item(kCake, "Cake", 1, 10.0)}), 10.0, 0.0); }, {}, 400,
         "refund_item_not_in_original"},
        {"refund of a bill that does not exist", [&] { return refundBody(kMissing, tea(1), 10.0, 0.0); }, {}, 404,
         "bill_not_found"},
        {"edit of a bill that does not exist",
         [&] { Json b = saleBody(tea(1), 10.0, 0.0); b["existing_bill_id"] = kMissing; return b; }, {}, 404,
         "bill_not_found"},
        {"edit of a deleted bill",
         [&] { Json b = saleBody(tea(1), 10.0, 0.0); b["existing_bill_id"] = saleId; return b; },
         [&] { backend.sql("UPDATE bills SET is_deleted = 1 WHERE id = ?", {saleId}); }, 404, "bill_not_found"},
        {"edit of a bill in a closed sequence",
         [&] { Json b = saleBody(tea(1), 10.0, 0.0); b["existing_bill_id"] = saleId; return b; },
         [&] { backend.sql("UPDATE bills SET is_deleted = 0"); backend.sql("UPDATE cash_sequences SET closed_at = "
                                                                            "'2026-03-05T20:00:00.000+00:00'"); },
         409, "sequence_closed_edit_denied"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty std::function tests false; calling it would throw std::bad_function_call and
        // end the test.
        if (c.before)
            c.before();
        const std::string before = snapshot();
        const HttpResult answer = call(c.body());
        EXPECT_EQ(answer.status, c.status);
        const Json error = answer.json();
        EXPECT_EQ(error["message"], c.code);
        // ASSERT and not EXPECT: the next line reads the details as a string, which throws if they
        // are anything else.
        ASSERT_TRUE(error["details"].is_string());
        EXPECT_EQ(Json::parse(error["details"].get<std::string>())["message"], c.code);
        EXPECT_EQ(snapshot(), before);
    }
}

// The caller is properly signed in to a store of its own and names that store, so the bill id is
// the only thing wrong. The answer is the same 404 as for an id that does not exist, which keeps
// it from telling that another store has such a bill.
TEST_F(BillRefusals, AnotherStoresBillIsNotFound)
{
    const auto other = backend.createStoreWithMember("Other Shop");
    http->setToken(QString::fromStdString(other.accessToken));
    Json body = refundBody(saleId, Json::array({item(kTea, "Masala Tea", 1, 10.0)}), 10.0, 0.0);
    // Has to match the new token: with the first store's id left in the body the request would be
    // refused with 403 before showing anything about the bill.
    body["store_id"] = other.storeId;
    const HttpResult answer = call(body);
    EXPECT_EQ(answer.status, 404);
    EXPECT_EQ(answer.json()["message"], "bill_not_found");

    body["store_id"] = shop.storeId; // naming the other store is refused outright
    EXPECT_EQ(call(body).status, 403);
}

// Each case spoils one valid sale and expects the same code, a hint in text form and an unchanged
// database. Where a case alters several amounts, they are altered together so that the sums still
// agree; otherwise a mismatch of the payments could be the reason for the refusal, with a
// different code.
TEST_F(BillRefusals, ABodyThatIsNoBillRequestIsRefusedBeforeANumberIsTaken)
{
    // Builds a fresh body on each call, so the change of one case does not carry over into the
    // next.
    const auto sale = [&] { return saleBody(Json::array({item(kTea, "Masala Tea", 2, 10.0)}), 20.0, 0.0); };
    struct Case
    {
        const char *name;
        std::function<void(Json &)> change;
    };
    const std::vector<Case> cases = {
        {"no items", [](Json &b) { b.erase("items"); }},
        {"no lines", [](Json &b) { b["items"] = Json::array(); }},
        {"items not a list", [](Json &b) { b["items"] = "tea"; }},
        {"no header", [](Json &b) { b.erase("bill"); }},
        {"no grand total", [](Json &b) { b["bill"].erase("grand_total"); }},
        {"no subtotal", [](Json &b) { b["bill"].erase("subtotal"); }},
        {"no tax total", [](Json &b) { b["bill"].erase("total_tax"); }},
        {"no payments", [](Json &b) { b.erase("payments"); }},
        {"no payment lines", [](Json &b) { b["payments"].erase("lines"); }},
        {"payments not an object", [](Json &b) { b["payments"] = Json::array(); }},
        {"a line without quantity", [](Json &b) { b["items"][0].erase("quantity"); }},
        {"a line without price", [](Json &b) { b["items"][0].erase("unit_price"); }},
        {"a payment without amount", [](Json &b) { b["payments"]["lines"][0].erase("paid_amount"); }},
        {"an absurd total",
         [](Json &b) {
             // All three amounts are raised alike: header, payment line and declared total agree,
             // and the size alone is wrong.
             b["bill"]["grand_total"] = 1e300;
             b["payments"]["lines"][0]["paid_amount"] = 1e300;
             b["payments"]["total_paid_amount"] = 1e300;
         }},
        {"an absurd price as text", [](Json &b) { b["items"][0]["unit_price"] = "1e300"; }},
        {"an absurd quantity", [](Json &b) { b["items"][0]["quantity"] = 1e300; }},
        {"a line total beyond any bill", [](Json &b) {
             // The product is what goes too far: 1e9 pieces at 1e9 make 1e18, or 1e20 cents, while
             // a signed 64-bit integer ends near 9.2e18.
             b["items"][0]["quantity"] = 1e9;
             b["items"][0]["unit_price"] = 1e9;
         }},
        {"an infinite tax", [](Json &b) { b["items"][0]["tax"] = "Infinity"; }},
        {"change that is no amount", [](Json &b) { b["payments"]["lines"][0]["details"]["change_amount"] = "abc"; }},
        {"print mode not a list", [](Json &b) { b["print_mode"] = "print"; }},
        {"a negative price", [](Json &b) { b["items"][0]["unit_price"] = -10.0; }},
        {"a negative price as text", [](Json &b) { b["items"][0]["unit_price"] = "-10"; }},
        {"a negative line tax", [](Json &b) { b["items"][0]["tax"] = -1.0; }},
        {"a negative line discount", [](Json &b) { b["items"][0]["discount"] = -1.0; }},
        {"a sale of -500 paid out in cash",
         [](Json &b) {
             // Two pieces at -250.00 make -500.00, the same as header and payment below, so the
             // request adds up and only its sign can be refused.
             b["items"][0]["unit_price"] = -250.0;
             for (const char *key : {"grand_total", "subtotal"})
                 b["bill"][key] = -500.0;
             b["payments"]["lines"][0]["paid_amount"] = -500.0;
             b["payments"]["lines"][0]["details"] = Json::object();
             b["payments"]["total_paid_amount"] = -500.0;
         }},
        {"a sale total below 0", [](Json &b) {
             // Here price and discount are both positive: 20.00 of tea less a discount of 25.00
             // gives -5.00. It covers a total that falls below 0 without any negative price.
             b["bill"]["grand_total"] = -5.0;
             b["bill"]["bill_discount"] = b["bill"]["total_discount"] = 25.0;
             b["payments"]["lines"][0]["paid_amount"] = -5.0;
             b["payments"]["lines"][0]["details"] = Json::object();
             b["payments"]["total_paid_amount"] = -5.0;
         }},
        {"a sale paid by cash -10 and card 30",
         [](Json &b) {
             // The copy is taken before the cash line is changed, so the card line starts with the
             // same fields. Cash -10.00 and card 30.00 add up to the 20.00 of the bill, which
             // means a check of the sum alone would let this pass.
             Json card = b["payments"]["lines"][0];
             card["method_code"] = "card";
             card["method_name"] = "Card";
             card["paid_amount"] = 30.0;
             card["details"] = Json::object();
             b["payments"]["lines"][0]["paid_amount"] = -10.0;
             b["payments"]["lines"][0]["details"] = Json::object();
             b["payments"]["lines"].push_back(card);
         }},
        {"negative change", [](Json &b) { b["payments"]["lines"][0]["details"]["change_amount"] = -5.0; }},
        {"a negative bill discount", [](Json &b) { b["bill"]["bill_discount"] = -1.0; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Json body = sale();
        c.change(body);
        // Taken after the body is built and right before the call, so the comparison below covers
        // exactly this one request.
        const std::string before = snapshot();
        const HttpResult answer = call(body);
        EXPECT_EQ(answer.status, 400) << answer.body.toStdString();
        EXPECT_EQ(answer.json()["message"], "invalid_bill_request") << answer.body.toStdString();
        EXPECT_TRUE(answer.json()["hint"].is_string());
        EXPECT_EQ(snapshot(), before);
    }
    // Amount texts that are no plain decimal, or lie beyond any bill, wherever
    // an amount goes.
    for (const auto text : refusedMoneyTexts()) {
        // The same text goes once into a line, once into the header and once into a payment, since
        // an amount can enter the bill through each of them.
        for (const char *where : {"unit_price", "grand_total", "paid_amount"}) {
            SCOPED_TRACE(std::string(where) + " \"" + std::string(text) + "\"");
            Json body = sale();
            // Made a JSON string on purpose: the text has to reach the bill writer as written, not
            // as a number already parsed by the test.
            const Json written = std::string(text);
            // The std::string is needed, as == between two const char pointers would compare
            // addresses and not the text.
            if (std::string(where) == "unit_price")
                body["items"][0]["unit_price"] = written;
            else if (std::string(where) == "grand_total")
                body["bill"]["grand_total"] = written;
            else
                body["payments"]["lines"][0]["paid_amount"] = written;
            const std::string before = snapshot();
            const HttpResult answer = call(body);
            EXPECT_EQ(answer.status, 400) << answer.body.toStdString();
            // Only one amount is replaced, so the payments may no longer match the bill either.
            // Expecting this code and not payments_total_mismatch pins down that the amount itself
            // is reported.
            EXPECT_EQ(answer.json()["message"], "invalid_bill_request") << answer.body.toStdString();
            EXPECT_EQ(snapshot(), before);
        }
    }
}

// Bad values of the right shape are tried with a signed-in caller first, then a good body without
// a token, so each status has one cause.
TEST_F(BillRefusals, MalformedBodiesAndAnonymousCallersAreRefused)
{
    Json body = saleBody(Json::array({item(kTea, "Masala Tea", 1, 10.0)}), 10.0, 0.0);
    body["items"][0]["quantity"] = "lots";
    EXPECT_EQ(call(body).status, 400);
    body["items"][0]["quantity"] = -1;
    EXPECT_EQ(call(body).status, 400);
    // Starts over from a valid body; otherwise the quantity of -1 from above would still cause the
    // 400 and hide whether the tax is checked.
    body = saleBody(Json::array({item(kTea, "Masala Tea", 1, 10.0)}), 10.0, 0.0);
    // Begins like a number on purpose: a parser that stops at the first odd character would read
    // 1.5 and accept it.
    body["items"][0]["tax"] = "1.5x";
    EXPECT_EQ(call(body).status, 400);

    http->clearToken();
    EXPECT_EQ(call(saleBody(Json::array({item(kTea, "Masala Tea", 1, 10.0)}), 10.0, 0.0)).status, 401);
    // The one bill is the sale from SetUp; none of the four requests above added another.
    EXPECT_EQ(count("bills"), 1);
}

// A refund gives money back whatever sign it is written with: refunds of one
// bill count by their size, so -15 and then 10 are more than the 20 the bill
// took.
TEST_F(BillRefusals, RefundsCountAgainstTheBillByTheirSize)
{
    // Four teas make 40.00, less a discount of 20.00: the bill took 20.00. Quantity and money thus
    // run out at different points, and the refunds below stay within the four pieces, so only the
    // money can stop them.
    const Json sale = createOk(saleBody(Json::array({item(kTea, "Masala Tea", 4, 10.0)}), 40.0, 0.0, nullptr, 20.0));
    const std::string billId = sale["result"]["bill_id"];
    // Refunds a number of pieces for a chosen total, with the difference from the line value
    // written as a discount. For 2 pieces and -15.00 that is 20.00 - 15.00 = 5.00; the absolute
    // value keeps the discount right for a total written with a minus.
    const auto refund = [&](int pieces, double total) {
        Json body = refundBody(billId, Json::array({item(kTea, "Masala Tea", pieces, 10.0)}), 10.0 * pieces, 0.0);
        body["bill"]["grand_total"] = total;
        body["bill"]["bill_discount"] = body["bill"]["total_discount"] = 10.0 * pieces - std::abs(total);
        body["payments"]["lines"][0]["paid_amount"] = total;
        body["payments"]["lines"][0]["details"] = Json::object();
        body["payments"]["total_paid_amount"] = total;
        return body;
    };
    EXPECT_EQ(call(refund(2, -15.0)).status, 200);
    const std::string before = snapshot();
    // The -15.00 counts as 15.00, which leaves 20.00 - 15.00 = 5.00, so 10.00 is too much. Had the
    // sign been added as it stands, 35.00 would seem to be left and this would pass.
    const HttpResult second = call(refund(1, 10.0));
    EXPECT_EQ(second.status, 400);
    EXPECT_EQ(second.json()["message"], "refund_exceeds_refundable");
    EXPECT_EQ(Json::parse(second.json()["details"].get<std::string>())["refundable"], "5.00");
    EXPECT_EQ(snapshot(), before);
    const std::string kept = snapshot();
    // One tea without tax is worth 10.00, so 12.00 is more than its own lines. It is also more
    // than the 5.00 left, yet the code expected is invalid_bill_request: the request's own figures
    // are judged before the bill's remainder.
    const HttpResult beyondLines = call(refund(1, 12.0));
    EXPECT_EQ(beyondLines.status, 400) << "a refund gives back at most its lines and their tax";
    EXPECT_EQ(beyondLines.json()["message"], "invalid_bill_request");
    EXPECT_EQ(snapshot(), kept);
    // Exactly the remainder is accepted, which also shows that the two refused refunds were not
    // counted.
    EXPECT_EQ(call(refund(1, 5.0)).status, 200) << "what is left of the bill can still go back";
}

} // namespace
