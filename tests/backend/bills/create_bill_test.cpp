// Bills stored by "create_bill_and_render": numbering, cash sequences, lines and
// payments as the bill screens read them, repeated requests and the receipt.
#include "bill_fixture.h"

#include "support/printer_simulator.h"

#include <QTcpSocket>

using namespace orvek::test;
using orvek::test::PrinterSimulator;

namespace {


// Supplies the order that most tests here share. Its figures recur as literals in the tests, so a
// change to a quantity, price or tax has to be followed through all of them.
class CreateBill : public BillFixture
{
protected:
    // Three teas at 10.00 are 30.00 plus 1.50 tax, and 0.75 of rice at 80.00 is 60.00. That gives
    // the subtotal of 90.00, tax of 1.50 and total of 91.50 used below. One line is counted and
    // one weighed, so both kinds of quantity are covered.
    Json teaAndRice()
    {
        return Json::array({item(kTea, "Masala Tea", 3, 10.0, 1.5), item(kRice, "Basmati Rice", 0.75, 80.0)});
    }
};

TEST_F(CreateBill, StoresHeaderLinesAndPaymentsUnderTheOpenSequence)
{
    const Json answer = createOk(saleBody(teaAndRice(), 90.0, 1.5, Json::array({cash(91.5, 100.0)})));

    const Json result = answer["result"];
    EXPECT_EQ(answer["ok"], true);
    EXPECT_EQ(result["mode"], "create");
    EXPECT_EQ(result["invoice_number"], "INV-000001");
    EXPECT_EQ(result["invoice_no_seq"], 1);
    EXPECT_EQ(result["sequence_no"], 1);
    EXPECT_EQ(result["totals"]["grand_total"], 91.5);
    EXPECT_EQ(answer["print_mode"], Json::array({"print"}));
    // The extra parentheses are needed: the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ(answer["printer"], (Json{{"kind", "bill"}, {"version", 2}}));

    const std::string billId = result["bill_id"];
    // Read back over the REST route and not by SQL, so the test sees the types and values that a
    // client gets.
    const Json bill = http->get(QString::fromStdString("/rest/v1/bills?id=eq." + billId)).json().front();
    EXPECT_EQ(bill["sequence_id"], result["sequence_id"]);
    EXPECT_EQ(bill["transaction_type"], "sale");
    EXPECT_EQ(bill["grand_total"], 91.5);
    EXPECT_EQ(bill["metadata"]["bill_date"], "2026-03-05T10:15:00.000+05:30");
    EXPECT_EQ(bill["metadata"]["payment_method"], "Cash");

    const Json lines = http->get(QString::fromStdString(
        "/rest/v1/bill_line_items?bill_id=eq." + billId + "&order=product_name.asc")).json();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[1]["quantity"].is_number_integer()) << "a counted line keeps an integer quantity";
    EXPECT_EQ(lines[1]["quantity"], 3);
    EXPECT_EQ(lines[0]["quantity"], 0.75);
    EXPECT_EQ(lines[1]["tax"], 1.5);
    // A line's total includes its tax: 3 x 10.00 + 1.50.
    EXPECT_EQ(lines[1]["total"], 31.5);
    EXPECT_EQ(lines[0]["total"], 60.0);

    const Json payment = http->get(QString::fromStdString("/rest/v1/payments?bill_id=eq." + billId)).json().front();
    EXPECT_EQ(payment["method"], "Cash");
    EXPECT_EQ(payment["amount"], 91.5);
    EXPECT_EQ(payment["metadata"]["tendered"], 100.0);
    // Change from the cash handed over: 100.00 - 91.50.
    EXPECT_EQ(payment["metadata"]["balance"], 8.5);
}

TEST_F(CreateBill, NumbersInvoicesPerStoreWithoutGaps)
{
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(createOk(saleBody(teaAndRice(), 90.0, 1.5))["result"]["invoice_no_seq"], i);

    // A refused request between two sales uses no number.
    Json bad = saleBody(teaAndRice(), 90.0, 1.5);
    // Pays 10.00 on a bill of 91.50. If a number were taken before this check, the next sale would
    // be INV-000005 and the series would have a gap.
    bad["payments"]["lines"][0]["paid_amount"] = 10.0;
    EXPECT_EQ(call(bad).status, 400);
    EXPECT_EQ(createOk(saleBody(teaAndRice(), 90.0, 1.5))["result"]["invoice_number"], "INV-000004");

    // Another store counts from 1.
    const auto other = backend.createStoreWithMember("Other Shop");
    // Token and store id have to change together, as a body that names a store other than the
    // caller's is refused.
    http->setToken(QString::fromStdString(other.accessToken));
    Json body = saleBody(teaAndRice(), 90.0, 1.5);
    body["store_id"] = other.storeId;
    EXPECT_EQ(createOk(body)["result"]["invoice_number"], "INV-000001");
}

// A client that lost the answer can send the sale again under the same key without charging twice.
TEST_F(CreateBill, ARepeatedKeyAnswersTheFirstBillAgain)
{
    Json body = saleBody(teaAndRice(), 90.0, 1.5);
    body["idempotency_key"] = "7d4f1f0e-3c1a-4b8e-9d55-2f9a1c0b7e11";
    const Json first = createOk(body);
    const Json second = createOk(body);

    // The whole answer is compared, so bill id, invoice number, preview and printer bytes all come
    // back as they were the first time.
    EXPECT_EQ(second, first);
    EXPECT_EQ(count("bills"), 1);
    EXPECT_EQ(count("bill_line_items"), 2);
    EXPECT_EQ(count("payments"), 1);

    // The content is unchanged and only the key is new, yet a second bill is made: equal sales are
    // told apart by their key, not by what is in them.
    body["idempotency_key"] = "another-order";
    EXPECT_EQ(createOk(body)["result"]["invoice_no_seq"], 2);
}

TEST_F(CreateBill, ARepeatedKeyWithAnotherRequestIsRefused)
{
    Json body = saleBody(teaAndRice(), 90.0, 1.5);
    body["idempotency_key"] = "5b0e8c1a-2f3d-4e6a-9b7c-1d2e3f4a5b6c";
    const Json first = createOk(body);

    // The client stamps the time anew when it repeats a sale whose answer was lost.
    Json repeated = body;
    // Only the date differs from the first request, and it must not count as a different sale, or
    // an honest repeat would be answered with 422.
    repeated["bill"]["bill_date"] = "2026-03-05T10:16:30.000+05:30";
    EXPECT_EQ(createOk(repeated), first);

    // Other lines and another total under the used key. Answering with the first bill would hide
    // that this sale was not stored, so it is refused.
    Json changed = saleBody(Json::array({item(kTea, "Masala Tea", 3, 10.0)}), 30.0, 0.0);
    changed["idempotency_key"] = body["idempotency_key"];
    const HttpResult answer = call(changed);
    EXPECT_EQ(answer.status, 422) << answer.body.toStdString();
    EXPECT_EQ(answer.json()["message"], "idempotency_key_mismatch");
    EXPECT_EQ(count("bills"), 1);
    EXPECT_EQ(count("bill_line_items"), 2);
    // Still 1: neither the repeat nor the refused request took an invoice number.
    EXPECT_EQ(backend.sql("SELECT last_no FROM invoice_counters").front()["last_no"], 1);
}

TEST_F(CreateBill, OpensANewSequenceWhenTheLastOneIsClosed)
{
    const Json first = createOk(saleBody(teaAndRice(), 90.0, 1.5));
    // Closes the sequence directly in the database, so the next sale finds none open and has to
    // start number 2.
    backend.sql("UPDATE cash_sequences SET closed_at = '2026-03-05T20:00:00.000+00:00'");
    const Json second = createOk(saleBody(teaAndRice(), 90.0, 1.5));
    EXPECT_EQ(second["result"]["sequence_no"], 2);
    EXPECT_NE(second["result"]["sequence_id"], first["result"]["sequence_id"]);
}

TEST_F(CreateBill, AnUpdateReplacesLinesAndKeepsTheInvoiceNumber)
{
    const Json created = createOk(saleBody(teaAndRice(), 90.0, 1.5));
    const std::string billId = created["result"]["bill_id"];

    // Five teas at 10.00 plus 2.50 tax make 52.50. The rice is left out, so a single remaining
    // line shows that the old lines were replaced and not added to.
    Json body = saleBody(Json::array({item(kTea, "Masala Tea", 5, 10.0, 2.5)}), 50.0, 2.5);
    body["existing_bill_id"] = billId;
    body["bill"]["metadata"] = Json::object();
    const Json updated = createOk(body);

    EXPECT_EQ(updated["result"]["mode"], "update");
    EXPECT_EQ(updated["result"]["bill_id"], billId);
    EXPECT_EQ(updated["result"]["invoice_number"], "INV-000001");
    EXPECT_EQ(count("bills"), 1);
    const auto lines = backend.sql("SELECT product_name, quantity FROM bill_line_items");
    ASSERT_EQ(lines.size(), 1u);
    // The column holds the quantity as text, hence "5" here, while the REST route answers a number
    // for it.
    EXPECT_EQ(lines.front()["quantity"], "5");
    EXPECT_EQ(backend.sql("SELECT grand_total FROM bills").front()["grand_total"], 52.5);
}

TEST_F(CreateBill, RefundsUpToWhatWasSoldAcrossSeveralRefunds)
{
    const std::string billId = createOk(saleBody(teaAndRice(), 90.0, 1.5))["result"]["bill_id"];

    // Two of the three teas go back, with their share of the tax: 1.50 / 3 = 0.50 each.
    const Json first = createOk(refundBody(billId, Json::array({item(kTea, "Masala Tea", 2, 10.0, 1.0)}), 20.0, 1.0));
    EXPECT_EQ(first["result"]["mode"], "refund");
    EXPECT_EQ(first["printer"]["kind"], "refund");
    EXPECT_NE(first["preview"].get<std::string>().find("Refund of: INV-000001"), std::string::npos);
    // The link to the original sale is kept in the refund's metadata, so it is pulled out with
    // json_extract.
    const auto stored = backend.sql("SELECT transaction_type, json_extract(metadata, '$.refund_of_bill_id') AS of "
                                    "FROM bills WHERE id = ?", {first["result"]["bill_id"]});
    EXPECT_EQ(stored.front()["transaction_type"], "refund");
    EXPECT_EQ(stored.front()["of"], billId);

    // 2 + 1 uses up the three teas sold. The same request sent once more is then refused, although
    // one tea alone is fewer than three: earlier refunds are added up.
    createOk(refundBody(billId, Json::array({item(kTea, "Masala Tea", 1, 10.0, 0.5)}), 10.0, 0.5));
    const HttpResult third = call(refundBody(billId, Json::array({item(kTea, "Masala Tea", 1, 10.0, 0.5)}), 10.0, 0.5));
    EXPECT_EQ(third.status, 400);
    EXPECT_EQ(third.json()["message"], "refund_qty_exceeds_original");
}

TEST_F(CreateBill, TheEditOfARefundDoesNotCountItsOwnLinesTwice)
{
    const std::string billId = createOk(saleBody(teaAndRice(), 90.0, 1.5))["result"]["bill_id"];
    const std::string refundId =
        createOk(refundBody(billId, Json::array({item(kTea, "Masala Tea", 3, 10.0, 1.5)}), 30.0, 1.5))["result"]["bill_id"];

    // The stored refund already holds all three teas. If its own lines were still counted during
    // the edit, 3 + 2 = 5 would exceed the 3 sold and the edit would be refused.
    Json edit = refundBody(billId, Json::array({item(kTea, "Masala Tea", 2, 10.0, 1.0)}), 20.0, 1.0);
    edit["existing_bill_id"] = refundId;
    edit["bill"]["transaction_type"] = "refund";
    const Json answer = createOk(edit);
    // The mode tells what the request did, an update, while the stored type below stays a refund.
    EXPECT_EQ(answer["result"]["mode"], "update");
    EXPECT_EQ(backend.sql("SELECT transaction_type FROM bills WHERE id = ?", {refundId}).front()["transaction_type"],
              "refund");
}

TEST_F(CreateBill, ReceiptBytesReachThePrinterWithLinesAndTotals)
{
    const Json answer = createOk(saleBody(teaAndRice(), 90.0, 1.5, Json::array({cash(91.5, 100.0)})));
    // The receipt travels as base64, since raw printer bytes do not fit into a JSON string.
    const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(answer["print_escpos_b64"]));
    const std::string preview = answer["preview"];

    PrinterSimulator printer;
    ASSERT_TRUE(printer.start());
    QTcpSocket socket;
    socket.connectToHost(printer.host(), printer.port());
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write(bytes);
    ASSERT_TRUE(socket.waitForBytesWritten(5000));
    socket.disconnectFromHost();
    ASSERT_TRUE(printer.waitForCompletedJobs(1));
    const QByteArray job = printer.lastJob();

    EXPECT_EQ(job, bytes);
    // ESC @ resets the printer, so settings left by an earlier job do not affect this receipt.
    EXPECT_TRUE(job.startsWith("\x1b@"));
    // Looked for in both the bytes and the preview, so the two cannot drift apart. The time is the
    // 10:15 written in the bill's date with its +05:30 offset; in UTC it would read 04:45.
    for (const char *expected : {"Corner Shop", "No: INV-000001", "2026-03-05 10:15", "Masala Tea", "Basmati Rice",
                                 "0.75", "91.50", "Change", "8.50"}) {
        EXPECT_TRUE(job.contains(expected)) << expected;
        EXPECT_NE(preview.find(expected), std::string::npos) << expected;
    }
    // "TOTAL" and "91.50" take 5 columns each, which leaves 48 - 5 - 5 = 38 spaces between them.
    EXPECT_TRUE(job.contains("TOTAL" + QByteArray(48 - 5 - 5, ' ') + "91.50")) << "48 columns on 80 mm paper";
    EXPECT_TRUE(job.contains("\x1dV")) << "the receipt ends with a cut";
}

TEST_F(CreateBill, ArabicItemNamesPrintAsRaster)
{
    const Json answer = createOk(saleBody(Json::array({item(kTea, "شاي بالنعناع", 2, 5.0)}), 10.0, 0.0));
    const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(answer["print_escpos_b64"]));
    EXPECT_TRUE(bytes.contains(QByteArray("\x1dv0", 3))) << "a raster line (GS v 0)";
    EXPECT_FALSE(bytes.contains("???")) << "no replacement characters for the name";
    // The preview keeps the name as text, while the printer gets it as a picture.
    EXPECT_NE(answer["preview"].get<std::string>().find("شاي بالنعناع"), std::string::npos);
}

TEST_F(CreateBill, AStoreLayoutOf32ColumnsIsUsed)
{
    // A layout of one row only, so whatever else the receipt shows would have to come from the
    // default layout.
    const Json layout{{"printer", {{"width_chars", 32}}},
                      {"blocks", Json::array({{{"type", "row"},
                                               {"cols", Json::array({{{"w", 1}, {"text", "TOTAL"}},
                                                                     {{"w", 1}, {"text", "{{totals.grand_total}}"},
                                                                      {"align", "right"}}})}}})}};
    backend.sql("INSERT INTO store_printer_templates (id, store_id, use_for, template_key, overrides, is_active) "
                "VALUES ('5b0e8a4c-2222-4a7e-9a0a-000000000001', ?, 'bill', 'bill_default', ?, 1)",
                {shop.storeId, layout.dump()});
    const Json answer = createOk(saleBody(teaAndRice(), 90.0, 1.5));
    // Compared as a whole: 32 - 5 - 5 = 22 spaces fill the row, and nothing of the default layout
    // may appear around it.
    EXPECT_EQ(answer["preview"], "TOTAL" + std::string(32 - 5 - 5, ' ') + "91.50");
}

} // namespace
