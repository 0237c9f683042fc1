// Checkout's backend: the seeded method catalogue, a store's sale and refund
// methods (typed values, order, flags, store confinement), the earning rule,
// and one phone per customer within a store.
#include "support/test_backend.h"
#include "support/test_http.h"

#include <gtest/gtest.h>

using namespace orvek::test;
using json = nlohmann::ordered_json;

namespace {

// Puts payment method, earning rule and customer data in place and checks the answers a store's
// client gets over HTTP. The fixture gives each test a `TestBackend`, a store with one member, and
// a client holding that member's token. Tests write store settings straight into the tables and
// then call the REST procedures, so setup does not depend on the endpoints being checked. A second
// store or client is created inside the tests that compare stores or callers.
class CheckoutBackend : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shop = backend.createStoreWithMember("Corner Shop");
        http.setToken(QString::fromStdString(shop.accessToken));
    }

    // The code must exist in the seeded catalogue, because the first row is read without checking
    // for an empty result.
    std::string methodId(const std::string &code)
    {
        return backend.sql("SELECT id FROM payment_methods_master WHERE code = ?", {code}).front()["id"];
    }

    // `order` is a json value so that a test can pass `nullptr` and store NULL. The surcharge is
    // bound as the integer 5, which the float check on the answer relies on.
    void offer(const std::string &storeId, const std::string &code, json order, bool sale = true,
               bool refund = true, bool enabled = true)
    {
        backend.sql("INSERT INTO store_payment_methods (store_id, method_id, display_order, enabled_for_sale, "
                    "enabled_for_refund, is_enabled, surcharge_percent, discount_percent, allow_split) "
                    "VALUES (?, ?, ?, ?, ?, ?, 5, 0, 1)",
                    {storeId, methodId(code), order, sale ? 1 : 0, refund ? 1 : 0, enabled ? 1 : 0});
    }

    // Uses EXPECT because gtest's ASSERT macros need a void function. After a wrong status the
    // body is still parsed and returned.
    json call(const std::string &procedure, const json &params)
    {
        const auto result = http.post(QString::fromStdString("/rest/v1/rpc/" + procedure), params);
        EXPECT_EQ(result.status, 200) << result.body.toStdString();
        return result.json();
    }

    // Keeps the order of the answer, so comparing the result with a vector checks sorting as well
    // as membership.
    static std::vector<std::string> codes(const json &methods)
    {
        std::vector<std::string> out;
        for (const auto &m : methods)
            out.push_back(m["code"]);
        return out;
    }

    // Must stay above `http`, whose initializer reads the backend's address and key; members are
    // initialized in declaration order.
    TestBackend backend;
    TestHttp http{backend.url(), backend.anonKey()};
    TestBackend::Member shop;
};

TEST_F(CheckoutBackend, CatalogueIsSeededAndReadableByMembers)
{
    const auto result = http.get("/rest/v1/payment_methods_master?select=code,metadata&order=code");
    ASSERT_EQ(result.status, 200) << result.body.toStdString();
    std::vector<std::string> seen = codes(result.json());
    // Checks presence alone, so a catalogue with further methods, such as the wallet used below,
    // still passes.
    for (const char *code : {"cash", "card", "upi", "points"})
        EXPECT_NE(std::find(seen.begin(), seen.end(), code), seen.end()) << code;
    for (const auto &row : result.json()) {
        ASSERT_TRUE(row["metadata"].is_object()) << row.dump();
        EXPECT_TRUE(row["metadata"]["ui"]["meta_fields"].is_array());
        EXPECT_TRUE(row["metadata"]["ui"]["collect_meta"].is_boolean());
    }
}

TEST_F(CheckoutBackend, SaleAndRefundMethodsFollowTheStoreFlagsAndOrder)
{
    // Rows go in out of order, so insertion order cannot pass for display order: cash 1, upi 2,
    // points 3, then card, whose NULL sorts last.
    offer(shop.storeId, "upi", 2);
    offer(shop.storeId, "card", nullptr);
    offer(shop.storeId, "cash", 1);
    offer(shop.storeId, "points", 3, /*sale=*/true, /*refund=*/false);
    // Order 0 would put wallet first in both lists if the disabled flag were ignored.
    offer(shop.storeId, "wallet", 0, true, true, /*enabled=*/false);

    const json sale = call("get_store_sale_payment_methods", {{"p_store_id", shop.storeId}});
    EXPECT_EQ(codes(sale), (std::vector<std::string>{"cash", "upi", "points", "card"}));
    const json refund = call("get_store_refund_payment_methods", {{"p_store_id", shop.storeId}});
    EXPECT_EQ(codes(refund), (std::vector<std::string>{"cash", "upi", "card"}));

    // The values keep the JSON types the checkout's strict reader expects.
    const json &cash = sale[0];
    EXPECT_EQ(cash["method_id"], methodId("cash"));
    // The flags were written as 1 and 0, so a boolean here shows that the answer converts them.
    EXPECT_TRUE(cash["enabled_for_sale"].is_boolean());
    EXPECT_TRUE(cash["requires_reference"].is_boolean());
    EXPECT_TRUE(cash["allow_split"].is_boolean());
    EXPECT_TRUE(cash["display_order"].is_number_integer());
    EXPECT_TRUE(cash["surcharge_percent"].is_number_float());
    // Index 3 is card: its missing order has to arrive as null, not as 0.
    EXPECT_TRUE(sale[3]["display_order"].is_null());
    EXPECT_EQ(cash["metadata"]["ui"]["collect_meta"], true);
    EXPECT_EQ(cash["metadata"]["ui"]["meta_fields"][0]["key"], "tendered_amount");
    EXPECT_EQ(cash["metadata"]["ui"]["meta_fields"][1]["readonly"], true);
}

TEST_F(CheckoutBackend, ProceduresStayInTheCallersStore)
{
    const auto other = backend.createStoreWithMember("Other Shop");
    offer(other.storeId, "cash", 1);
    // The other store does offer cash, so an empty array shows that its row did not leak into this
    // one.
    EXPECT_EQ(call("get_store_sale_payment_methods", {{"p_store_id", shop.storeId}}), json::array());

    for (const char *procedure : {"get_store_sale_payment_methods", "fn_loyalty_calc_points"}) {
        const auto result = http.post(QString("/rest/v1/rpc/") + procedure, {{"p_store_id", other.storeId}});
        EXPECT_EQ(result.status, 403) << procedure;
    }
    // No token is set on this client, so it gets 401, while a signed-in member naming another
    // store gets 403.
    TestHttp anonymous{backend.url(), backend.anonKey()};
    EXPECT_EQ(anonymous.post("/rest/v1/rpc/get_store_sale_payment_methods", {{"p_store_id", shop.storeId}}).status,
              401);
}

TEST_F(CheckoutBackend, EarnedPointsFollowTheStoreRule)
{
    // Taking json lets the cases send both integers and floating-point amounts.
    const auto points = [&](json amount) {
        return call("fn_loyalty_calc_points", {{"p_store_id", shop.storeId}, {"p_amount", amount}});
    };
    EXPECT_EQ(points(500.0), 0) << "no rule, no points";

    backend.sql("INSERT INTO loyalty_earn_rules (store_id, amount_per_point, min_amount, is_active) "
                "VALUES (?, 100, 50, 1)",
                {shop.storeId});
    // One point per full 100, from a minimum of 50: 299.99 gives 2, not 3, and -200 gives 0, not
    // -2. The last amount is a sum that binary fractions may not hold exactly, yet it must still
    // earn its point.
    const std::vector<std::pair<json, int>> cases{
        {100.0, 1}, {299.99, 2}, {300, 3}, {49.99, 0}, {0.0, 0}, {-200.0, 0}, {0.1 + 0.2 + 99.7, 1}};
    for (const auto &[amount, expected] : cases)
        EXPECT_EQ(points(amount), expected) << amount.dump();

    backend.sql("UPDATE loyalty_earn_rules SET is_active = 0 WHERE store_id = ?", {shop.storeId});
    // With the rule active, 1000 would earn 10 points.
    EXPECT_EQ(points(1000.0), 0);
}

TEST_F(CheckoutBackend, APhoneBelongsToOneCustomerPerStore)
{
    const json customer{{"store_id", shop.storeId}, {"name", "Asha"}, {"phone", "+919876543210"}};
    EXPECT_EQ(http.post("/rest/v1/customers", customer).status, 201);
    // The name differs, so the conflict can rest on the phone alone.
    const auto again = http.post("/rest/v1/customers", json{{"store_id", shop.storeId}, {"name", "Other"},
                                                            {"phone", "+919876543210"}});
    EXPECT_EQ(again.status, 409);
    EXPECT_NE(again.body.toStdString().find("customers_store_phone_uniq"), std::string::npos);

    // Another store may have a customer with the same phone.
    const auto other = backend.createStoreWithMember("Other Shop");
    TestHttp otherHttp{backend.url(), backend.anonKey()};
    otherHttp.setToken(QString::fromStdString(other.accessToken));
    EXPECT_EQ(otherHttp.post("/rest/v1/customers", json{{"store_id", other.storeId}, {"name", "Asha"},
                                                        {"phone", "+919876543210"}})
                  .status,
              201);
}

} // namespace
