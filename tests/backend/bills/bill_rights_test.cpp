// What a member must hold for the bill it asks for: the bill writer refuses a
// sale, a table's final bill, a discount or a customer that the member's role
// does not allow, before a number is taken or anything written.
#include "bill_fixture.h"
#include "support/signin_seed.h"

#include "backend/schema/value_codec.h"

#include <functional>

namespace orvek::test {
namespace {

// Bodies for the table of rights. Each is a plain tea sale with one thing added that asks for a
// further right: a table name, a discount of 5.00 or a customer. Keep them to one addition each,
// or a refusal could name a different permission from the one its case expects.
class BillRights : public BillFixture
{
protected:
    Json tableSale()
    {
        Json body = saleBody(Json::array({item(kTea, "Masala Tea", 2, 10.0)}), 20.0, 0.0);
        // The table name in the line's metadata is the only difference from a plain sale, and it
        // is what makes the writer ask for the final-bill right.
        body["items"][0]["metadata"]["table_name"] = "T4";
        return body;
    }
    Json discountedSale() { return saleBody(Json::array({item(kTea, "Masala Tea", 2, 10.0)}), 20.0, 0.0, nullptr, 5.0); }
    Json saleFor(const std::string &customerId)
    {
        Json body = saleBody(Json::array({item(kTea, "Masala Tea", 1, 10.0)}), 10.0, 0.0);
        body["bill"]["customer_id"] = customerId;
        return body;
    }
};

TEST_F(BillRights, TheWriterRefusesWhatTheRoleDoesNotAllow)
{
    // The customer really exists in this store, so a refusal can only come from the missing right.
    const std::string customerId = backend::schema::newUuid();
    backend.sql("INSERT INTO customers (id, store_id, name, created_at) VALUES (?, ?, 'Ravi', '2026-01-01')",
                {customerId, shop.storeId});
    // Stored with a discount of 2.00, the mark against which the two edits at the end of the table
    // are measured.
    const std::string storedSale =
        createOk(saleBody(Json::array({item(kTea, "Masala Tea", 2, 10.0)}), 20.0, 0.0, nullptr, 2.0))["result"]["bill_id"];
    // The same lines as the stored sale, so only the discount differs: 2.00 keeps it, 6.00 raises
    // it.
    const auto editWithDiscount = [&](double discount) {
        Json body = saleBody(Json::array({item(kTea, "Masala Tea", 2, 10.0)}), 20.0, 0.0, nullptr, discount);
        body["existing_bill_id"] = storedSale;
        return body;
    };
    // Cases come mostly in pairs, the same body without and with the right. The first one holds
    // the attach right, so its customer cannot be the reason for the 403. The edit that keeps 2.00
    // has to leave 2.00 stored, because the raising edit after it and the check on refusals both
    // rely on that value.
    const struct
    {
        const char *name;
        std::vector<std::string> rights;
        std::function<Json()> body;
        int status;
        const char *missing; // the permission a refusal names
    } cases[] = {
        {"a sale needs the sale right", {"pos.customer.attach"}, [&] { return saleFor(customerId); }, 403, "pos.sale"},
        {"a plain sale", {"pos.sale"},
         [&] { return saleBody(Json::array({item(kTea, "Masala Tea", 1, 10.0)}), 10.0, 0.0); }, 200, ""},
        {"a table's bill needs the final-bill right", {"pos.sale"}, [&] { return tableSale(); }, 403, "pos.final_bill"},
        {"which allows it", {"pos.sale", "pos.final_bill"}, [&] { return tableSale(); }, 200, ""},
        {"a discount needs the discount right", {"pos.sale"}, [&] { return discountedSale(); }, 403,
         "pos.discount.apply"},
        {"which allows it", {"pos.sale", "pos.discount.apply"}, [&] { return discountedSale(); }, 200, ""},
        {"a customer needs the attach right", {"pos.sale"}, [&] { return saleFor(customerId); }, 403,
         "pos.customer.attach"},
        {"which allows it", {"pos.sale", "pos.customer.attach"}, [&] { return saleFor(customerId); }, 200, ""},
        {"an edit keeping the bill's discount", {"pos.invoice.edit"}, [&] { return editWithDiscount(2.0); }, 200, ""},
        {"an edit raising it needs the discount right", {"pos.invoice.edit"}, [&] { return editWithDiscount(6.0); },
         403, "pos.discount.apply"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new member with a role of its own for each case, so no right is left over from the
        // case before.
        const auto cashier = backend.addMember(shop, makeRole(backend, shop.storeId, c.rights));
        auto client = backend.clientFor(cashier);
        // Counted anew each time, since the allowed sales among the cases add bills.
        const int64_t bills = count("bills");
        const HttpResult answer = client->post("/functions/v1/create_bill_and_render", c.body());
        EXPECT_EQ(answer.status, c.status) << answer.body.toStdString();
        if (c.status == 403) {
            EXPECT_EQ(count("bills"), bills);
            EXPECT_NE(answer.body.indexOf(c.missing), -1) << answer.body.toStdString();
            // Matters most for the refused edit: it adds no bill, so the count alone would not
            // reveal a discount that was written anyway.
            EXPECT_EQ(backend.sql("SELECT total_discount FROM bills WHERE id = ?", {storedSale}).front()["total_discount"],
                      2.0);
        }
    }
}

TEST_F(BillRights, KitchenTicketsNeedTheKotRight)
{
    // An active held bill of the same store, written directly to the table, so the request names
    // something that exists and the 403 is about the right.
    const std::string held = backend::schema::newUuid();
    backend.sql("INSERT INTO held_bills (id, store_id, user_id, data, status, created_at) VALUES (?, ?, ?, '{}', "
                "'active', '2026-01-01')",
                {held, shop.storeId, shop.userId});
    // Holds the sale right only, which shows that being allowed to sell does not include kitchen
    // tickets.
    const auto waiter = backend.addMember(shop, makeRole(backend, shop.storeId, {"pos.sale"}));
    const HttpResult refused =
        backend.clientFor(waiter)->post("/functions/v1/kot_and_render", {{"held_bill_id", held}, {"print_type", "combined"}});
    EXPECT_EQ(refused.status, 403) << refused.body.toStdString();
    EXPECT_NE(refused.body.indexOf("pos.kot"), -1);
}

} // namespace
} // namespace orvek::test
