// The bodies the checkout sends to "create_bill_and_render", one per action, and
// the order lines as bill items.
#include "sales/screens/billing/models/bill_payload.h"
#include "sales/services/bill_request_body.h"

#include <gtest/gtest.h>

using namespace orvek;

namespace {

// A fixed time with its own offset. It should appear unchanged in the bodies of new sales and
// refunds, while updates carry the bill's own date instead.
const QString kNow = QStringLiteral("2026-03-05T10:15:00.000+05:30");

// Fills the fields for more than one action at once: both bill ids, both kinds of notes and a bill
// date. The expected bodies thereby show what each action picks and what it leaves out. A refund,
// for example, sends refundNotes as its notes and billId as the bill it refunds.
CreateBillArgs baseArgs(BillAction action)
{
    CreateBillArgs args;
    args.billId = QStringLiteral("bill-1");
    args.refundOfBillId = QStringLiteral("bill-0");
    args.customerId = QStringLiteral("cust-1");
    args.customerName = QStringLiteral("Ann");
    // Differs from kNow in day, time and offset, so a body that used the wrong one of the two
    // cannot match. It is written out in UTC with a trailing Z.
    args.billDate = QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC);
    args.billDiscount = Money::fromCents(100);
    args.grandTotal = Money::fromCents(3516);
    args.subtotal = Money::fromCents(3416);
    args.totalDiscount = Money::fromCents(100);
    args.totalTax = Money::fromCents(200);
    args.items = Json::array({Json{{"product_id", "p1"}}});
    args.notes = QStringLiteral("no sugar");
    args.action = action;
    args.payments = Json{{"total_paid_amount", 35.16}};
    args.refundNotes = QStringLiteral("damaged");
    return args;
}

// Bodies are compared as dumped text, so the order of keys and the number format (1.0, not 1) are
// part of what is checked. Adding or moving a key in the builder means changing these strings.
TEST(BillRequestBody, GoldenBodiesPerAction)
{
    struct Case
    {
        const char *name;
        CreateBillArgs args;
        const char *expected;
    };
    // An update of a refund names two bills: existing_bill_id is the refund being edited (bill-1)
    // and refund_of_bill_id is the sale behind it (bill-0). The flag also switches the printer
    // kind and adds the transaction type.
    CreateBillArgs refundEdit = baseArgs(BillAction::Update);
    refundEdit.isRefundEdit = true;
    CreateBillArgs anonymous = baseArgs(BillAction::Create);
    // An absent customer leaves both customer keys out of the body; they are not sent as null. The
    // order key is likewise present only when set, at the very end.
    anonymous.customerId.reset();
    anonymous.customerName = QString();
    anonymous.idempotencyKey = QStringLiteral("key-1");

    // Apart from ids and dates, the actions differ in small ways: a plain sale has no metadata
    // key, whereas updates and the refund send an empty object. The customer keys come before the
    // notes in a sale and after them in the others.
    const std::vector<Case> cases = {
        {"create", baseArgs(BillAction::Create),
         R"({"store_id":"s1","print_mode":["print"],"printer_kind":"bill","printer_version":2,"printer_overrides":null,)"
         R"("bill":{"bill_date":"2026-03-05T10:15:00.000+05:30","grand_total":35.16,"total_tax":2.0,"bill_discount":1.0,)"
         R"("total_discount":1.0,"subtotal":34.16,"customer_id":"cust-1","customer_name":"Ann","notes":"no sugar"},)"
         R"("items":[{"product_id":"p1"}],"payments":{"total_paid_amount":35.16}})"},
        {"update", baseArgs(BillAction::Update),
         R"({"store_id":"s1","print_mode":["print"],"printer_kind":"bill","printer_version":2,"printer_overrides":null,)"
         R"("existing_bill_id":"bill-1","bill":{"bill_date":"2026-03-01T09:30:00.000Z","grand_total":35.16,"total_tax":2.0,)"
         R"("bill_discount":1.0,"total_discount":1.0,"subtotal":34.16,"metadata":{},"notes":"no sugar",)"
         R"("customer_id":"cust-1","customer_name":"Ann"},"items":[{"product_id":"p1"}],)"
         R"("payments":{"total_paid_amount":35.16}})"},
        {"update of a refund", refundEdit,
         R"({"store_id":"s1","print_mode":["print"],"printer_kind":"refund","printer_version":2,"printer_overrides":null,)"
         R"("refund_of_bill_id":"bill-0","existing_bill_id":"bill-1","bill":{"bill_date":"2026-03-01T09:30:00.000Z",)"
         R"("grand_total":35.16,"total_tax":2.0,"bill_discount":1.0,"total_discount":1.0,"subtotal":34.16,"metadata":{},)"
         R"("notes":"no sugar","transaction_type":"refund","customer_id":"cust-1","customer_name":"Ann"},)"
         R"("items":[{"product_id":"p1"}],"payments":{"total_paid_amount":35.16}})"},
        {"refund", baseArgs(BillAction::Refund),
         R"({"store_id":"s1","print_mode":["print"],"printer_kind":"refund","printer_version":2,"printer_overrides":null,)"
         R"("refund_of_bill_id":"bill-1","bill":{"bill_date":"2026-03-05T10:15:00.000+05:30","grand_total":35.16,)"
         R"("total_tax":2.0,"bill_discount":1.0,"total_discount":1.0,"subtotal":34.16,"metadata":{},"notes":"damaged",)"
         R"("customer_id":"cust-1","customer_name":"Ann"},"items":[{"product_id":"p1"}],)"
         R"("payments":{"total_paid_amount":35.16}})"},
        {"sale without a customer, with its order key", anonymous,
         R"({"store_id":"s1","print_mode":["print"],"printer_kind":"bill","printer_version":2,"printer_overrides":null,)"
         R"("bill":{"bill_date":"2026-03-05T10:15:00.000+05:30","grand_total":35.16,"total_tax":2.0,"bill_discount":1.0,)"
         R"("total_discount":1.0,"subtotal":34.16,"notes":"no sugar"},"items":[{"product_id":"p1"}],)"
         R"("payments":{"total_paid_amount":35.16},"idempotency_key":"key-1"})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(createBillRequestBody(c.args, QStringLiteral("s1"), kNow).dump(), c.expected);
    }
}

TEST(BillRequestBody, ItemsCarryQuantityOrWeightAndTheTaxAsThePathWants)
{
    ProductModel counted;
    counted.id = QStringLiteral("p1");
    counted.name = QStringLiteral("Tea");
    counted.price = Money::fromCents(1000);
    counted.tax = Money::fromCents(150);
    counted.quantity = Quantity::whole(3);
    counted.metadata = Metadata{ProductUnit::qty, std::nullopt};
    // Copied from the counted line, so it still holds quantity 3. The 0.75 expected as its
    // quantity below shows that a weighed line sends its weight instead.
    ProductModel weighed = counted;
    weighed.metadata = Metadata{ProductUnit::kg, QStringLiteral("thin slices")};
    weighed.weight = 0.75;
    // No tax at all, as opposed to a tax of zero, to see what each path writes in its place.
    weighed.tax.reset();

    const Json printed = billItemJson(counted, true, QStringLiteral("T4"));
    // With the second argument true, the tax is the text "1.50" while the other amounts stay
    // numbers. Unset ids become empty strings in the metadata, but an unset note or kitchen flag
    // is null.
    EXPECT_EQ(printed.dump(),
              R"({"product_id":"p1","quantity":3,"unit_price":10.0,"tax":"1.50","discount":0.0,"product_name":"Tea",)"
              R"("cost":10.0,"send_to_kitchen":null,"metadata":{"unit":"qty","price":10.0,"tax_id":"","is_scaled":false,)"
              R"("note":null,"portion_type_id":"","price_list_id":"","table_name":"T4"}})");
    const Json saved = billItemJson(weighed, false, QString());
    EXPECT_EQ(saved["quantity"], 0.75);
    // A missing tax is a numeric zero here and also on the other path, checked last, where a tax
    // that is set would be text.
    EXPECT_EQ(saved["tax"], 0);
    EXPECT_EQ(saved["metadata"]["is_scaled"], true);
    EXPECT_EQ(saved["metadata"]["note"], "thin slices");
    // An empty table name is written as a dash.
    EXPECT_EQ(saved["metadata"]["table_name"], "-");
    EXPECT_EQ(billItemJson(weighed, true, QString())["tax"], 0.0);
}

} // namespace
