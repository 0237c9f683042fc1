// The bill view against a real local backend: the receipt and parts it loads,
// the reprint's bytes, the PDF and its hand-off, the delete's refusals and the
// arguments an edit or a refund hands to the sales screen.
#include "core/messenger.h"
#include "core/router.h"
#include "core/translations/app_translations.h"
#include "core/utils/text_direction.h"
#include "printers/services/printer_service.h"
#include "core/utils/variant_json.h"
#include "sales/screens/billhistory/controllers/billhistory_controller.h"
#include "sales/screens/billhistory/models/bill_pdf.h"
#include "support/printer_simulator.h"
#include "support/recording_share_service.h"
#include "support/scoped_home.h"
#include "support/signed_in_member.h"
#include "support/test_http.h"

#include <QProcess>
#include <QTest>
#include <QTemporaryDir>

using namespace orvek;
using namespace orvek::test;

namespace {

const char *kBillTea = "0b5e6a4c-1111-4a7e-9a0a-000000000001";

// Bills are created through the backend's own function instead of by SQL, so the receipt, lines
// and payments a test compares are what the backend produced. open() then builds the controller on
// such a bill and waits for its parts.
class BillDetail : public SignedInMemberFixture
{
protected:
    void SetUp() override
    {
        SignedInMemberFixture::SetUp();
        http = backend.clientFor(member);
    }

    // The share service and the printer port are process-wide. Left as a test set them, a later
    // test would share into this one's recorder or print to a simulator that is gone.
    void TearDown() override
    {
        platform::ShareService::install(nullptr);
        PrinterService::instance().setNetworkPort(PrinterService::kNetworkPort);
        SignedInMemberFixture::TearDown();
    }

    // The tax is that of the whole line, not of one tea: store() passes 1.0 for two teas. Cost is
    // set equal to the unit price.
    static Json teaLine(Json quantity, double price, double tax)
    {
        return {{"product_id", kBillTea}, {"quantity", quantity}, {"unit_price", price}, {"tax", tax},
                {"discount", 0.0}, {"product_name", "Masala Tea"}, {"cost", price},
                {"metadata", {{"unit", "qty"}, {"tax_id", ""}, {"table_name", "-"}}}};
    }

    // A sale, or the refund of `refundOf`, of `quantity` teas at 10.00 with 0.50 tax each.
    Json store(int quantity, const std::string &refundOf = {})
    {
        // Each tea comes to 10.00 plus 0.50 tax, so two make a subtotal of 20.00, tax of 1.00 and
        // a total of 21.00, paid in full in cash with no change. A refund is sent with the same
        // positive amounts.
        const double total = quantity * 10.5;
        Json body{{"store_id", member.storeId}, {"print_mode", {"print"}},
                  {"printer_kind", refundOf.empty() ? "bill" : "refund"}, {"printer_version", 2},
                  {"bill", {{"bill_date", "2026-03-05T10:15:00.000+05:30"}, {"grand_total", total},
                            {"total_tax", quantity * 0.5}, {"bill_discount", 0.0}, {"total_discount", 0.0},
                            {"subtotal", quantity * 10.0}, {"notes", ""}, {"customer_name", "Asha"}}},
                  {"items", Json::array({teaLine(quantity, 10.0, quantity * 0.5)})},
                  {"payments", {{"total_paid_amount", total},
                                {"lines", Json::array({{{"line_no", 1}, {"method_id", "m-cash"}, {"method_code", "cash"},
                                                        {"method_name", "Cash"}, {"paid_amount", total},
                                                        {"details", {{"tendered_amount", total}, {"change_amount", 0}}}}})}}}};
        // Added only for a refund, so the request for a sale does not carry the key at all.
        if (!refundOf.empty())
            body["refund_of_bill_id"] = refundOf;
        const HttpResult answer = http->post("/functions/v1/create_bill_and_render", body);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one. Callers read the bill's id, the receipt preview and the
        // printer bytes from this answer.
        EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
        return answer.json();
    }

    // The bill as the list hands it over: its row, as a map of its JSON fields.
    QVariant listed(const std::string &billId)
    {
        const Json rows = http->get(QString::fromStdString("/rest/v1/bills?id=eq." + billId)).json();
        return jsonToVariant(rows.at(0));
    }

    // The bill as a customer's history hands it over: the bill itself.
    QVariant fromHistory(const std::string &billId)
    {
        const Json rows = http->get(QString::fromStdString("/rest/v1/bills?id=eq." + billId)).json();
        return QVariant::fromValue(BillsModel::fromJson(rows.at(0)));
    }

    // Takes the bill in the form the bills list hands over; a test that wants the history's form
    // passes fromHistory() to the other overload.
    std::unique_ptr<BillhistoryController> open(const std::string &billId)
    {
        return open(listed(billId));
    }

    // Waits for the receipt, the lines and at least one payment, so it suits only bills that exist
    // and have been paid. Whether the cash sequence is open is not part of the wait; tests that
    // need that wait for it themselves. The controller is returned even when the wait runs out,
    // with the failure already recorded.
    std::unique_ptr<BillhistoryController> open(const QVariant &handedOver)
    {
        auto controller = std::make_unique<BillhistoryController>(*client, handedOver);
        controller->onInit();
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return !controller->isRendering() && controller->linesLoaded() && !controller->payments().isEmpty();
        }));
        return controller;
    }

    std::unique_ptr<TestHttp> http;
};

TEST_F(BillDetail, ShowsTheReceiptOfCreationAndLoadsLinesPaymentsAndCustomer)
{
    const Json sale = store(3);
    const std::string billId = sale["result"]["bill_id"];
    // One hand-over is a map of JSON fields, the other a BillsModel inside the variant. The
    // controller has to find the same bill from either.
    const std::pair<const char *, QVariant> handOvers[] = {{"from the bills list", listed(billId)},
                                                           {"from a customer's history", fromHistory(billId)}};
    for (const auto &[from, handedOver] : handOvers) {
        SCOPED_TRACE(from);
        auto detail = open(handedOver);
        // The receipt must match what creation returned character for character, so a bill viewed
        // later shows the receipt the customer was given.
        EXPECT_EQ(detail->receiptPreview().toStdString(), sale["preview"].get<std::string>());
        EXPECT_EQ(detail->receiptBase64().toStdString(), sale["print_escpos_b64"].get<std::string>());
        EXPECT_EQ(detail->billItems().size(), 1);
        ASSERT_FALSE(detail->payments().isEmpty());
        EXPECT_EQ(detail->payments().first().method, "Cash");
        EXPECT_FALSE(detail->isRefund());
    }
    EXPECT_TRUE(reports.empty());
}

TEST_F(BillDetail, AnUnknownBillShowsAnEmptyReceiptAndOffersNoEdit)
{
    // Built by hand because open() would wait in vain for lines and payments. The map holds
    // nothing but an id that matches no bill, and the end of rendering is the one thing left to
    // wait for.
    BillhistoryController detail(*client, QVariantMap{{"id", "9f9f9f9f-0000-4000-8000-000000000000"}});
    detail.onInit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !detail.isRendering(); }));
    EXPECT_EQ(detail.receiptPreview(), "");
    EXPECT_FALSE(detail.linesLoaded());
    awaitTask(detail.printBill()); // nothing to print, nothing shown
    EXPECT_TRUE(Messenger::instance().history().isEmpty());
}

TEST_F(BillDetail, ReprintSendsExactlyTheDecodedBytes)
{
    PrinterSimulator printer;
    ASSERT_TRUE(printer.start());
    PrinterService::instance().setNetworkPort(printer.port());
    // The saved printer carries the simulator's host; the simulator's port reaches the print
    // service through setNetworkPort above.
    awaitTask(SecureStorage::savePrinter(
        SavedPrinter{printer.host(), QStringLiteral("Counter"), PrinterConnectionType::NETWORK, std::nullopt,
                     std::nullopt, std::nullopt}));
    const Json sale = store(2);
    auto detail = open(sale["result"]["bill_id"]);
    awaitTask(detail->printBill());
    // The job is read only once the simulator has it complete; reading earlier could compare half
    // a receipt.
    ASSERT_TRUE(printer.waitForCompletedJobs(1));
    // Compared with the bytes from creation after Base64 decoding, so anything added, dropped or
    // re-encoded on the way to the printer fails the test.
    EXPECT_EQ(printer.lastJob(), QByteArray::fromBase64(QByteArray::fromStdString(sale["print_escpos_b64"])));
    EXPECT_FALSE(detail->isPrinting());
}

TEST_F(BillDetail, PdfFileNamesAreSafe)
{
    struct Case
    {
        std::optional<QString> invoice, date;
        QString expected;
    };
    // Letters, digits, dots and hyphens in these names stay, and a run of other characters becomes
    // one underscore: the comma and space in "2026, 10" give "2026_10", and the Arabic word before
    // "-7" shrinks to "_". Slashes go the same way, so "../../etc/x" cannot name another folder. A
    // missing invoice number reads "Bill" and a missing date "-".
    const Case cases[] = {
        {QStringLiteral("INV/2026 001"), QStringLiteral("5 Mar 2026, 10:15 AM"),
         QStringLiteral("bill_INV_2026_001_5_Mar_2026_10_15_AM.pdf")},
        {std::nullopt, std::nullopt, QStringLiteral("bill_Bill_-.pdf")},
        {QStringLiteral("../../etc/x"), QStringLiteral("-"), QStringLiteral("bill_.._.._etc_x_-.pdf")},
        {QString::fromUtf8("فاتورة-7"), QStringLiteral("1.2"), QStringLiteral("bill__-7_1.2.pdf")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(billPdfFileName(c.invoice, c.date), c.expected);
}

TEST_F(BillDetail, PdfContinuesOnFurtherPagesAndHoldsTheText)
{
    QTemporaryDir dir;
    const QString shortPath = dir.filePath("short.pdf"), longPath = dir.filePath("long.pdf");
    QStringList lines{QStringLiteral("INV-000042"), QStringLiteral("TOTAL 91.50")};
    EXPECT_EQ(writeBillPdf(shortPath, lines.join('\n')), 1);
    // An empty receipt still gives a file of one page.
    EXPECT_EQ(writeBillPdf(dir.filePath("empty.pdf"), QString()), 1);
    // Inserting at index 1 keeps the invoice number first and the total last, with 118 lines
    // between them, 120 in all.
    for (int i = 0; i < 118; ++i)
        lines.insert(1, QStringLiteral("Masala Tea %1").arg(i));
    // How many lines a page holds follows the font's line height; what matters is that the
    // receipt runs on instead of being cut, with its last line (the total) still in the file.
    EXPECT_GE(writeBillPdf(longPath, lines.join('\n')), 2);

    QProcess text;
    // Needs the pdftotext program on the path; without it the wait below fails the test. The "-"
    // sends the text to standard output instead of a file.
    text.start(QStringLiteral("pdftotext"), {longPath, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString extracted = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(extracted.contains(QStringLiteral("INV-000042")));
    EXPECT_TRUE(extracted.contains(QStringLiteral("TOTAL 91.50")));
}

TEST_F(BillDetail, ShareHandsTheWrittenPdfOver)
{
    const ScopedHome home;
    // Shared, so the test can still read the recorded calls after handing the service over.
    auto share = std::make_shared<RecordingShareService>();
    platform::ShareService::install(share);
    const Json sale = store(1);
    auto detail = open(sale["result"]["bill_id"]);
    // Counts the messages already shown, so that the comparison below covers only what sharing
    // adds: exactly one message.
    const qsizetype told = Messenger::instance().history().size();
    awaitTask(detail->shareBill());
    ASSERT_EQ(share->calls.size(), 1);
    const auto &call = share->calls.first();
    EXPECT_EQ(call.kind, RecordingShareService::Call::Share);
    EXPECT_EQ(call.path, detail->lastPdfPath());
    // In the member's documents, never the temporary folder, and the member is told where.
    EXPECT_EQ(QFileInfo(call.path).absolutePath(), QDir(home.path()).filePath(QStringLiteral("Documents")));
    EXPECT_EQ(Messenger::instance().history().mid(told),
              QStringList{QStringLiteral("Bill saved as ") + leftToRight(QDir::toNativeSeparators(call.path))});
    // The first bill of this test's store has number 1. Only the start of the name is checked, as
    // the rest comes from the bill's date.
    EXPECT_TRUE(QFileInfo(call.path).fileName().startsWith(QStringLiteral("bill_INV-000001_")));
    EXPECT_EQ(call.content.text, trKey(QStringLiteral("bill_receipt")));
    EXPECT_EQ(call.content.subject, trKey(QStringLiteral("bill_receipt")));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {call.path, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("INV-000001")));
    EXPECT_FALSE(detail->isSharing());

    // No application takes it: the file stays where the member is told, with why.
    share->refusal = QStringLiteral("no application shares PDF files");
    awaitTask(detail->shareBill());
    // lastPdfPath() is read again here because the message must name the file of this second
    // share.
    EXPECT_EQ(Messenger::instance().history().last(), QStringLiteral("Bill saved as ")
                                                          + leftToRight(QDir::toNativeSeparators(detail->lastPdfPath()))
                                                          + QStringLiteral(". It was not opened: no application shares PDF files"));
}

TEST_F(BillDetail, ARefusedDeleteSaysWhyAndKeepsTheBill)
{
    const std::string saleId = store(2)["result"]["bill_id"];
    // One of the two teas is refunded, which is enough to block deleting the sale.
    store(1, saleId);
    // Answers yes to the question, so the refusal below cannot be mistaken for a cancelled dialog.
    Messenger::instance().setDialogAnswerer([](const QString &, const QString &) { return true; });
    auto detail = open(saleId);
    awaitTask(detail->deleteBill(QString::fromStdString(saleId)));
    EXPECT_TRUE(Messenger::instance().history().contains(QStringLiteral("Cannot delete bill: it has refunds.")));
    EXPECT_FALSE(detail->isDeleting());
    // The sale and its refund are both still there.
    EXPECT_EQ(backend.sql("SELECT COUNT(*) AS n FROM bills").front()["n"], 2);

    // The same controller is given another id: the delete goes by the id passed in, not by the
    // bill on view.
    awaitTask(detail->deleteBill(QStringLiteral("9f9f9f9f-0000-4000-8000-000000000000")));
    EXPECT_TRUE(Messenger::instance().history().contains(QStringLiteral("Bill not found.")));
    // This fixture's TearDown does not clear the answerer, so the test does it here.
    Messenger::instance().setDialogAnswerer({});
}

TEST_F(BillDetail, EditAndRefundHandTheBillItsLinesAndPaymentOver)
{
    const std::string saleId = store(2)["result"]["bill_id"];
    const std::string refundId = store(1, saleId)["result"]["bill_id"];
    auto sale = open(saleId);
    // True asks for the arguments of a refund, false for those of an edit.
    const QVariantMap refund = sale->handOffArguments(true);
    EXPECT_EQ(refund.value("isRefund"), true);
    EXPECT_EQ(refund.value("isEdit"), false);
    // For a refund of a sale the key is absent, not merely false.
    EXPECT_FALSE(refund.contains("isRefundEdit"));
    EXPECT_EQ(refund.value("billItem").toList().size(), 1);
    EXPECT_EQ(refund.value("payment").toMap().value("method"), "Cash");
    // The bill carries the name "Asha" but no customer record, and a name alone yields no
    // customer.
    EXPECT_TRUE(refund.value("customer").isNull());
    EXPECT_EQ(refund.value("bill").toMap().value("id").toString().toStdString(), saleId);

    auto ofRefund = open(refundId);
    EXPECT_TRUE(ofRefund->isRefund());
    const QVariantMap edit = ofRefund->handOffArguments(false);
    EXPECT_EQ(edit.value("isEdit"), true);
    // Editing a bill that is itself a refund sets both flags, so the sales screen can tell it from
    // the edit of a sale.
    EXPECT_EQ(edit.value("isRefundEdit"), true);

    // An edit takes every payment of the bill along, with the method it was paid by.
    const QVariantList payments = sale->handOffArguments(false).value("payments").toList();
    ASSERT_EQ(payments.size(), 1);
    const QVariantMap paid = payments.first().toMap();
    // Two teas at 10.50 each, tax included.
    EXPECT_EQ(paid.value("amount").toDouble(), 21.0);
    EXPECT_EQ(paid.value("metadata").toMap().value("method_id"), "m-cash");
    EXPECT_EQ(paid.value("metadata").toMap().value("method_code"), "cash");
    // A refund takes the single "payment" checked above; the list may be missing or present
    // without a value.
    EXPECT_FALSE(refund.contains("payments") && refund.value("payments").isValid());
}

// Edit is offered while the bill's cash sequence is open, once its lines and
// payments are in; a bill of a closed sequence (its Z report taken) says why it
// cannot be edited, and its edit does not start.
TEST_F(BillDetail, EditIsOfferedOnlyWhileTheBillsCashIsOpen)
{
    const std::string billId = store(1)["result"]["bill_id"];
    auto openBill = open(billId);
    // Waited for separately, since open() returns once lines and payments are in and does not look
    // at the cash sequence.
    ASSERT_TRUE(QTest::qWaitFor([&] { return openBill->editReady(); }));
    EXPECT_FALSE(openBill->sequenceClosed());

    // Closes the store's sequences directly in the database. The controllers below are opened
    // afterwards and so load the closed state.
    backend.sql("UPDATE cash_sequences SET closed_at = '2026-03-05T20:00:00.000+00:00' WHERE store_id = ?",
                {member.storeId});
    for (const auto &handedOver : {listed(billId), fromHistory(billId)}) {
        auto closed = open(handedOver);
        // Waiting for the closed state first gives the next check its meaning: editReady() is also
        // false while a bill is still loading.
        ASSERT_TRUE(QTest::qWaitFor([&] { return closed->sequenceClosed(); }));
        EXPECT_FALSE(closed->editReady());
        const QString before = Router::instance().currentPath();
        awaitTask(closed->editBill());
        EXPECT_EQ(Router::instance().currentPath(), before) << "the sales screen does not open";
        EXPECT_FALSE(closed->isEditing());
    }
    EXPECT_TRUE(reports.empty());
}

// Remove of a closed sequence's bill (its Z report counted it) is blocked with its
// reason, as Edit is: nothing is asked and nothing removed. An open one's is offered.
TEST_F(BillDetail, RemoveIsBlockedWithItsReasonOnceTheBillsCashIsClosed)
{
    const std::string billId = store(1)["result"]["bill_id"];
    QStringList asked;
    // Records each question's title and answers no, so the list's size tells how often the member
    // was asked and the bill survives the first question.
    Messenger::instance().setDialogAnswerer([&asked](const QString &title, const QString &) {
        asked << title;
        return false;
    });
    auto openBill = open(billId);
    ASSERT_TRUE(QTest::qWaitFor([&] { return openBill->editReady(); }));
    // An empty reason means removal is offered.
    EXPECT_TRUE(openBill->removeBlock().isEmpty());
    openBill->confirmDelete();
    EXPECT_EQ(asked.size(), 1) << "an open sequence's bill is asked about, then kept (the answer was no)";

    backend.sql("UPDATE cash_sequences SET closed_at = '2026-03-05T20:00:00.000+00:00' WHERE store_id = ?",
                {member.storeId});
    auto closed = open(billId);
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed->sequenceClosed(); }));
    EXPECT_EQ(closed->removeBlock(), trKey(QStringLiteral("bill_sequence_closed_no_remove")));
    closed->confirmDelete();
    // Still the one question from the open bill above.
    EXPECT_EQ(asked.size(), 1) << "nothing asked for a bill that cannot be removed";
    EXPECT_FALSE(closed->isDeleting());
    EXPECT_EQ(backend.sql("SELECT COUNT(*) AS n FROM bills").front()["n"], 1);
    // The answerer holds a reference to the local list, so it must be gone before the test
    // returns.
    Messenger::instance().setDialogAnswerer({});
    EXPECT_TRUE(reports.empty());
}

} // namespace
