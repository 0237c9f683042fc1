// Payment lines balanced against the amount due: the scenario table of lines →
// balance, change and the bill's payments object; points redemption; the UPI
// link and its QR code.
#include "sales/models/bills_model.h"
#include "sales/screens/billing/models/payment_ledger.h"
#include "sales/screens/billing/models/payment_rows.h"
#include "sales/screens/billing/models/upi_qr_image.h"
#include "widgets/qr_scanner_controller.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace orvek;

namespace payment_ledger_test {

// Builds a payment tile through the same fromJson that reads real method data. The two flags
// decide which values the method collects from the cashier, so the ledger tests can mix cash,
// reference-bearing and plain methods.
StorePaymentMethodModel method(const char *id, const char *code, bool collectsCash = false, bool reference = false)
{
    Json fields = Json::array();
    if (collectsCash)
        fields = Json::array({{{"key", "tendered_amount"}, {"type", "amount"}, {"label", "Tendered"}},
                              {{"key", "change_amount"}, {"type", "amount"}, {"label", "Change"}, {"readonly", true}}});
    // Appended rather than assigned, so a method may collect both cash values and a reference. The
    // required flag is what makes validate report a line whose reference is empty.
    if (reference)
        fields.push_back({{"key", "reference"}, {"type", "text"}, {"label", "Reference No"}, {"required", true}});
    Json json{{"method_id", id}, {"code", code}, {"label", std::string(code) + " label"}, {"display_order", 1}};
    // A method that collects nothing gets no metadata key at all, rather than an empty field list;
    // upi and points below are built this way.
    if (!fields.empty())
        json["metadata"] = {{"ui", {{"meta_fields", fields}, {"collect_meta", true}}}};
    return StorePaymentMethodModel::fromJson(json);
}

// Steps in the tables hold pointers to these four objects, so they live at namespace scope and
// outlast each table. The ids differ because tapping a method whose line is already there acts on
// that line.
const StorePaymentMethodModel cash = method("m-cash", "Cash", true);
const StorePaymentMethodModel card = method("m-card", "card", false, true);
const StorePaymentMethodModel upi = method("m-upi", "upi");
const StorePaymentMethodModel points = method("m-pts", "points");

// One action on the ledger. When tap is set the other two members are ignored; otherwise amount is
// typed into the line at the zero-based index, counted in the order the lines stand at that
// moment.
struct Step
{
    const StorePaymentMethodModel *tap = nullptr; // a tile tapped
    int line = -1;                           // or an amount typed into this line
    double amount = 0;
};

struct Scenario
{
    const char *name;
    double due;
    std::vector<Step> steps;
    // Given minus due, so it is negative while money is still owed and positive when there is
    // change: 60 given of 100 is -40, 120 given is 20.
    double balance;
    // Also true when too much was given; only a negative balance leaves the bill unpaid.
    bool paid;
    bool overpaidWithoutCash;
    Json payments; // the expected "lines" paid amounts and cash details, or null to skip
    // Sum of the paid amounts after change has come off the cash line. It is compared only in rows
    // whose payments value is not null, so the 0 in the skipped rows means nothing.
    double totalPaid;
};

TEST(PaymentLedger, ScenarioTable)
{
    // A tapped method starts with whatever is still owed. With card 60 and cash typed as 60, 120
    // is given for 100, the balance is 20 and the cash line is sent as paying 40. When the card is
    // tapped off after cash took 40, the balance is 40 - 100 = -60. The cents row matters because
    // 0.10 + 0.70 in doubles falls just short of 0.80.
    const std::vector<Scenario> scenarios{
        {"cash tapped pays the due", 100, {{&cash}}, 0, true, false,
         Json::array({{{"paid_amount", 100.0}, {"details", {{"tendered_amount", 100.0}, {"change_amount", 0.0}}}}}),
         100},
        {"cash 150 gives 50 change", 100, {{&cash}, {nullptr, 0, 150}}, 50, true, false,
         Json::array({{{"paid_amount", 100.0},
                       {"details", {{"tendered_amount", 150.0}, {"change_amount", 50.0}, {"denominations", Json::array()}}}}}),
         100},
        {"card 60 then cash takes the rest", 100, {{&card}, {nullptr, 0, 60}, {&cash}}, 0, true, false,
         Json::array({{{"paid_amount", 60.0}}, {{"paid_amount", 40.0}}}), 100},
        {"card 60 + cash 60: cash hands back 20", 100, {{&card}, {nullptr, 0, 60}, {&cash}, {nullptr, 1, 60}}, 20, true,
         false,
         Json::array({{{"paid_amount", 60.0}},
                      {{"paid_amount", 40.0},
                       {"details", {{"tendered_amount", 60.0}, {"change_amount", 20.0}, {"denominations", Json::array()}}}}}),
         100},
        {"card tapped again comes off", 100, {{&card}, {nullptr, 0, 60}, {&cash}, {&card}}, -60, false, false, nullptr,
         0},
        {"cents add up exactly", 0.80, {{&card}, {nullptr, 0, 0.10}, {&upi}, {nullptr, 1, 0.70}}, 0, true, false,
         Json::array({{{"paid_amount", 0.10}}, {{"paid_amount", 0.70}}}), 0.80},
        {"card overpays with no cash", 100, {{&card}, {nullptr, 0, 120}}, 20, true, true, nullptr, 0},
        {"change larger than the cash line", 100, {{&card}, {nullptr, 0, 95}, {&cash}, {&card}, {&card}}, 0, true, false,
         nullptr, 0},
        {"nothing given", 100, {}, -100, false, false, Json::array(), 0},
    };
    for (const auto &s : scenarios) {
        SCOPED_TRACE(s.name);
        PaymentLedger ledger;
        // The amount due has to be set before any step runs, because a tapped method takes its
        // starting amount from what is left to pay.
        ledger.setAmountDue(Money::ofDouble(s.due));
        for (const auto &step : s.steps) {
            if (step.tap)
                ledger.toggleMethod(*step.tap);
            else
                ledger.updateAmount(step.line, Money::ofDouble(step.amount));
        }
        EXPECT_EQ(ledger.balance(), Money::ofDouble(s.balance));
        EXPECT_EQ(ledger.isPaid(), s.paid);
        EXPECT_EQ(ledger.isOverpaidWithoutCash(), s.overpaidWithoutCash);
        // Rows with null check only the balance and the two flags above. An empty array is
        // different: it goes on and demands that no line is sent.
        if (s.payments.is_null())
            continue;
        const Json payments = ledger.paymentsJson();
        // An assertion rather than an expectation, since the loop below indexes the sent lines by
        // the expected count.
        ASSERT_EQ(payments["lines"].size(), s.payments.size());
        EXPECT_DOUBLE_EQ(payments["total_paid_amount"].get<double>(), s.totalPaid);
        for (size_t i = 0; i < s.payments.size(); ++i) {
            const Json &line = payments["lines"][i];
            // line_no counts from 1 while the ledger's own line index counts from 0.
            EXPECT_EQ(line["line_no"], i + 1);
            EXPECT_DOUBLE_EQ(line["paid_amount"].get<double>(), s.payments[i]["paid_amount"].get<double>());
            // Only the keys a row names are compared, so a line may send further details without
            // failing here.
            if (s.payments[i].contains("details"))
                for (const auto &[key, value] : s.payments[i]["details"].items())
                    EXPECT_EQ(line["details"][key], value) << key;
        }
    }
}

// The payments a stored bill keeps, taken up by its edit: each as the line it was,
// paid already; a cash line paid what it kept, so a new total asks for the
// difference or hands back the change, and the bill's payments add up to it.
TEST(PaymentLedger, AnEditTakesUpWhatTheBillPaid)
{
    struct Case
    {
        const char *name;
        Json stored; // a "payments" row as the bill writer keeps it
        double due;  // the edited bill's total
        // A null methodId stands for a stored payment that carries no id; code and label are never
        // null.
        const char *methodId, *code, *label;
        double amount, balance;
        bool paid;
        Json sent; // the line's paid amount and details as the edit saves them
    };
    // Of 20.00 tendered, 8.31 went back, so the bill kept 11.69. That kept amount is what the edit
    // must start from, not the 20.00.
    const Json cashRow{{"method", "Cash"}, {"amount", 11.69},
                       {"metadata", {{"balance", 8.31}, {"tendered", 20.0}, {"method_id", "m-cash"},
                                     {"method_code", "cash"},
                                     {"details", {{"tendered_amount", 20.0}, {"change_amount", 8.31},
                                                  {"denominations", Json::array()}}}}}};
    const Json cardRow{{"method", "Card"}, {"amount", 17.44},
                       {"metadata", {{"method_id", "m-card"}, {"method_code", "card"},
                                     {"details", {{"reference", "TXN-1"}}}}}};
    // For the cash row, a total of 17.44 leaves 11.69 - 17.44 = -5.75 to pay, and a total of 6.00
    // gives 5.69 back with 6.00 sent as paid. Both send 11.69 as tendered, replacing the stored
    // 20.00. The last row has no metadata, so the method name survives only as the label and the
    // id is sent as null.
    const Case cases[] = {
        {"cash, the bill grown: what is left to pay", cashRow, 17.44, "m-cash", "cash", "Cash", 11.69, -5.75, false,
         {{"paid_amount", 11.69}, {"details", {{"tendered_amount", 11.69}, {"change_amount", 0.0}}}}},
        {"cash, the bill shrunk: the change handed back", cashRow, 6.0, "m-cash", "cash", "Cash", 11.69, 5.69, true,
         {{"paid_amount", 6.0}, {"details", {{"tendered_amount", 11.69}, {"change_amount", 5.69}}}}},
        {"card keeps its reference", cardRow, 17.44, "m-card", "card", "Card", 17.44, 0.0, true,
         {{"paid_amount", 17.44}, {"details", {{"reference", "TXN-1"}}}}},
        {"a payment without its method's id", Json{{"method", "Wallet"}, {"amount", 3.0}}, 3.0, nullptr, "", "Wallet",
         3.0, 0.0, true, {{"paid_amount", 3.0}, {"method_id", nullptr}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PaymentLineModel line = PaymentLineModel::fromStoredPayment(PaymentModel::fromJson(c.stored));
        EXPECT_TRUE(line.paidBefore);
        // The null pointer is turned into nullopt explicitly, because an optional holding an empty
        // string would not equal a missing id.
        EXPECT_EQ(line.methodId, c.methodId ? std::optional<QString>(QString::fromLatin1(c.methodId)) : std::nullopt);
        EXPECT_EQ(line.methodCode, QString::fromLatin1(c.code));
        EXPECT_EQ(line.methodLabel, QString::fromLatin1(c.label));
        EXPECT_EQ(line.amount, Money::ofDouble(c.amount));
        // The values are optional and a payment stored without metadata may have none, so they are
        // tested before being read.
        if (line.metaData)
            EXPECT_FALSE(line.metaData->contains("denominations")) << "nothing was counted out for the edit";

        PaymentLedger ledger;
        ledger.setAmountDue(Money::ofDouble(c.due));
        // Unlike a tap, this keeps the amount each line already carries instead of giving it what
        // is left to pay.
        ledger.addPaidLines({line});
        EXPECT_EQ(ledger.balance(), Money::ofDouble(c.balance));
        EXPECT_EQ(ledger.isPaid(), c.paid);
        // Copied out of the returned object, so the loop below does not depend on how long that
        // object lives.
        const Json sent = ledger.paymentsJson()["lines"][0];
        for (const auto &[key, value] : c.sent.items()) {
            // Details are compared key by key, so extra ones are allowed; every other expected key
            // must match as a whole.
            if (key == "details") {
                for (const auto &[detail, expected] : value.items())
                    EXPECT_EQ(sent["details"][detail], expected) << detail;
            } else {
                EXPECT_EQ(sent[key], value) << key;
            }
        }
    }
}

// Tapping the method of a line the edited bill paid keeps that payment: the line
// pays what the new total left as well; with nothing left, it stays as it was.
TEST(PaymentLedger, TappingAnAlreadyPaidMethodPaysTheRestOnItsLine)
{
    PaymentLineModel paid = PaymentLineModel::fromMethod(cash, Money::fromCents(3000));
    // This flag separates the line from one tapped during the edit: a second tap takes an ordinary
    // line off, but a line paid before must stay.
    paid.paidBefore = true;
    PaymentLedger ledger;
    ledger.setAmountDue(Money::fromCents(4250));
    ledger.addPaidLines({paid});
    EXPECT_EQ(ledger.balance(), Money::ofDouble(-12.5));

    // The result is added although no second line appears: the missing 12.50 goes onto the
    // existing line, 30.00 + 12.50 = 42.50.
    EXPECT_EQ(ledger.toggleMethod(cash), PaymentLedger::Toggle::added);
    ASSERT_EQ(ledger.lines().size(), 1);
    EXPECT_EQ(ledger.lines().first().amount, Money::fromCents(4250));
    EXPECT_TRUE(ledger.isPaid());

    ledger.setAmountDue(Money::fromCents(4000)); // nothing left: the tap changes nothing
    ledger.toggleMethod(cash);
    ASSERT_EQ(ledger.lines().size(), 1);
    EXPECT_EQ(ledger.lines().first().amount, Money::fromCents(4250));
}

// The change a cash line shows is what the header shows: the change of the whole
// payment, whichever line was typed last and whatever else pays part of the bill.
TEST(PaymentLedger, CashLineShowsTheHeadersChange)
{
    struct Case
    {
        const char *name;
        double due;
        std::vector<Step> steps;
        double shownChange; // on the cash line
    };
    // In the second and third rows 20 is given for 15.80, so the cash line shows 4.20 whichever
    // method came first. Once the card is off, 10 of cash is short by 5.80 and the change must
    // fall back to 0 instead of keeping the earlier 4.20.
    const std::vector<Case> cases{
        {"cash alone, 20 over", 15.80, {{&cash}, {nullptr, 0, 20}}, 4.20},
        {"card first, then cash over the rest", 15.80, {{&card}, {nullptr, 0, 10}, {&cash}, {nullptr, 1, 10}}, 4.20},
        {"cash first, then a card pays part", 15.80, {{&cash}, {nullptr, 0, 10}, {&card}, {nullptr, 1, 10}}, 4.20},
        {"a card line taken off again", 15.80,
         {{&card}, {nullptr, 0, 10}, {&cash}, {nullptr, 1, 10}, {&card}}, 0},
        {"still short", 15.80, {{&cash}, {nullptr, 0, 5}}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PaymentLedger ledger;
        ledger.setAmountDue(Money::ofDouble(c.due));
        for (const auto &step : c.steps) {
            if (step.tap)
                ledger.toggleMethod(*step.tap);
            else
                ledger.updateAmount(step.line, Money::ofDouble(step.amount));
        }
        const auto &lines = ledger.lines();
        // Searched for by kind, because the cash line is second when the card came first and moves
        // to the front when that card is removed.
        const auto cashLine = std::find_if(lines.begin(), lines.end(), [](const auto &l) { return l.isCash(); });
        ASSERT_NE(cashLine, lines.end());
        ASSERT_TRUE(cashLine->metaData.has_value());
        EXPECT_EQ(Money::ofDouble((*cashLine->metaData)["change_amount"].get<double>()), Money::ofDouble(c.shownChange));
        // A negative balance means money is owed, not change, so it is raised to zero before
        // comparing: -5.80 becomes 0.
        EXPECT_EQ(max(Money(), ledger.balance()), Money::ofDouble(c.shownChange));
    }
}

// The payments object as the bill request carries it, for lines typed in order.
TEST(PaymentLedger, PaymentsObjectOfTypedLines)
{
    struct Line
    {
        const StorePaymentMethodModel *method;
        double amount;
        Json meta = nullptr; // collected values typed into the line
    };
    struct Case
    {
        const char *name;
        double due;
        std::vector<Line> lines;
        std::vector<double> paid;
        std::vector<Json> details; // expected keys of each line's details (null: no cash keys)
        double total;
    };
    // The code is in capitals and the method declares no fields to collect, yet the cases below
    // expect it to be handled as cash.
    const StorePaymentMethodModel upperCash = method("m-c2", "CASH");
    // Card 300 and cash 200 give 500 for 420, so the cash line pays 200 - 80 = 120. A card alone
    // has nothing to take the 80 from, so its line and the total stay at 500. In the rounding row,
    // 10.004 becomes 10.00 and 5.006 becomes 5.01, which meet 15.01 exactly.
    const std::vector<Case> cases{
        {"one cash line hands back the change", 420, {{&cash, 500}}, {420},
         {{{"tendered_amount", 500.0}, {"change_amount", 80.0}, {"denominations", Json::array()}}}, 420},
        {"card and cash: the change comes off the cash", 420, {{&card, 300}, {&cash, 200}}, {300, 120},
         {nullptr, {{"tendered_amount", 200.0}, {"change_amount", 80.0}}}, 420},
        {"a line without cash keeps what was given", 420, {{&card, 500}}, {500}, {nullptr}, 500},
        {"exact cash in capitals", 420, {{&upperCash, 420}}, {420},
         {{{"tendered_amount", 420.0}, {"change_amount", 0.0}}}, 420},
        {"amounts rounded to cents", 15.01, {{&cash, 10.004}, {&upi, 5.006}}, {10.0, 5.01},
         {{{"tendered_amount", 10.0}, {"change_amount", 0.0}}, nullptr}, 15.01},
        {"a cash line's own collected values are kept", 420,
         {{&upperCash, 420, {{"tendered_amount", 420.0}, {"note", "exact"}}}}, {420},
         {{{"tendered_amount", 420.0}, {"note", "exact"}}}, 420},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PaymentLedger ledger;
        ledger.setAmountDue(Money::ofDouble(c.due));
        // The loop index doubles as the ledger's line index. That holds only while each case uses
        // a method once, since tapping it again would remove its line and shift the rest.
        for (int i = 0; i < int(c.lines.size()); ++i) {
            ledger.toggleMethod(*c.lines[size_t(i)].method);
            ledger.updateAmount(i, Money::ofDouble(c.lines[size_t(i)].amount));
            // Collected values go in after the amount, so what the case lists is the last thing
            // written to the line.
            if (c.lines[size_t(i)].meta.is_object())
                for (const auto &[key, value] : c.lines[size_t(i)].meta.items())
                    ledger.updateMetaData(i, QString::fromStdString(key), value);
        }
        const Json payments = ledger.paymentsJson();
        ASSERT_EQ(payments["lines"].size(), c.paid.size());
        for (size_t i = 0; i < c.paid.size(); ++i) {
            const Json &sent = payments["lines"][i];
            EXPECT_EQ(sent["line_no"], i + 1);
            EXPECT_DOUBLE_EQ(sent["paid_amount"].get<double>(), c.paid[i]);
            // A null entry asserts the opposite of the others: a line that is not cash must not
            // carry a change amount.
            if (c.details[i].is_null())
                EXPECT_FALSE(sent["details"].contains("change_amount"));
            else
                for (const auto &[key, value] : c.details[i].items())
                    EXPECT_EQ(sent["details"][key], value) << key;
        }
        // The total adds up what the lines pay, not what was handed over: 500 in cash for 420 is
        // sent as 420.
        EXPECT_DOUBLE_EQ(payments["total_paid_amount"].get<double>(), c.total);
        EXPECT_EQ(payments["round_off_amount"], 0);
    }
}

// What is typed into a line: an amount to the cent, half-up as the bill rounds
// it; points in whole points only.
TEST(PaymentLedger, TypedTextIsReadToTheCentAndPointsWhole)
{
    struct Case
    {
        const char *typed;
        std::int64_t cents;
        qint64 points;
    };
    // The double nearest to 1.005 lies just below it, so rounding through a double could give 100
    // cents instead of 101. Text that is not wholly a number, such as 12a, counts as zero rather
    // than as 12. Points drop the fraction toward zero, so -3.5 gives -3, not -4.
    const Case cases[] = {
        {"1.005", 101, 1}, {"0.185", 19, 0}, {"12.9", 1290, 12}, {"", 0, 0}, {"12a", 0, 0}, {"-3.5", -350, -3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(paymentAmountOrZero(QString::fromLatin1(c.typed)), Money::fromCents(c.cents));
        EXPECT_EQ(paymentPointsOrZero(QString::fromLatin1(c.typed)), c.points);
    }
}

// A stored points payment is taken up as the points it redeemed, not as money
// typed into an amount; the lines of many small payments add up to the cent.
TEST(PaymentLedger, StoredPointsAndManySmallLinesKeepTheirCents)
{
    const PaymentLineModel redeemed = PaymentLineModel::fromStoredPayment(
        PaymentModel::fromJson({{"method", "Points"}, {"amount", 12.0},
                                {"metadata", {{"method_id", "m-pts"}, {"method_code", "points"}}}}));
    EXPECT_EQ(redeemed.points, 12);
    // The money field stays zero and pays() supplies the worth of the points, here 12 points for
    // 12.00. Reading amount alone would miss what a points line contributes.
    EXPECT_EQ(redeemed.amount, Money());
    EXPECT_EQ(redeemed.pays(), Money::fromCents(1200));
    EXPECT_EQ(pointsRedeemedBy({redeemed}), 12);

    PaymentLedger ledger;
    ledger.setAmountDue(Money::fromCents(1005));
    QList<PaymentLineModel> lines;
    for (int i = 0; i < 67; ++i) {
        PaymentLineModel line = PaymentLineModel::fromMethod(card, Money::ofDouble(0.15));
        // Each line gets its own method id, so these stand for 67 separate payments and not one
        // method repeated.
        line.methodId = QStringLiteral("m-card-%1").arg(i);
        line.paidBefore = true;
        lines.append(line);
    }
    ledger.addPaidLines(lines);
    // 67 times 15 cents is 1005 cents, exactly the amount due, so a drift of a single cent in the
    // sum would show here.
    EXPECT_EQ(ledger.given(), Money::fromCents(1005)) << "67 lines of 0.15";
    EXPECT_TRUE(ledger.isPaid());
    EXPECT_EQ(ledger.paymentsJson()["total_paid_amount"], 10.05);
}

// The card is typed as 95.00, the cash tap takes the remaining 5.00, and the card is then raised
// to 120.00. That makes 125.00 given for 100.00, and the 25.00 over is more than the cash line
// holds, so having a cash line is not enough to settle it.
TEST(PaymentLedger, ChangeLargerThanTheCashLineIsRefused)
{
    PaymentLedger ledger;
    ledger.setAmountDue(Money::fromCents(10000));
    ledger.toggleMethod(card);
    ledger.updateAmount(0, Money::fromCents(9500));
    ledger.toggleMethod(cash); // 5
    ledger.updateAmount(0, Money::fromCents(12000));
    EXPECT_TRUE(ledger.isOverpaidWithoutCash()) << "20 change cannot come out of a cash line of 5";
}

TEST(PaymentLedger, CashLineWithoutCollectedValuesIsSentWithTenderedAndChange)
{
    PaymentLedger ledger;
    ledger.setAmountDue(Money::fromCents(5000));
    // The method is a temporary that is gone after this statement, so the ledger must keep its own
    // copy of whatever it needs from it. No amount is typed either: the tendered value has to come
    // from the tap alone.
    ledger.toggleMethod(method("m-c2", "CASH"));
    const Json line = ledger.paymentsJson()["lines"][0];
    EXPECT_EQ(line["method_code"], "CASH");
    // Compared as a whole object, so an unexpected extra key fails here, unlike in the tables
    // above.
    EXPECT_EQ(line["details"], (Json{{"tendered_amount", 50.0}, {"change_amount", 0.0}, {"denominations", Json::array()}}));
    EXPECT_EQ(ledger.paymentsJson()["round_off_amount"], 0);
}

TEST(PaymentLedger, PointsNeverExceedTheBalanceNorTheAmountDue)
{
    PaymentLedger ledger;
    // Set before the tap, because a points line starts with the smaller of the points held and the
    // amount left: 30 of 30 held against 100.00 due.
    ledger.setPointsBalance(30);
    ledger.setAmountDue(Money::fromCents(10000));
    ledger.toggleMethod(points);
    EXPECT_EQ(ledger.pointsToUse(), 30);
    // The return value reports only whether the request was within the points held. The value
    // itself is capped in either case, so a caller must read pointsToUse to learn what was taken.
    EXPECT_FALSE(ledger.setPointsToUse(50)) << "over the balance is reported";
    EXPECT_EQ(ledger.pointsToUse(), 30);

    ledger.setAmountDue(Money::fromCents(2000));
    // Called after the total drops to 20.00, so the 30 points already on the line come down to 20.
    ledger.fitPointsLine();
    EXPECT_EQ(ledger.pointsToUse(), 20);
    EXPECT_TRUE(ledger.setPointsToUse(25)) << "within the balance";
    EXPECT_EQ(ledger.pointsToUse(), 20) << "but capped at the amount due";

    // Another line leaves less room: the points line shrinks to fit.
    ledger.setAmountDue(Money::fromCents(10000));
    ledger.toggleMethod(card); // 100 - 20 = 80
    // The points line is index 0, so the card is index 1. With 90.00 on the card only 10.00 is
    // left for points, and 10 + 90 settles the 100.00 without change.
    ledger.updateAmount(1, Money::fromCents(9000));
    EXPECT_EQ(ledger.pointsToUse(), 10);
    EXPECT_EQ(ledger.balance(), Money());
}

TEST(PaymentLedger, ValidationNamesEmptyAmountsAndRequiredValues)
{
    PaymentLedger ledger;
    ledger.setAmountDue(Money::fromCents(10000));
    // The card takes the full 100.00, which is why the cash line tapped next starts at zero and is
    // reported for its amount.
    ledger.toggleMethod(card);
    ledger.toggleMethod(cash); // nothing left: amount 0
    // The methods passed in supply the required fields and labels. Their order does not matter:
    // the results follow the ledger's lines, card first, although cash is listed first.
    const auto problems = ledger.validate({cash, card});
    ASSERT_EQ(problems.size(), 2);
    EXPECT_EQ(problems[0].key, "reference");
    EXPECT_EQ(problems[0].label, "Reference No");
    EXPECT_EQ(problems[1].line, 1);
    EXPECT_EQ(problems[1].key, "amount");

    ledger.updateMetaData(0, "reference", "  ");
    EXPECT_EQ(ledger.validate({cash, card}).size(), 2) << "blank is empty";
    ledger.updateMetaData(0, "reference", "TX-1");
    // With the reference filled in, the zero cash line is the only problem left, so removing it
    // empties the list.
    ledger.removeLine(1);
    EXPECT_TRUE(ledger.validate({cash, card}).isEmpty());
}

TEST(UpiLink, BuildsThePaymentLinkAndItsQrCode)
{
    // A missing name or a missing payee address yields an empty link instead of a partial one.
    EXPECT_EQ(upiPaymentUrl("", "shop@upi", Money::fromCents(1000)), "");
    EXPECT_EQ(upiPaymentUrl("Shop", "", Money::fromCents(1000)), "");
    const QString link = upiPaymentUrl("Corner Shop & Co (Ä)", "corner@upi", Money::fromCents(15000));
    // The name is escaped as UTF-8, so Ä becomes two escaped bytes, and the & must be escaped or
    // it would end the name and start another parameter. The amount is written with two decimals,
    // 150.00 for 15000 cents.
    EXPECT_EQ(link, "upi://pay?pa=corner@upi&pn=Corner%20Shop%20%26%20Co%20(%C3%84)&am=150.00&cu=INR");

    const QImage image = qrCodeImage(link, 4);
    ASSERT_FALSE(image.isNull());
    // Read back by the app's own scanner decode, the one place that reads codes.
    EXPECT_EQ(QRScannerController::decodeImage(image), QStringList{link});

    UpiQrImageProvider provider;
    QSize size;
    // The link is percent-encoded to serve as an image id, since it contains characters such as ?
    // and &. The empty requested size leaves the dimensions to the provider.
    EXPECT_FALSE(provider.requestImage(QString::fromLatin1(QUrl::toPercentEncoding(link)), &size, {}).isNull());
    // A default QSize has a width of -1, so a positive width shows that the provider filled it in.
    EXPECT_GT(size.width(), 0);
}

} // namespace payment_ledger_test
