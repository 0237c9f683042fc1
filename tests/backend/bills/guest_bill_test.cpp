// The guest bill's two steps: "api_get_print_payload" then "render_print_v2".
#include "bill_fixture.h"

#include "backend/functions/bill_receipt.h"

using namespace orvek::test;

namespace {

// Runs the guest bill over HTTP the way a till does. identifiers() builds the bill as JSON, the
// tests send it dumped to text as p_identifiers, and the answer of the payload call is posted
// unchanged as the body of the render call. The render answer holds the printer bytes in base64
// and a text preview, which is what the wording checks read. The quantity test stops after the
// first call and compares its text with printedQuantity, so both must agree on one expected
// string.
class GuestBill : public BillFixture
{
protected:
    // The figures agree with each other: 2 at 10.00 is 20.00, and 1.00 tax makes 21.00. Totals are
    // sent both as text ("20.00") and as numbers (20.0). Each call returns a new value, so a test
    // can alter its own.
    Json identifiers()
    {
        return {{"request", {{"display_no", "ORD-17"}}},
                {"bill", {{"number", "ORD-17"}, {"table_name", "T4"}, {"order_ref", "ORD-17"}, {"notes", "no onion"}}},
                {"customer", {{"name", "Ann"}, {"phone", "-"}}},
                {"items", Json::array({{{"sno", 1}, {"name", "Masala Tea"}, {"qty", 2.0}, {"rate", "10.00"},
                                        {"tax", "1.00"}, {"amount", "20.00"}}})},
                {"totals", {{"items_count", 1}, {"subtotal", "20.00"}, {"discount", "0.00"}, {"tax", "1.00"},
                            {"grand_total", "21.00"}, {"sub_total", 20.0}, {"discount_total", 0.0}, {"tax_total", 1.0}}}};
    }
};

TEST_F(GuestBill, PayloadRendersIntoAReceipt)
{
    const HttpResult payload = http->post("/rest/v1/rpc/api_get_print_payload",
                                          {{"p_store_id", shop.storeId}, {"p_kind", "guest_bill"},
                                           {"p_identifiers", identifiers().dump()}});
    // An assertion, because the body of this answer is the input of the next call.
    ASSERT_EQ(payload.status, 200) << payload.body.toStdString();

    const HttpResult rendered = http->post("/functions/v1/render_print_v2", payload.json());
    ASSERT_EQ(rendered.status, 200) << rendered.body.toStdString();
    const Json answer = rendered.json();
    const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(answer["payload_base64"]));
    EXPECT_EQ(answer["output"], "escpos");
    // The size is that of the decoded bytes, not of the longer base64 text.
    EXPECT_EQ(answer["meta"]["bytes"], bytes.size());
    EXPECT_EQ(answer["meta"]["width_chars"], 48);
    const std::string preview = answer["preview"];
    for (const char *expected : {"GUEST BILL", "No: ORD-17", "Table: T4", "Customer: Ann", "Masala Tea", "21.00",
                                 "Note: no onion"})
        EXPECT_NE(preview.find(expected), std::string::npos) << expected;
    EXPECT_EQ(preview.find("Cash"), std::string::npos) << "a guest bill lists no payments";
}

// The guest bill prints each quantity as the bill's receipt prints it, whatever
// number form the till sent.
TEST_F(GuestBill, QuantitiesPrintAsOnTheBill)
{
    struct Case
    {
        const char *name;
        // Kept as Json so that 1.0 stays a floating number and 2 an integer on their way to the
        // server.
        Json qty;
        Json unit;
        const char *printed;
    };
    const Case cases[] = {
        {"a whole count sent as 1.0", 1.0, Json(), "1"},
        {"a whole count sent as 2", 2, "qty", "2"},
        {"a weighed line", 1.25, "kg", "1.25 kg"},
        {"a weighed line of whole kilograms", 2.0, "kg", "2 kg"},
        {"a count with decimals", 0.5, "qty", "0.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Json sent = identifiers();
        sent["items"][0]["qty"] = c.qty;
        // A null unit means the key is left out of the line, not sent as null.
        if (!c.unit.is_null())
            sent["items"][0]["unit"] = c.unit;
        const HttpResult payload = http->post("/rest/v1/rpc/api_get_print_payload",
                                              {{"p_store_id", shop.storeId}, {"p_kind", "guest_bill"},
                                               {"p_identifiers", sent.dump()}});
        ASSERT_EQ(payload.status, 200) << payload.body.toStdString();
        // The number sent comes back as text: 1.25 with "kg" gives "1.25 kg", while the unit "qty"
        // adds nothing, so 2 gives "2".
        EXPECT_EQ(payload.json()["data"]["items"][0]["qty"], c.printed);
        EXPECT_EQ(orvek::backend::functions::printedQuantity(c.qty, c.unit), c.printed) << "the bill prints the same";
    }
}

TEST_F(GuestBill, RefusesOtherKindsStoresAndBadIdentifiers)
{
    const auto post = [&](Json body) { return http->post("/rest/v1/rpc/api_get_print_payload", body).status; };
    EXPECT_EQ(post({{"p_store_id", shop.storeId}, {"p_kind", "x_report"}, {"p_identifiers", "{}"}}), 400);
    EXPECT_EQ(post({{"p_store_id", shop.storeId}, {"p_kind", "guest_bill"}, {"p_identifiers", "not json"}}), 400);
    // The store exists, so the 403 is about who asks and not about an unknown id.
    const auto other = backend.createStoreWithMember("Other Shop");
    EXPECT_EQ(post({{"p_store_id", other.storeId}, {"p_kind", "guest_bill"}, {"p_identifiers", "{}"}}), 403);
    EXPECT_EQ(http->post("/functions/v1/render_print_v2", {{"kind", "no_such_document"}, {"data", Json::object()}}).status,
              400);
}

} // namespace
