// What "create_bill_and_render" refuses: the code reaches the client both as the
// message and as the JSON text of the details, and nothing is stored.
#include "bill_fixture.h"

using namespace orvek::test;

namespace {

const char *kCake = "0b5e6a4c-1111-4a7e-9a0a-000000000003";
const char *kMissing = "9f9f9f9f-0000-4000-8000-000000000000";

class BillRefusals : public BillFixture
{
protected:
    void SetUp() override
    {
        BillFixture::SetUp();
        const Json answer = createOk(saleBody(Json::array({item(kTea, "Masala Tea", 2, 10.0)}), 20.0, 0.0));
        saleId = answer["result"]["bill_id"];
    }

    std::string snapshot()
    {
        std::string out;
        for (const char *table : {"bills", "bill_line_items", "payments", "invoice_counters", "cash_sequences"})
            for (const auto &row : backend.sql(std::string("SELECT * FROM ") + table + " ORDER BY rowid"))
                out += row.dump() + "\n";
        return out;
    }

    std::string saleId;
};

TEST_F(BillRefusals, RefusesWithTheCodeAndStoresNothing)
{
    struct Case
    {
        const char *name;
        std::function<Json()> body;
        std::function<void()> before;
        int status;
        const char *code;
    };
    const auto tea = [](Json quantity) { return Json::array({item(kTea, "Masala Tea", quantity, 10.0)}); };
    const std::vector<Case> cases = {
        {"paid less than the total",
         [&] { Json b = saleBody(tea(2), 20.0, 0.0); b["payments"]["lines"][0]["paid_amount"] = 15.0;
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
        if (c.before)
            c.before();
        const std::string before = snapshot();
        const HttpResult answer = call(c.body());
        EXPECT_EQ(answer.status, c.status);
        const Json error = answer.json();
        EXPECT_EQ(error["message"], c.code);
        ASSERT_TRUE(error["details"].is_string());
        EXPECT_EQ(Json::parse(error["details"].get<std::string>())["message"], c.code);
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(BillRefusals, AnotherStoresBillIsNotFound)
{
    const auto other = backend.createStoreWithMember("Other Shop");
    http->setToken(QString::fromStdString(other.accessToken));
    Json body = refundBody(saleId, Json::array({item(kTea, "Masala Tea", 1, 10.0)}), 10.0, 0.0);
    body["store_id"] = other.storeId;
    const HttpResult answer = call(body);
    EXPECT_EQ(answer.status, 404);
    EXPECT_EQ(answer.json()["message"], "bill_not_found");

    body["store_id"] = shop.storeId; // naming the other store is refused outright
    EXPECT_EQ(call(body).status, 403);
}

TEST_F(BillRefusals, ABodyThatIsNoBillRequestIsRefusedBeforeANumberIsTaken)
{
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
             b["bill"]["grand_total"] = 1e300;
             b["payments"]["lines"][0]["paid_amount"] = 1e300;
             b["payments"]["total_paid_amount"] = 1e300;
         }},
        {"an absurd price as text", [](Json &b) { b["items"][0]["unit_price"] = "1e300"; }},
        {"an absurd quantity", [](Json &b) { b["items"][0]["quantity"] = 1e300; }},
        {"a line total beyond any bill", [](Json &b) {
             b["items"][0]["quantity"] = 1e9;
             b["items"][0]["unit_price"] = 1e9;
         }},
        {"an infinite tax", [](Json &b) { b["items"][0]["tax"] = "Infinity"; }},
        {"change that is no amount", [](Json &b) { b["payments"]["lines"][0]["details"]["change_amount"] = "abc"; }},
        {"print mode not a list", [](Json &b) { b["print_mode"] = "print"; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Json body = sale();
        c.change(body);
        const std::string before = snapshot();
        const HttpResult answer = call(body);
        EXPECT_EQ(answer.status, 400) << answer.body.toStdString();
        EXPECT_EQ(answer.json()["message"], "invalid_bill_request") << answer.body.toStdString();
        EXPECT_TRUE(answer.json()["hint"].is_string());
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(BillRefusals, MalformedBodiesAndAnonymousCallersAreRefused)
{
    Json body = saleBody(Json::array({item(kTea, "Masala Tea", 1, 10.0)}), 10.0, 0.0);
    body["items"][0]["quantity"] = "lots";
    EXPECT_EQ(call(body).status, 400);
    body["items"][0]["quantity"] = -1;
    EXPECT_EQ(call(body).status, 400);
    body = saleBody(Json::array({item(kTea, "Masala Tea", 1, 10.0)}), 10.0, 0.0);
    body["items"][0]["tax"] = "1.5x";
    EXPECT_EQ(call(body).status, 400);

    http->clearToken();
    EXPECT_EQ(call(saleBody(Json::array({item(kTea, "Masala Tea", 1, 10.0)}), 10.0, 0.0)).status, 401);
    EXPECT_EQ(count("bills"), 1);
}

} // namespace
