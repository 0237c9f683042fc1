// "kot_and_render": the pending lines of a held order, one rendered ticket per
// kitchen printer, the ticket recorded; other stores' orders stay out of reach.
#include "bill_fixture.h"

#include "backend/schema/value_codec.h"

using namespace orvek::test;

namespace {

// Checks kitchen tickets made from held orders that are written straight into the database.
// heldItem() shapes one order line, hold() stores the lines as the JSON of an active held_bills
// row and returns its id, and send() asks for the tickets of that id. A line's status, its printer
// list and its send_to_kitchen flag decide whether and where it prints. The tests read the
// answered jobs and then kot_logs, which must gain a row only when something was printed.
Json heldItem(const std::string &lineId, const std::string &name, Json quantity, const std::string &status,
          Json printers, Json sendToKitchen = true, const std::string &unit = "qty")
{
    return {{"product_id", nullptr}, {"quantity", quantity}, {"unit_price", 10.0}, {"product_name", name},
            {"note", nullptr}, {"printer_no", printers}, {"metadata", {{"unit", unit}}},
            {"kot_send_status", status}, {"line_id", lineId}, {"send_to_kitchen", sendToKitchen}};
}

class KotAndRender : public BillFixture
{
protected:
    // The store is a parameter so that a test can place an order in a store other than the
    // caller's.
    std::string hold(const std::string &storeId, const Json &items)
    {
        const std::string id = orvek::backend::schema::newUuid();
        const Json data{{"order_number", "ORD-7"}, {"items", items}, {"table_name", "T4"}, {"note", "no onion"}};
        backend.sql("INSERT INTO held_bills (id, store_id, data, status, created_at, mode) "
                    "VALUES (?, ?, ?, 'active', ?, 'restaurant')",
                    {id, storeId, data.dump(), orvek::backend::schema::nowTimestamp()});
        return id;
    }

    HttpResult send(const std::string &heldId, Json printType = "combined")
    {
        return http->post("/functions/v1/kot_and_render", {{"held_bill_id", heldId}, {"print_type", printType}});
    }

    static std::string preview(const Json &job) { return job["preview"].get<std::string>(); }
};

TEST_F(KotAndRender, OneTicketPerPrinterWithThePendingLines)
{
    // Tea goes to both printers and the cancelled cake to printer 2. Soda is held back by its
    // flag, the bun was sent before, and the rice names no printer.
    const std::string held = hold(shop.storeId, Json::array({
        heldItem("l-tea", "Tea", 2, "notSent", Json::array({1, 2})),
        heldItem("l-cake", "Cake", 1, "cancelled", Json::array({2})),
        heldItem("l-soda", "Soda", 1, "notSent", Json::array({1}), false),
        heldItem("l-bun", "Bun", 3, "sent", Json::array({1})),
        heldItem("l-rice", "Rice", 1.25, "notSent", Json::array(), true, "kg"),
    }));
    const HttpResult result = send(held);
    ASSERT_EQ(result.status, 200) << result.body.toStdString();
    const Json answer = result.json();

    EXPECT_EQ(answer["printers"], Json::array({1, 2}));
    // Counts order lines, not ticket entries: tea, cake and rice make 3, although tea stands on
    // both tickets and the two tickets hold 4 entries.
    EXPECT_EQ(answer["printable_items"], 3);
    // Must stop the test here when it fails, since the next lines refer to both jobs by index.
    ASSERT_EQ(answer["jobs"].size(), 2u);
    const Json &first = answer["jobs"][0];
    const Json &second = answer["jobs"][1];
    EXPECT_EQ(first["printer_no"], 1);
    EXPECT_EQ(second["printer_no"], 2);
    // The ticket shows the weight "1.25 kg", while the job's own item below counts the same line
    // as 1.
    for (const char *expected : {"KOT", "ORD-7", "Table: T4", "Tea", "Rice", "1.25 kg", "Note: no onion"})
        EXPECT_NE(preview(first).find(expected), std::string::npos) << expected;
    for (const char *absent : {"Cake", "Soda", "Bun"})
        EXPECT_EQ(preview(first).find(absent), std::string::npos) << absent;
    EXPECT_NE(preview(second).find("CANCEL Cake"), std::string::npos);
    const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(first["payload_base64"]));
    EXPECT_EQ(first["meta"]["bytes"], bytes.size());

    // The rice had no printer: printer 1 by default; its weight is one item.
    const Json rice = first["items"][1];
    // Items keep the order of the held lines, so index 1 is the rice on the first ticket (tea,
    // rice) and the cake on the second (tea, cake).
    EXPECT_EQ(rice["line_id"], "l-rice");
    EXPECT_EQ(rice["qty"], 1);
    EXPECT_EQ(rice["printer_defaulted"], true);
    EXPECT_EQ(second["items"][1]["line_type"], "cancel");

    EXPECT_EQ(answer["kot_log"]["inserted"], true);
    const auto logs = backend.sql("SELECT held_bill_id, sent_by_member_id FROM kot_logs");
    // Two tickets from one call share a single record.
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0]["held_bill_id"], held);
    EXPECT_EQ(logs[0]["sent_by_member_id"], shop.memberId);
}

TEST_F(KotAndRender, NothingPendingAnswersNoJobAndRecordsNothing)
{
    const std::string held = hold(shop.storeId, Json::array({heldItem("l-bun", "Bun", 3, "sent", Json::array({1}))}));
    const HttpResult result = send(held);
    ASSERT_EQ(result.status, 200) << result.body.toStdString();
    EXPECT_TRUE(result.json()["jobs"].empty());
    // The key is absent altogether; a caller must not expect it with "inserted" set to false.
    EXPECT_FALSE(result.json().contains("kot_log"));
    EXPECT_TRUE(backend.sql("SELECT id FROM kot_logs").empty());
}

TEST_F(KotAndRender, RefusesWhatItCannotOrMayNotPrint)
{
    const auto other = backend.createStoreWithMember("Other Shop");
    // Both stores hold the same line, so only the owner of the order can explain the different
    // answers.
    const Json tea = Json::array({heldItem("l-tea", "Tea", 1, "notSent", Json::array({1}))});
    const std::string theirs = hold(other.storeId, tea);
    const std::string ours = hold(shop.storeId, tea);

    EXPECT_EQ(send(theirs).status, 404) << "another store's order is not found";
    // An id that exists nowhere gets the same 404 as another store's order, whereas an empty id is
    // a bad request, 400.
    EXPECT_EQ(send(orvek::backend::schema::newUuid()).status, 404);
    EXPECT_EQ(send("").status, 400);
    EXPECT_EQ(send(ours, "per_item").status, 400);
    auto anonymous = backend.anonymousClient();
    EXPECT_EQ(anonymous->post("/functions/v1/kot_and_render", {{"held_bill_id", ours}}).status, 401);
    // The query names no store, so it also covers the other store's order.
    EXPECT_TRUE(backend.sql("SELECT id FROM kot_logs").empty());
}

} // namespace
