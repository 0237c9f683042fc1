// Saving the bill from the payment screen against a real local backend and a
// receipt printer on a real socket: the stored bill, the receipt, how each kind
// of order ends, one bill per order however often it is sent, the guest bill.
#include "checkout_fixture.h"

#include "core/translations/app_translations.h"
#include "printers/services/printer_service.h"
#include "sales/screens/billing/models/line_bounds.h"
#include "sales/models/bills_model.h"
#include "sales/services/bills_services.h"
#include "support/printed_figures.h"
#include "support/printer_simulator.h"

#include <QRegularExpression>

using namespace orvek;
using namespace orvek::test;

namespace {

class SavingTheBill : public CheckoutFixture
{
protected:
    void SetUp() override
    {
        CheckoutFixture::SetUp();
        ASSERT_TRUE(printer.start());
        PrinterService::instance().setNetworkPort(printer.port());
    }

    void TearDown() override
    {
        PrinterService::instance().setNetworkPort(PrinterService::kNetworkPort);
        CheckoutFixture::TearDown();
    }

    void savePrinter()
    {
        SavedPrinter saved;
        saved.address = printer.host();
        saved.name = QStringLiteral("Counter");
        saved.connectionType = PrinterConnectionType::NETWORK;
        saved.isConnected = true;
        awaitTask(SecureStorage::savePrinter(saved));
    }

    Json rows(const char *table, const QString &billId)
    {
        return awaitTask(client->from(table).select().eq("bill_id", billId).execute());
    }

    PrinterSimulator printer;
};

TEST_F(SavingTheBill, AFullCheckoutStoresPrintsAndStartsTheNextOrder)
{
    savePrinter();
    awaitTask(billing->held()->orderNumbers().getOrderNumber(false));
    const QString firstNumber = billing->context()->orderNumber();
    ASSERT_FALSE(firstNumber.isEmpty());

    billing->loadOrderItems({line("Masala Tea", 30, 2, 3.0), line("Bun", 12.5)});
    ASSERT_EQ(billing->amounts()->grandTotal().toDouble(), 75.5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return count("held_bills") == 1; })) << "the open order is kept as held";

    awaitTask(billing->checkout()->open());
    ASSERT_TRUE(paymentScreenOpen());
    tap("card");
    billing->payment()->updatePaymentAmount(0, Money::fromCents(5000));
    billing->payment()->updatePaymentLineMetadata(0, "reference", QStringLiteral("TXN-9"));
    tap("cash");
    EXPECT_EQ(billing->payment()->paymentLines()[1].amount, Money::fromCents(2550));
    billing->payment()->updatePaymentAmount(1, Money::fromCents(3000));
    EXPECT_EQ(billing->payment()->balance().toDouble(), 4.5);
    ASSERT_TRUE(billing->payment()->isPrintEnabled());

    awaitTask(billing->checkout()->printBill());

    // The bill as the bill screens read it back.
    const auto bills = billsModelFromJson(awaitTask(client->from("bills").select().execute()).dump());
    ASSERT_EQ(bills.size(), 1);
    EXPECT_EQ(bills[0].grandTotal, Money::fromCents(7550));
    EXPECT_EQ(bills[0].invoiceNumber, "INV-000001");
    const QString billId = *bills[0].id;
    EXPECT_EQ(billListModelFromJson(rows("bill_line_items", billId).dump()).size(), 2);
    const auto payments = paymentModelFromJson(rows("payments", billId).dump());
    ASSERT_EQ(payments.size(), 2);
    std::map<QString, PaymentModel> byMethod;
    for (const auto &payment : payments)
        byMethod[payment.method.value_or(QString())] = payment;
    EXPECT_EQ(byMethod["Card"].amount, Money::fromCents(5000));
    EXPECT_EQ(byMethod["Cash"].amount, Money::fromCents(2550));
    EXPECT_EQ(byMethod["Cash"].metadata->tendered, Money::fromCents(3000));
    EXPECT_EQ(byMethod["Cash"].metadata->balance, Money::fromCents(450));

    // The receipt reached the printer; the order is gone and the next one has its number.
    ASSERT_TRUE(printer.waitForCompletedJobs(1));
    EXPECT_TRUE(printer.lastJob().contains("Masala Tea"));
    EXPECT_TRUE(billing->lines()->items().isEmpty());
    EXPECT_TRUE(billing->payment()->paymentLines().isEmpty());
    EXPECT_EQ(billing->amounts()->grandTotal().toDouble(), 0.0);
    EXPECT_FALSE(billing->context()->orderNumber().isEmpty());
    EXPECT_NE(billing->context()->orderNumber(), firstNumber);
    EXPECT_EQ(Router::instance().currentPath(), "/home");
    EXPECT_EQ(count("held_bills"), 0);
    EXPECT_TRUE(toasts().contains(trKey("bill_saved")));
    EXPECT_FALSE(billing->checkout()->isSavingBill());
}

TEST_F(SavingTheBill, OneOrderMakesOneBillHoweverOftenItIsSent)
{
    billing->loadOrderItems({line("Masala Tea", 40)});
    awaitTask(billing->checkout()->open());
    tap("cash");
    const QString key = billing->checkout()->billRequestKey();
    EXPECT_EQ(billing->checkout()->billRequestKey(), key) << "kept while the order stays";

    // The first request reached the backend but its answer was lost.
    const BillsServices services(*client);
    ASSERT_TRUE(awaitTask(services.rendercreateBillRenderAndPrint(billing->checkout()->billArgs(true))).has_value());
    ASSERT_EQ(count("bills"), 1);

    // The cashier presses the bill button twice: the second press is ignored, and the
    // first one gets the bill already stored.
    auto first = billing->checkout()->printBill();
    auto second = billing->checkout()->printBill();
    awaitTask(std::move(second));
    awaitTask(std::move(first));
    EXPECT_EQ(count("bills"), 1);
    EXPECT_EQ(toasts().count(trKey("printer_not_connected")), 1) << "no printer saved: the order still closes";
    EXPECT_TRUE(billing->lines()->items().isEmpty());

    // The next order has a key of its own and a bill of its own.
    billing->loadOrderItems({line("Bun", 12.5)});
    awaitTask(billing->checkout()->open());
    tap("cash");
    EXPECT_NE(billing->checkout()->billRequestKey(), key);
    awaitTask(billing->checkout()->saveBillWithoutPrinting());
    EXPECT_EQ(count("bills"), 2);
    EXPECT_EQ(count("bill_requests"), 2);
    EXPECT_EQ(Router::instance().currentPath(), "/home");
}

TEST_F(SavingTheBill, ARefusedBillKeepsTheOrder)
{
    billing->loadOrderItems({line("Masala Tea", 40)});
    awaitTask(billing->checkout()->open());
    tap("cash");
    // The session has run out and cannot be renewed: no answer.
    expireSession(false);
    awaitTask(billing->checkout()->saveBillWithoutPrinting());
    EXPECT_EQ(count("bills"), 0);
    EXPECT_EQ(toasts().last(), trParams("failed_to_action_bill", {{"action", "create"}}));
    EXPECT_FALSE(paymentScreenOpen());
    EXPECT_EQ(billing->lines()->items().size(), 1) << "nothing is lost";
    EXPECT_FALSE(billing->checkout()->isSavingBill());
}

// After its bill is stored, each kind of order clears and closes its screens in
// its own way; the screens are: home, bills list, sales route, payment screen.
TEST_F(SavingTheBill, EndOfSaleForEachKindOfOrder)
{
    using Kind = OrderKind;
    struct Case
    {
        const char *name;
        Kind kind;
        bool printPath;
        QString top;                           // the screen shown afterwards
        std::optional<QVariant> billingResult; // what the sales route closed with
        bool tableFreed;
        bool numberKept;                       // the order number of the context stays
    };
    const std::vector<Case> cases{
        {"counter sale, printed", Kind::counterSale, true, "/billing", std::nullopt, false, false},
        {"counter sale, saved", Kind::counterSale, false, "/billing", std::nullopt, false, false},
        {"restaurant table, printed", Kind::restaurantTable, true, "/bills", QVariant("paid"), true, false},
        {"restaurant table, saved", Kind::restaurantTable, false, "/bills", QVariant("paid"), true, false},
        {"edit, printed", Kind::edit, true, "/home", QVariant(true), false, true},
        {"edit, saved", Kind::edit, false, "/home", QVariant(true), false, true},
        {"refund, printed", Kind::refund, true, "/home", QVariant(true), false, false},
        {"refund, saved", Kind::refund, false, "/home", QVariant(true), false, false},
    };
    std::vector<QCoro::Task<QVariant>> salesRoutes; // each completes when its route is popped
    salesRoutes.reserve(cases.size());
    int freed = 0;
    billing->checkout()->setTableRelease([&freed](QVariant) -> QCoro::Task<> {
        ++freed;
        co_return;
    });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto &router = Router::instance();
        router.offAll("/home");
        router.push("/bills");
        salesRoutes.push_back(router.toNamed("/billing"));
        billing->loadOrderItems({line("Masala Tea", 40)});
        awaitTask(billing->held()->orderNumbers().persistOrderNumberForContext("A-17"));
        billing->held()->orderNumbers().setOrderNumber("A-17");
        router.pushPage(BillCheckout::paymentViewFile(), {});
        freed = 0;

        awaitTask(billing->checkout()->finishSale(saleEnd(c.kind, c.printPath)));

        EXPECT_EQ(router.currentPath(), c.top);
        if (c.billingResult) {
            EXPECT_EQ(awaitTask(std::move(salesRoutes.back())), *c.billingResult);
        }
        EXPECT_EQ(freed, c.tableFreed ? 1 : 0);
        EXPECT_TRUE(billing->lines()->items().isEmpty());
        if (c.kind == Kind::counterSale) {
            EXPECT_NE(billing->context()->orderNumber(), "A-17") << "the next order's number is fetched";
        }
        awaitTask(billing->held()->orderNumbers().getOrderNumber(false));
        EXPECT_EQ(billing->context()->orderNumber() == "A-17", c.numberKept);
    }
}

TEST_F(SavingTheBill, GuestBillPrintsTheOpenOrderAndKeepsIt)
{
    awaitTask(billing->checkout()->printGuestBill());
    EXPECT_EQ(toasts().last(), trKey("please_add_item"));

    billing->loadOrderItems({line("Masala Tea", 30, 2)});
    awaitTask(billing->checkout()->open());
    awaitTask(billing->checkout()->printGuestBill());
    EXPECT_EQ(toasts().last(), trKey("printer_not_connected"));

    savePrinter();
    auto first = billing->checkout()->printGuestBill();
    auto second = billing->checkout()->printGuestBill(); // a second press while the first renders
    awaitTask(std::move(second));
    awaitTask(std::move(first));
    ASSERT_TRUE(printer.waitForCompletedJobs(1));
    ASSERT_TRUE(printer.acceptEarlierConnections());
    EXPECT_EQ(printer.connectionCount(), 1) << "the second press printed nothing";
    EXPECT_TRUE(printer.lastJob().contains("Masala Tea"));
    EXPECT_EQ(billing->lines()->items().size(), 1);
    EXPECT_TRUE(paymentScreenOpen());
    EXPECT_EQ(count("bills"), 0);

    const Json request = billing->checkout()->guestBillRequest();
    EXPECT_EQ(request["items"][0]["qty"], 2.0);
    EXPECT_EQ(request["items"][0]["amount"], "60.00");
    EXPECT_EQ(request["totals"]["grand_total"], "60.00");
    // Each total once, as the text the receipt prints.
    for (const char *again : {"sub_total", "discount_total", "tax_total"})
        EXPECT_FALSE(request["totals"].contains(again)) << again;
    EXPECT_EQ(request["customer"]["name"], "-");
}

// The guest bill of a discounted order, as the printer gets it: its discount line,
// and lines that add up to its TOTAL (45.00 - 3.50 + 6.75 = 48.25), as the bill of
// the same order prints them.
TEST_F(SavingTheBill, TheGuestBillPrintsItsDiscountAndAddsUp)
{
    savePrinter();
    billing->loadOrderItems({line("Masala Tea", 45, 1, 6.75)});
    billing->discount()->set(Money::fromCents(350));
    ASSERT_EQ(billing->amounts()->grandTotal(), Money::fromCents(4825));
    awaitTask(billing->checkout()->open());

    awaitTask(billing->checkout()->printGuestBill());
    ASSERT_TRUE(printer.waitForCompletedJobs(1));
    const QByteArray guestBill = printer.lastJob();
    ASSERT_TRUE(guestBill.contains("GUEST BILL")) << guestBill.toStdString();
    tap("cash");
    awaitTask(billing->checkout()->printBill());
    ASSERT_TRUE(printer.waitForCompletedJobs(2));
    const QByteArray bill = printer.lastJob();

    for (const auto &[kind, printed] : {std::pair{"the guest bill", guestBill}, std::pair{"the bill", bill}}) {
        SCOPED_TRACE(kind);
        const PrintedTotals totals = PrintedTotals::of(printed);
        EXPECT_EQ(totals.discount, -350) << printed.toStdString();
        EXPECT_EQ(totals.total, 4825) << printed.toStdString();
        EXPECT_TRUE(totals.addUp()) << printed.toStdString();
    }
}

TEST_F(SavingTheBill, TheLargestLineKeepsItsReceiptColumnsApart)
{
    savePrinter();
    billing->loadOrderItems({line("Saffron", linebounds::largestUnitPrice.toDouble(), qint64(linebounds::largestAmount))});
    awaitTask(billing->checkout()->open());
    tap("cash");
    ASSERT_TRUE(billing->payment()->isPrintEnabled());
    awaitTask(billing->checkout()->printBill());

    ASSERT_TRUE(printer.waitForCompletedJobs(1));
    const QString receipt = QString::fromLatin1(printer.lastJob());
    // Every digit of quantity, rate and amount, each apart from its neighbour.
    static const QRegularExpression itemLine(
        QStringLiteral("Saffron +99999 +10000000\\.00 +999990000000\\.00"));
    EXPECT_TRUE(itemLine.match(receipt).hasMatch()) << receipt.toStdString();
    static const QRegularExpression exponent(QStringLiteral("[0-9][eE][+-]?[0-9]"));
    EXPECT_FALSE(exponent.match(receipt).hasMatch()) << "no number in exponent form";
}

} // namespace
