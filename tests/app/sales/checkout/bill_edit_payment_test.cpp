// The edit of a paid bill, from the bill view to the stored payments: its payment
// screen starts from what the bill's payments paid and asks only for the
// difference, or hands the change back; the stored payments add up to the new
// total, and each payment method's expected amount in the cash sequence moves by
// exactly what changed hands.
#include "checkout_fixture.h"

#include "core/utils/variant_json.h"
#include "sales/screens/billhistory/controllers/billhistory_controller.h"

#include <map>

using namespace orvek;
using namespace orvek::test;

namespace {

class EditingAPaidBill : public CheckoutFixture
{
protected:
    // The order on screen sold as paid by `pay`, without a receipt; the stored bill's id.
    QString sell(const QList<ProductModel> &lines, const std::function<void()> &pay)
    {
        billing->loadOrderItems(lines);
        awaitTask(billing->checkout()->open());
        pay();
        EXPECT_TRUE(billing->payment()->isPrintEnabled());
        awaitTask(billing->checkout()->saveBillWithoutPrinting());
        const Json bills = awaitTask(client->from("bills").select("id").order("created_at", false).limit(1).execute());
        return QString::fromStdString(bills.at(0)["id"].get<std::string>());
    }

    // A card line for what is still due, with the reference the card method asks for.
    void payByCard()
    {
        tap("card");
        const int line = static_cast<int>(billing->payment()->paymentLines().size()) - 1;
        billing->payment()->updatePaymentLineMetadata(line, "reference", QStringLiteral("TXN-1"));
    }

    // The bill view's Edit: the sales screen entered with what the view hands over.
    void openEdit(const QString &billId)
    {
        const Json row = awaitTask(client->from("bills").select().eq("id", billId).execute()).at(0);
        BillhistoryController detail(*client, jsonToVariant(row));
        detail.onInit();
        ASSERT_TRUE(QTest::qWaitFor([&] { return detail.editReady(); }));
        auto &router = Router::instance();
        router.offAll("/home");
        router.push("/bills");
        salesRoutes.push_back(router.toNamed("/billing", detail.handOffArguments(false)));
        awaitTask(billing->arguments()->applyRouteArguments(++routeEntry, true, detail.handOffArguments(false)));
    }

    // Method name to amount, as the backend keeps the bill's payments.
    std::map<std::string, double> storedPayments(const QString &billId)
    {
        std::map<std::string, double> paid;
        for (const auto &row : backend.sql("SELECT method, amount FROM payments WHERE bill_id = ?", {billId.toStdString()}))
            paid[row["method"].get<std::string>()] += row["amount"].get<double>();
        return paid;
    }

    // What the open sequence expects of each method.
    std::map<std::string, double> expected()
    {
        const Json summary = awaitTask(client->rpc("rpc_cash_sequence_summary", Json{{"p_sequence_id", nullptr}}));
        std::map<std::string, double> amounts;
        for (const auto &row : summary["by_method"])
            if (row["method"] != "TOTAL")
                amounts[row["method"].get<std::string>()] = row["expected"].get<double>();
        return amounts;
    }

    std::vector<QCoro::Task<QVariant>> salesRoutes; // each completes when the save closes its route
    int routeEntry = 100;
};

TEST_F(EditingAPaidBill, AsksOnlyForTheDifferenceAndMovesTheDrawerByIt)
{
    const ProductModel dates = line("Dates", 11.69);
    const ProductModel tahini = line("Tahini", 5.75);
    struct Case
    {
        const char *name;
        QList<ProductModel> sold;
        std::function<void()> pay;
        QList<ProductModel> edited;
        double given, balance;                       // the edit's payment screen as it opens
        std::function<void()> payEdit;
        std::map<std::string, double> stored;        // the bill's payments after the edit
        std::map<std::string, double> moved;         // each method's expected amount, after less before
    };
    const Case cases[] = {
        {"an item added, the difference by card",
         {dates}, [this] { tap("cash"); }, {dates, tahini}, 11.69, -5.75,
         [this] { payByCard(); },
         {{"Cash", 11.69}, {"Card", 5.75}}, {{"Cash", 0.0}, {"Card", 5.75}}},
        {"an item added, the difference in cash on the cash line",
         {dates}, [this] { tap("cash"); }, {dates, tahini}, 11.69, -5.75,
         [this] { billing->payment()->updatePaymentAmount(0, Money::fromCents(1744)); },
         {{"Cash", 17.44}}, {{"Cash", 5.75}, {"Card", 0.0}}},
        {"an item taken off a cash bill: the change goes back from the drawer",
         {dates, tahini}, [this] { tap("cash"); }, {dates}, 17.44, 5.75,
         [] {},
         {{"Cash", 11.69}}, {{"Cash", -5.75}, {"Card", 0.0}}},
        {"an item taken off a card bill: the card line is lowered",
         {dates, tahini}, [this] { payByCard(); }, {dates}, 17.44, 5.75,
         [this] {
             EXPECT_FALSE(billing->payment()->isPrintEnabled()) << "the change cannot come from a card line";
             EXPECT_FALSE(billing->payment()->paymentProblem().isEmpty());
             billing->payment()->updatePaymentAmount(0, Money::fromCents(1169));
         },
         {{"Card", 11.69}}, {{"Cash", 0.0}, {"Card", -5.75}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString billId = sell(c.sold, [&] { c.pay(); });
        const auto before = expected();

        openEdit(billId);
        QList<ProductModel> lines = billing->lines()->items();
        if (c.edited.size() > lines.size())
            lines.append(c.edited.last());
        else
            lines.removeLast();
        billing->loadOrderItems(lines);
        awaitTask(billing->checkout()->open());
        ASSERT_TRUE(paymentScreenOpen());
        ASSERT_EQ(billing->payment()->paymentLines().size(), 1);
        EXPECT_TRUE(billing->payment()->paymentLines().first().paidBefore);
        EXPECT_DOUBLE_EQ(billing->payment()->totalGiven().toDouble(), c.given) << "Received: what the bill paid";
        EXPECT_DOUBLE_EQ(billing->payment()->balance().toDouble(), c.balance) << "only the difference is asked for";

        c.payEdit();
        ASSERT_TRUE(billing->payment()->isPrintEnabled());
        awaitTask(billing->checkout()->saveBillWithoutPrinting());

        EXPECT_EQ(storedPayments(billId), c.stored);
        const Json bill = backend.sql("SELECT grand_total FROM bills WHERE id = ?", {billId.toStdString()}).at(0);
        double paid = 0;
        for (const auto &[method, amount] : c.stored)
            paid += amount;
        EXPECT_DOUBLE_EQ(bill["grand_total"].get<double>(), paid) << "the payments add up to the new total";
        const auto after = expected();
        for (const auto &[method, moved] : c.moved)
            EXPECT_NEAR(after.at(method) - before.at(method), moved, 0.001) << method;
        EXPECT_FALSE(billing->context()->isEdit());
        EXPECT_TRUE(billing->payment()->paymentLines().isEmpty()) << "the next order starts with nothing paid";
    }
}

// The next order after an edit, or an edit left without saving, starts its payment
// screen empty: what a bill paid belongs to that bill's edit only.
TEST_F(EditingAPaidBill, WhatTheBillPaidStaysWithItsEdit)
{
    const QString billId = sell({line("Dates", 11.69)}, [this] { tap("cash"); });
    openEdit(billId);
    awaitTask(billing->checkout()->open());
    ASSERT_EQ(billing->payment()->paymentLines().size(), 1);
    // Back to the sales screen and into the payment screen again: the same line, once.
    billing->checkout()->leavePaymentScreen();
    awaitTask(billing->checkout()->open());
    EXPECT_EQ(billing->payment()->paymentLines().size(), 1);

    // The cashier leaves the edit: the counter's next sale asks for its whole total.
    billing->checkout()->leavePaymentScreen();
    awaitTask(billing->clearInputs(false));
    billing->context()->setEditModes(false, false, false);
    billing->loadOrderItems({line("Tahini", 5.75)});
    awaitTask(billing->checkout()->open());
    EXPECT_TRUE(billing->payment()->paymentLines().isEmpty());
    EXPECT_DOUBLE_EQ(billing->payment()->balance().toDouble(), -5.75);
}

} // namespace
