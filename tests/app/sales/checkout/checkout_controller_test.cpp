// The payment screen's controller against a real local backend: the checks of
// checkout, the payment lines with their balance and the payments they send,
// loyalty points, the UPI link and the inputs that keep a bill from being saved.
#include "checkout_fixture.h"

#include "core/translations/app_translations.h"

using namespace orvek;
using namespace orvek::test;

namespace checkout_controller_test {

// Adds nothing to the fixture; it gives the tests below their suite name. GoogleTest builds a new
// fixture object for each test, so the payment lines of one test are not carried on the object
// into the next.
class CheckoutController : public CheckoutFixture
{
};

// Each case must be stopped inside open(): one message, the sound where expected, and no payment
// screen. The plain tea order at the end shows that the same call does open the screen once
// nothing stands in the way.
TEST_F(CheckoutController, ChecksBeforeThePaymentScreen)
{
    // A line sold by weight whose weight is still 0. It is put behind a valid tea line, so the
    // check has to look past the first line of the order.
    ProductModel rice = line("Rice", 80);
    rice.unit = ProductUnit::kg;
    rice.weight = 0.0;
    struct Case
    {
        const char *name;
        QList<ProductModel> lines;
        bool kitchenTickets;
        const char *message;
        // Whether the refusal also plays the error sound. The empty order is the one case here
        // that is refused silently.
        bool sound;
    };
    const std::vector<Case> cases{
        {"empty order", {}, false, "please_add_item", false},
        {"line never sent to the kitchen", {line("Tea", 30)}, true, "please_send_kot", true},
        {"weighed line without weight", {line("Tea", 30), rice}, false, "cannot_checkout_zero_weight", true},
        {"nothing to pay", {line("Water", 0)}, false, "cannot_checkout_zero_total", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The toasts are compared as a whole list below, so messages left from the previous case
        // would make this one fail.
        Messenger::instance().clearHistory();
        sound->played.clear();
        // The unsent tea line is refused only because this is on: with kitchen tickets off, the
        // same line opens the payment screen after the loop.
        billing->till()->setKOTEnable(c.kitchenTickets);
        billing->loadOrderItems(c.lines);
        awaitTask(billing->checkout()->open());
        // Comparing the full list also proves that a refusal gives one message and that no second
        // check adds its own.
        EXPECT_EQ(toasts(), QStringList{trKey(QString::fromLatin1(c.message))});
        EXPECT_EQ(sound->played.contains("sounds/notfound.mp3"), c.sound);
        EXPECT_FALSE(paymentScreenOpen());
        sound->end(); // the queue plays the next sound once this one ends
    }

    billing->till()->setKOTEnable(false);
    billing->loadOrderItems({line("Tea", 30)});
    awaitTask(billing->checkout()->open());
    EXPECT_TRUE(paymentScreenOpen());
    EXPECT_EQ(billing->payment()->paymentMethods().size(), 5);
    EXPECT_EQ(billing->payment()->selectedPaymentMethod(), "cash") << "the first method is selected";
    // The balance is what was given less what is due, 0 - 30 here. A negative balance is still
    // owed, a positive one is change.
    EXPECT_EQ(billing->payment()->balance().toDouble(), -30.0) << "no line yet: the selection alone pays nothing";
    EXPECT_FALSE(billing->payment()->isPrintEnabled());
}

// One step on the payment screen: a tile tapped, or an amount typed into a line.
struct Step
{
    // The code of the method to tap. When null, the step types `amount` into `line` instead.
    const char *tap = nullptr;
    // Zero-based position among the payment lines at that moment, so an earlier step must already
    // have added the line.
    int line = -1;
    double amount = 0;
};

// One payment line as the bill's payload should carry it. The tendered amount and the change are
// set for cash lines alone; where they are empty, the details of the sent line are not checked.
struct SentLine
{
    const char *code;
    // The part that counts towards the bill, not what was handed over: cash 150 on a due of 100 is
    // sent as paid 100, tendered 150, change 50.
    double paid;
    std::optional<double> tendered;
    std::optional<double> change;
};

struct Scenario
{
    const char *name;
    double due;
    std::vector<Step> steps;
    double balance;
    bool billButton;
    bool overpaid; // refused at the screen
    // When empty, the scenario ends with the checks of the screen and no payload is built.
    std::vector<SentLine> sent;
};

TEST_F(CheckoutController, PaymentLinesScenarios)
{
    // The change comes out of the cash line. With card 60 and cash 60 on 100, 120 is given and the
    // balance is 20, so the card is sent as 60 and the cash as paid 40, tendered 60, change 20.
    // Card 120 alone has the same balance of 20 but no cash to return it from, so it counts as
    // overpaid.
    const std::vector<Scenario> scenarios{
        {"cash pays the due", 100, {{"cash"}}, 0, true, false, {{"cash", 100, 100, 0}}},
        {"cash 150 gives 50 change", 100, {{"cash"}, {nullptr, 0, 150}}, 50, true, false, {{"cash", 100, 150, 50}}},
        {"card 60 then cash takes the rest", 100, {{"card"}, {nullptr, 0, 60}, {"cash"}}, 0, true, false,
         {{"card", 60, {}, {}}, {"cash", 40, 40, 0}}},
        {"card 60 + cash 60 hands back 20", 100, {{"card"}, {nullptr, 0, 60}, {"cash"}, {nullptr, 1, 60}}, 20, true,
         false, {{"card", 60, {}, {}}, {"cash", 40, 60, 20}}},
        {"card tapped again comes off", 100, {{"card"}, {nullptr, 0, 60}, {"cash"}, {nullptr, 1, 40}, {"card"}}, -60,
         false, false, {}},
        {"0.10 + 0.70 pays 0.80", 0.80, {{"card"}, {nullptr, 0, 0.10}, {"upi"}, {nullptr, 1, 0.70}}, 0, true, false,
         {{"card", 0.10, {}, {}}, {"upi", 0.70, {}, {}}}},
        {"card 120 with no cash line", 100, {{"card"}, {nullptr, 0, 120}}, 20, false, true, {}},
    };
    for (const auto &s : scenarios) {
        SCOPED_TRACE(s.name);
        openPaymentFor(s.due);
        // A tap on a method without a line adds one for what is still due; a tap on a method that
        // has a line removes it. Card 60, cash 40 and card again therefore leave cash 40 and a
        // balance of -60.
        for (const auto &step : s.steps) {
            if (step.tap)
                tap(step.tap);
            else
                billing->payment()->updatePaymentAmount(step.line, Money::ofDouble(step.amount));
        }
        // The references card and UPI lines require: this table is about the amounts.
        for (const QVariant &problem : billing->payment()->fieldProblemsVariant()) {
            // Each problem names its line and field, which is enough to fill it in. Amount
            // problems are left alone, since filling them would change what the scenario tests.
            // This has to come before the button is checked, because a missing reference also
            // keeps it off.
            const QVariantMap field = problem.toMap();
            if (field["key"].toString() != "amount")
                billing->payment()->updatePaymentLineMetadata(field["line"].toInt(), field["key"].toString(), QStringLiteral("REF-1"));
        }
        // Compared as Money and not as doubles: in binary floating point 0.10 + 0.70 falls just
        // short of 0.80, and the bill would seem unpaid.
        EXPECT_EQ(billing->payment()->balance(), Money::ofDouble(s.balance));
        EXPECT_EQ(billing->payment()->isPrintEnabled(), s.billButton);
        EXPECT_EQ(!billing->payment()->paymentProblem().isEmpty(), s.overpaid);
        Router::instance().back(); // the next scenario opens its own payment screen
        if (s.sent.empty())
            continue;
        // Read after leaving the screen: the payment lines outlive the route, so the payload can
        // still be built from them.
        const Json payments = billing->checkout()->billArgs(true).payments;
        // Stops the test on a mismatch, as the loop below indexes both lists by the same position.
        ASSERT_EQ(payments["lines"].size(), s.sent.size());
        // The total is the due even when more was handed over: cash 150 on 100 still sends 100.
        EXPECT_DOUBLE_EQ(payments["total_paid_amount"].get<double>(), s.due);
        for (size_t i = 0; i < s.sent.size(); ++i) {
            const Json &sent = payments["lines"][i];
            EXPECT_EQ(sent["method_code"], s.sent[i].code);
            EXPECT_DOUBLE_EQ(sent["paid_amount"].get<double>(), s.sent[i].paid);
            if (s.sent[i].tendered) {
                EXPECT_DOUBLE_EQ(sent["details"]["tendered_amount"].get<double>(), *s.sent[i].tendered);
                EXPECT_DOUBLE_EQ(sent["details"]["change_amount"].get<double>(), *s.sent[i].change);
            }
        }
    }
}

TEST_F(CheckoutController, TilesFollowTheLinesAndTheCustomer)
{
    openPaymentFor(100);
    // Fetches the tiles anew on each call, so every check sees the state after the latest tap or
    // amount.
    const auto tile = [&](const char *code) {
        return billing->payment()->paymentMethodTiles().value(methodIndex(code)).toMap();
    };
    EXPECT_TRUE(tile("cash")["enabled"].toBool());
    EXPECT_FALSE(tile("points")["enabled"].toBool()) << "no customer attached";
    tap("cash");
    EXPECT_TRUE(tile("cash")["selected"].toBool());
    EXPECT_TRUE(tile("cash")["enabled"].toBool()) << "a selected tile can take its line off";
    EXPECT_FALSE(tile("card")["enabled"].toBool()) << "nothing is left to pay";
    // 99.99 of 100 leaves a single cent due, and that is enough to enable the other tiles again.
    billing->payment()->updatePaymentAmount(0, Money::fromCents(9999));
    EXPECT_TRUE(tile("card")["enabled"].toBool());
    // Something is due now, but without a customer the points tile stays disabled, so the tap must
    // not add a second line.
    tap("points");
    EXPECT_EQ(billing->payment()->paymentLines().size(), 1) << "a disabled tile adds nothing";
}

TEST_F(CheckoutController, RequiredValuesAndAmountsKeepTheBillFromBeingSaved)
{
    openPaymentFor(100);
    tap("card");
    // Lowering the card to 40 leaves 60 due; otherwise the UPI tile would be disabled and the next
    // tap would add no line.
    billing->payment()->updatePaymentAmount(0, Money::fromCents(4000));
    tap("upi");
    billing->payment()->updatePaymentAmount(1, Money());
    EXPECT_FALSE(billing->payment()->validatePayments());
    QStringList messages;
    for (const auto &problem : billing->payment()->fieldProblemsVariant())
        messages << problem.toMap()["message"].toString();
    const QString required = trKey("is_required");
    // Problems come in line order, and within a line the amount stands before the reference. The
    // card has an amount, so only its reference is named; the UPI line lacks both.
    EXPECT_EQ(messages, (QStringList{"Reference No " + required, trKey("amount") + " " + required,
                                     "UPI Ref No " + required}));

    // Called directly although the bill is incomplete, so the save has to refuse by itself and not
    // rely on a disabled button.
    awaitTask(billing->checkout()->printBill());
    EXPECT_FALSE(billing->checkout()->isSavingBill());
    EXPECT_EQ(count("bills"), 0) << "nothing is sent";
    EXPECT_TRUE(paymentScreenOpen());

    // Typing into a field clears its message until the next save; an amount typed
    // as text that is no number is 0, and the next save names it again.
    billing->payment()->updatePaymentLineMetadata(0, "reference", QStringLiteral("TXN-1"));
    billing->payment()->updatePaymentAmountText(1, QStringLiteral("12a"));
    EXPECT_EQ(billing->payment()->paymentLines()[1].amount, Money());
    // Two of the three problems were cleared by typing, the card's reference and the UPI amount;
    // the UPI reference remains.
    EXPECT_EQ(billing->payment()->fieldProblemsVariant().size(), 1);
    EXPECT_FALSE(billing->payment()->validatePayments());
    // Validating again finds the UPI amount of 0 as well as its missing reference, while the card
    // line is complete.
    EXPECT_EQ(billing->payment()->fieldProblemsVariant().size(), 2);
    EXPECT_EQ(billing->payment()->paymentLinesVariant()[0].toMap()["fields"].toList()[0].toMap()["value"].toString(), "TXN-1");
}

TEST_F(CheckoutController, AnEmptyCardReferenceKeepsTheBillButtonOff)
{
    openPaymentFor(100);
    tap("card");
    ASSERT_EQ(billing->payment()->paymentLines().size(), 1);
    EXPECT_EQ(billing->payment()->balance().toDouble(), 0.0) << "the card pays the whole amount";
    EXPECT_FALSE(billing->payment()->isPrintEnabled()) << "but its reference is empty";
    const QVariantList shown = billing->payment()->fieldProblemsVariant();
    ASSERT_EQ(shown.size(), 1) << "the field is marked without a press of the button";
    EXPECT_EQ(shown[0].toMap()["message"].toString(), "Reference No " + trKey("is_required"));

    // Two blanks count as empty, so the button stays off and the problem stays listed; a real
    // reference changes both at once.
    for (const char *reference : {"  ", "TXN-7"}) {
        billing->payment()->updatePaymentLineMetadata(0, "reference", QString::fromLatin1(reference));
        const bool filled = QString::fromLatin1(reference).trimmed() != "";
        EXPECT_EQ(billing->payment()->isPrintEnabled(), filled) << reference;
        EXPECT_EQ(billing->payment()->fieldProblemsVariant().isEmpty(), filled) << reference;
    }
}

TEST_F(CheckoutController, AnOverpaymentWithoutCashIsRefusedAtTheScreen)
{
    openPaymentFor(100);
    tap("credit");
    // 120 on a due of 100 leaves 20 to return, and there is no cash line to take it from.
    billing->payment()->updatePaymentAmount(0, Money::fromCents(12000));
    awaitTask(billing->checkout()->saveBillWithoutPrinting());
    EXPECT_EQ(toasts().last(), trKey("overpaid_without_cash"));
    EXPECT_EQ(count("bills"), 0);
    EXPECT_TRUE(paymentScreenOpen());
}

// A sale that earns no points says why where the points are shown: the store has no
// earning rule (the customer's membership is on the screen already).
TEST_F(CheckoutController, AStoreWithoutAnEarningRuleIsToldSo)
{
    const Json customers = insert("customers", Json::parse(R"([{"name": "Ravi", "phone": "+919800000002"}])"));
    const std::string ravi = customers[0]["id"];
    insert("loyalty_memberships", Json::array({{{"customer_id", ravi}, {"member_code", "C0043"}}}));
    billing->loadOrderItems({line("Masala Tea", 100)});
    // The payload is taken from the order on screen and the customer is added by hand. The screen
    // is then emptied, so what is there after the restore comes from the held bill.
    Json payload = billing->held()->buildHeldOrderPayload();
    payload["customer_id"] = ravi;
    billing->loadOrderItems({});
    const Json held = insert("held_bills", Json::array({{{"data", payload}, {"mode", "standard"}}}));
    ASSERT_TRUE(awaitTask(billing->held()->restoreHeldOrder(QString::fromStdString(held[0]["id"].get<std::string>()))));

    awaitTask(billing->checkout()->open());
    // With a membership present, the 0 points below can only be put down to the missing rule, not
    // to an unknown member.
    ASSERT_TRUE(billing->customer()->loyaltyMembership().has_value());
    EXPECT_FALSE(billing->customer()->storeEarnsPoints());
    EXPECT_EQ(billing->customer()->earnedPoints(), 0);

    backend.sql("INSERT INTO loyalty_earn_rules (id, store_id, amount_per_point) VALUES (?, ?, 10)",
                {"rule-2", member.storeId});
    // Opened again after the rule was stored; at one point per 10, the order of 100 now earns 10.
    awaitTask(billing->checkout()->open());
    EXPECT_TRUE(billing->customer()->storeEarnsPoints());
    EXPECT_EQ(billing->customer()->earnedPoints(), 10);
}

TEST_F(CheckoutController, PointsOfTheCustomerNeverExceedTheirBalanceNorTheDue)
{
    const Json customers = insert("customers", Json::parse(R"([{"name": "Asha", "phone": "+919800000001"}])"));
    const std::string asha = customers[0]["id"];
    insert("loyalty_memberships", Json::array({{{"customer_id", asha}, {"member_code", "C0042"}}}));
    // Points move only through bills; the test gives the balance straight.
    backend.sql("UPDATE loyalty_memberships SET points_balance = 30 WHERE member_code = 'C0042'");
    backend.sql("INSERT INTO loyalty_earn_rules (id, store_id, amount_per_point) VALUES (?, ?, 10)",
                {"rule-1", member.storeId});

    // The customer comes with a held order of 100 that the cashier restores.
    billing->loadOrderItems({line("Masala Tea", 100)});
    Json payload = billing->held()->buildHeldOrderPayload();
    payload["customer_id"] = asha;
    billing->loadOrderItems({});
    const Json held = insert("held_bills", Json::array({{{"data", payload}, {"mode", "standard"}}}));
    ASSERT_TRUE(awaitTask(billing->held()->restoreHeldOrder(QString::fromStdString(held[0]["id"].get<std::string>()))));
    ASSERT_EQ(billing->customer()->customerId(), QString::fromStdString(asha));

    awaitTask(billing->checkout()->open());
    ASSERT_TRUE(billing->customer()->loyaltyMembership().has_value());
    EXPECT_EQ(billing->customer()->earnedPoints(), 10) << "100 earns a point per 10";

    // The line takes the smaller of the points balance and the due, here 30 of 100. A point pays
    // 1, which leaves a balance of -70.
    tap("points");
    EXPECT_EQ(billing->payment()->pointsToUse(), 30);
    EXPECT_EQ(billing->payment()->pointsText(), "30");
    EXPECT_EQ(billing->payment()->balance().toDouble(), -70.0);
    (void)QTest::qWaitFor([&] { return billing->customer()->earnedPoints() == 7; });
    // Only the remaining 70 earns, at one point per 10. The figure can arrive late, hence the wait
    // above; its result is dropped because this check reports the actual value if it never comes.
    EXPECT_EQ(billing->customer()->earnedPoints(), 7) << "redeemed points earn nothing";

    Messenger::instance().clearHistory();
    // 50 would fit the due of 100 but not the balance of 30, so it is cut to 30 and the message
    // names the balance.
    billing->payment()->updatePaymentAmountText(0, QStringLiteral("50"));
    EXPECT_EQ(billing->payment()->pointsToUse(), 30);
    EXPECT_EQ(toasts(), QStringList{trParams("max_balance_msg", {{"balance", "30"}})});

    // Card pays 80 first: only 20 points still fit, whatever is typed.
    billing->payment()->removePaymentLine(0);
    tap("card");
    billing->payment()->updatePaymentAmount(0, Money::fromCents(8000));
    tap("points");
    EXPECT_EQ(billing->payment()->pointsToUse(), 20);
    // 25 is within the balance of 30 but above the 20 the card left open, so here the due is the
    // limit.
    billing->payment()->updatePaymentAmountText(1, QStringLiteral("25"));
    EXPECT_EQ(billing->payment()->pointsToUse(), 20);
    EXPECT_EQ(billing->payment()->balance().toDouble(), 0.0);

    // The payment is sent as points; detaching the customer takes the line off.
    const Json sent = billing->checkout()->billArgs(true).payments["lines"];
    // Lines are sent in the order they were added, so the points follow the card.
    EXPECT_EQ(sent[1]["method_code"], "points");
    EXPECT_EQ(sent[1]["paid_amount"], 20.0);
    // The code is given in capitals although the line is sent as "points"; the line must come off
    // all the same, and the card line must stay.
    billing->payment()->removePaymentLinesOfCode("POINTS");
    EXPECT_EQ(billing->payment()->paymentLines().size(), 1);
    EXPECT_EQ(billing->payment()->pointsToUse(), 0);
    // With no points line the text is empty rather than "0".
    EXPECT_EQ(billing->payment()->pointsText(), "");
}

TEST_F(CheckoutController, UpiLinkNeedsThePayee)
{
    openPaymentFor(150);
    tap("upi");
    awaitTask(billing->payment()->prepareUpiSheet());
    // The amount is taken from the UPI line, 150.00, even while no link can be built.
    EXPECT_EQ(billing->payment()->upi()->upiAmount(), Money::fromCents(15000));
    EXPECT_EQ(billing->payment()->upi()->upiQrUrl(), "") << "no UPI details stored: the sheet asks for them";

    awaitTask(SecureStorage::saveMerchantName("Corner Shop"));
    awaitTask(SecureStorage::saveUpiId("corner@upi"));
    // The stored payee is picked up by preparing the sheet again; the payment line itself needs no
    // change.
    awaitTask(billing->payment()->prepareUpiSheet());
    // The blank in the shop's name is percent-encoded, the @ of the UPI ID is kept, and the amount
    // is written with two decimals.
    EXPECT_EQ(billing->payment()->upi()->upiQrUrl(), "upi://pay?pa=corner@upi&pn=Corner%20Shop&am=150.00&cu=INR");
}

} // namespace checkout_controller_test
