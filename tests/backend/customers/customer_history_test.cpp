// The two customer history procedures: a customer's live bills and loyalty
// movements, newest first, page by page, for the caller's store only.
#include "../bills/bill_fixture.h"

#include "backend/schema/value_codec.h"

using namespace orvek::test;
namespace schema = orvek::backend::schema;

namespace {

// Seeds one customer and writes bills and payments by direct SQL, which gives a test full control
// over times, deleted flags and customer ids. The histories themselves are read over HTTP through
// page().
class CustomerHistory : public BillFixture
{
protected:
    void SetUp() override
    {
        // The insert below uses the inherited backend and shop, so the base set-up has to come
        // first.
        BillFixture::SetUp();
        customerId = schema::newUuid();
        backend.sql("INSERT INTO customers (id, store_id, name, created_at) VALUES (?, ?, 'Asha', ?)",
                    {customerId, shop.storeId, schema::nowTimestamp()});
    }

    // A bill of the customer at a given minute, written straight to the tables.
    std::string bill(int minute, const std::string &customer, bool deleted = false)
    {
        const std::string id = schema::newUuid();
        char at[40];
        // Minutes roll over into hours counted from 08:00: minute 44 is 08:44 and minute 75 would
        // be 09:15. Zero padding keeps the text order equal to the time order; from minute 960 on
        // the hour would pass 23.
        std::snprintf(at, sizeof at, "2026-03-05T%02d:%02d:00.000+00:00", 8 + minute / 60, minute % 60);
        // The amounts agree with one another: 100 subtotal plus 10 tax is 110. The name 'Asha' is
        // written whatever customer id is given, so a bill of another customer can be told apart
        // by its id alone.
        backend.sql("INSERT INTO bills (id, store_id, invoice_number, grand_total, created_at, metadata, customer_id, "
                    "customer_name, transaction_type, total_tax, bill_discount, total_discount, subtotal, is_deleted, "
                    "notes) VALUES (?, ?, ?, 110, ?, ?, ?, 'Asha', 'sale', 10, 0, 0, 100, ?, '')",
                    {id, shop.storeId, "INV-" + std::to_string(minute), at,
                     Json{{"order_number", "ORD-" + std::to_string(minute)}, {"refund_of_bill_id", nullptr}}.dump(),
                     customer, deleted ? 1 : 0});
        // Two payments of 55 cover the 110, so a history row has to add them up and join their
        // methods; a bill repeated once per payment would break the page sizes.
        for (const char *method : {"Cash", "Card"})
            backend.sql("INSERT INTO payments (id, bill_id, method, amount, store_id, created_at) VALUES (?, ?, ?, 55, ?, ?)",
                        {schema::newUuid(), id, method, shop.storeId, at});
        return id;
    }

    // The customer and the window are Json rather than typed values, so a test can send null or
    // numbers outside the accepted range.
    HttpResult page(const char *procedure, const Json &customer, Json limit = 20, Json offset = 0)
    {
        return http->post(QString("/rest/v1/rpc/") + procedure, {{"p_store_id", shop.storeId},
                                                                 {"p_customer_id", customer},
                                                                 {"p_limit", limit},
                                                                 {"p_offset", offset}});
    }

    std::string customerId;
};

using KeyTypes = std::vector<std::pair<const char *, Json::value_t>>;

// The row holds exactly these keys, in this order, of these JSON types (a
// whole number read back from the wire is unsigned when it is not negative).
void expectKeysAndTypes(const Json &row, const KeyTypes &keys)
{
    // Both the row's type and the listed type pass through this, so the lists may say
    // number_integer. Floats are left alone: an amount sent as 110 instead of 110.0 still fails.
    const auto kind = [](Json::value_t type) {
        return type == Json::value_t::number_unsigned ? Json::value_t::number_integer : type;
    };
    // This has to stop the helper, since the loop below steps through the row once per listed key
    // and would run past the end of a shorter one. It returns from the helper only; the calling
    // test goes on.
    ASSERT_EQ(row.size(), keys.size()) << row.dump();
    auto it = row.begin();
    for (const auto &[key, type] : keys) {
        SCOPED_TRACE(key);
        EXPECT_EQ(it.key(), key);
        EXPECT_EQ(kind(it.value().type()), kind(type));
        ++it;
    }
}

TEST_F(CustomerHistory, BillsComePageByPageNewestFirst)
{
    // Stored oldest first, the reverse of the order expected back, so rows returned in insertion
    // order would fail.
    for (int minute = 0; minute < 45; ++minute)
        bill(minute, customerId);
    // This bill and the next are later than the 45 above, so either one, if listed, would head the
    // first page and shift the invoice numbers checked below.
    bill(50, customerId, true);           // deleted: never listed
    bill(51, schema::newUuid());          // another customer's
    // Pairs of offset and expected row count: of 45 bills the page at 40 holds the last 5, and an
    // offset past the end is an empty page with status 200, not an error.
    const std::vector<std::pair<int, std::size_t>> pages = {{0, 20}, {20, 20}, {40, 5}, {60, 0}};
    for (const auto &[offset, size] : pages) {
        SCOPED_TRACE(offset);
        const HttpResult answer = page("rpc_customer_bill_history", customerId, 20, offset);
        ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
        const Json rows = answer.json();
        ASSERT_EQ(rows.size(), size);
        if (size > 0) {
            // The row at offset n is minute 44 - n, so the three filled pages start at INV-44,
            // INV-24 and INV-4.
            EXPECT_EQ(rows.front()["invoice_number"], "INV-" + std::to_string(44 - offset));
        }
    }
    const Json row = page("rpc_customer_bill_history", customerId).json().front();
    const KeyTypes keys = {
        {"row_type", Json::value_t::string},        {"event_time", Json::value_t::string},
        {"bill_id", Json::value_t::string},         {"invoice_number", Json::value_t::string},
        {"reference_no", Json::value_t::string},    {"transaction_type", Json::value_t::string},
        {"bill_label", Json::value_t::string},      {"grand_total", Json::value_t::number_float},
        {"subtotal", Json::value_t::number_float},  {"total_tax", Json::value_t::number_float},
        {"total_discount", Json::value_t::number_float}, {"bill_discount", Json::value_t::number_float},
        {"paid_amount", Json::value_t::number_float}, {"payment_methods", Json::value_t::string},
        {"notes", Json::value_t::string},           {"terminal_name", Json::value_t::null},
        {"refund_of_bill_id", Json::value_t::null}, {"customer_id", Json::value_t::string},
        {"customer_name", Json::value_t::string}};
    // The helper pins the key order too, so adding, dropping or moving a column in the procedure
    // means changing the list above.
    expectKeysAndTypes(row, keys);
    // 55 in cash and 55 by card.
    EXPECT_EQ(row["paid_amount"], 110.0);
    EXPECT_EQ(row["payment_methods"], "Cash, Card");
    // The reference is the order_number held in the bill's metadata, not a column of its own.
    EXPECT_EQ(row["reference_no"], "ORD-44");
}

TEST_F(CustomerHistory, LoyaltyMovementsComePageByPageNewestFirst)
{
    const std::string membership = schema::newUuid();
    backend.sql("INSERT INTO loyalty_memberships (id, store_id, customer_id, member_code, points_balance, created_at) "
                "VALUES (?, ?, ?, 'M-1', 45, ?)",
                {membership, shop.storeId, customerId, schema::nowTimestamp()});
    // The shared created_at leaves time unable to order the rows. The balance i + 1 records the
    // insertion order instead, running from 1 to 45. Each bill_id is a fresh id with no bill
    // behind it, so the history must list movements whose bill does not exist.
    for (int i = 0; i < 45; ++i)
        backend.sql("INSERT INTO loyalty_transactions (id, store_id, membership_id, customer_id, bill_id, invoice_number, "
                    "txn_type, entry_type, points_in, points_out, amount, balance_after, note, created_at) "
                    "VALUES (?, ?, ?, ?, ?, ?, 'EARN_POINTS', 'sale', 1, 0, 10, ?, '', ?)",
                    {schema::newUuid(), shop.storeId, membership, customerId, schema::newUuid(),
                     "INV-" + std::to_string(i), i + 1, "2026-03-05T10:00:00.000+00:00"});
    const std::vector<std::pair<int, std::size_t>> pages = {{0, 20}, {20, 20}, {40, 5}, {60, 0}};
    for (const auto &[offset, size] : pages) {
        SCOPED_TRACE(offset);
        const Json rows = page("rpc_customer_loyalty_history", customerId, 20, offset).json();
        ASSERT_EQ(rows.size(), size);
        if (size > 0) {
            // The pages start at balances 45, 25 and 5.
            EXPECT_EQ(rows.front()["balance_after"], 45 - offset); // same time: the later row first
        }
    }
    const Json row = page("rpc_customer_loyalty_history", customerId).json().front();
    const KeyTypes keys = {
        {"row_type", Json::value_t::string},          {"event_time", Json::value_t::string},
        {"loyalty_txn_id", Json::value_t::string},    {"membership_id", Json::value_t::string},
        {"bill_id", Json::value_t::string},           {"related_bill_id", Json::value_t::null},
        {"invoice_number", Json::value_t::string},    {"related_invoice_number", Json::value_t::null},
        {"txn_type", Json::value_t::string},          {"entry_type", Json::value_t::string},
        {"points", Json::value_t::number_integer},    {"points_in", Json::value_t::number_integer},
        {"points_out", Json::value_t::number_integer}, {"amount", Json::value_t::number_float},
        {"note", Json::value_t::string},              {"balance_after", Json::value_t::number_integer},
        {"customer_id", Json::value_t::string},       {"customer_name", Json::value_t::string}};
    expectKeysAndTypes(row, keys);
    // The movement was stored without a name, so this one is looked up from the customer.
    EXPECT_EQ(row["customer_name"], "Asha");
}

TEST_F(CustomerHistory, EmptyCustomerBadWindowAndAnotherStore)
{
    // A bill whose customer is the empty string: a plain comparison with an empty p_customer_id
    // would match it.
    bill(1, "");
    bill(2, customerId);
    const auto other = backend.createStoreWithMember("Other Shop");
    for (const char *procedure : {"rpc_customer_bill_history", "rpc_customer_loyalty_history"}) {
        SCOPED_TRACE(procedure);
        // Without a customer nothing is listed, least of all the bills without one.
        EXPECT_EQ(page(procedure, "").json(), Json::array());
        EXPECT_EQ(page(procedure, nullptr).json(), Json::array());
        // Limits run from 1 to 100 and offsets from 0; these pairs sit outside one bound at a
        // time, and the limit of 100 below is the largest accepted.
        const std::vector<std::pair<Json, Json>> badWindows = {{0, 0}, {101, 0}, {20, -1}, {-5, 0}};
        for (const auto &[limit, offset] : badWindows) {
            SCOPED_TRACE(limit.dump() + "/" + offset.dump());
            EXPECT_EQ(page(procedure, customerId, limit, offset).status, 400);
        }
        EXPECT_EQ(page(procedure, customerId, 100, 0).status, 200);
        // The caller names a store that is not its own. The answer is a refusal with PostgreSQL's
        // code for insufficient privilege, not an empty list that would look like a customer
        // without history.
        const HttpResult foreign = http->post(QString("/rest/v1/rpc/") + procedure,
                                              {{"p_store_id", other.storeId}, {"p_customer_id", customerId}});
        EXPECT_EQ(foreign.status, 403);
        EXPECT_EQ(foreign.json().value("code", ""), "42501");
    }
    EXPECT_EQ(page("rpc_customer_bill_history", customerId).json().size(), 1u);
}

// What "create_bill_and_render" writes is what the histories read.
TEST_F(CustomerHistory, ASaleShowsInBothHistories)
{
    // One point for every 10, counted on the total less tax: (110 - 10) / 10 gives the 10 points
    // expected below.
    backend.sql("INSERT INTO loyalty_earn_rules (id, store_id, amount_per_point, created_at) VALUES (?, ?, 10, ?)",
                {schema::newUuid(), shop.storeId, schema::nowTimestamp()});
    // Status and balance are left to the column defaults, and the sale must still find the
    // membership usable and count from 0.
    backend.sql("INSERT INTO loyalty_memberships (id, store_id, customer_id, member_code, created_at) "
                "VALUES (?, ?, ?, 'M-1', ?)",
                {schema::newUuid(), shop.storeId, customerId, schema::nowTimestamp()});
    // Two at 50.00 make 100, and 10 of tax brings the bill to 110.
    Json body = saleBody(Json::array({item(kTea, "Masala Tea", 2, 50.0, 10.0)}), 100.0, 10.0);
    body["bill"]["customer_id"] = customerId;
    body["bill"]["customer_name"] = "Asha";
    const Json answer = createOk(body);

    const Json bills = page("rpc_customer_bill_history", customerId).json();
    ASSERT_EQ(bills.size(), 1u);
    EXPECT_EQ(bills[0]["bill_id"], answer["result"]["bill_id"]);
    EXPECT_EQ(bills[0]["paid_amount"], 110.0);
    EXPECT_EQ(bills[0]["payment_methods"], "Cash");
    const Json moves = page("rpc_customer_loyalty_history", customerId).json();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0]["invoice_number"], answer["result"]["invoice_number"]);
    EXPECT_EQ(moves[0]["points_in"], 10);
    EXPECT_EQ(moves[0]["balance_after"], 10);
}

} // namespace
