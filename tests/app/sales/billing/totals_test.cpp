/*
 * Runs cart lines, tax lists, discounts and reloaded orders through the billing controller and
 * checks the figures that come out. SetUp fills the catalogue; a test then adds lines by barcode
 * or replaces the order with loadOrderItems, and reads the results from lines(), amounts() and
 * payment(). The arithmetic under test is kept in one order: a line's tax is rounded to the cent
 * per line, the unrounded line bases are summed and rounded once, and the discount comes off last,
 * never below zero. Later tests cover the signals sent on a change and a shared rounding table.
 */
#include "billing_fixture.h"
#include "support/money_rounding_cases.h"

#include <QSignalSpy>

using namespace orvek;
using namespace orvek::test;

namespace {

class Totals : public BillingFixture
{
protected:
    void SetUp() override
    {
        BillingFixture::SetUp();
        // t0 has a rate of zero and tnone has no rate, so the tests can tell the two apart. Tea is
        // taxed at 5%, rice at 12%.
        billing->catalogue()->applyTaxes(
            QList<TaxsettingsModel>{tax("t5", 5), tax("t12", 12), tax("t0", 0), tax("tnone", {})});
        billing->catalogue()->applyProducts(QList<ProductModel>{
            product(R"({"id": "p1", "name": "Tea", "price": 10, "barcode": "100", "tax_id": "t5"})"),
            product(R"({"id": "p2", "name": "Rice", "price": 12.5, "barcode": "200", "tax_id": "t12",
                        "metadata": {"unit": "kg"}})")});
    }
};

TEST_F(Totals, WorkedExample)
{
    // Scanning one barcode three times grows a single line to quantity 3, which is why the order
    // ends with two lines and not four. Its tax is 5% of 30.00, so 1.50.
    for (int i = 0; i < 3; ++i)
        addByCode("100");
    // The reading has to be published before the rice is added, because the line takes its weight
    // from the scale: 0.333 × 12.50 is a base of 4.1625.
    scale.publish(reading(0.333, true));
    addByCode("200");
    billing->discount()->set(Money::fromCents(100));

    ASSERT_EQ(billing->lines()->items().size(), 2);
    EXPECT_EQ(billing->lines()->items()[0].tax, Money::fromCents(150));
    EXPECT_EQ(billing->lines()->items()[1].tax, Money::fromCents(50)); // 0.4995 rounded
    EXPECT_EQ(billing->amounts()->subtotal().toDouble(), 34.16); // 30 + 4.1625, rounded once
    EXPECT_EQ(billing->amounts()->totalTax().toDouble(), 2.0);
    // 34.16 + 2.00 tax − 1.00 discount.
    EXPECT_EQ(billing->amounts()->grandTotal().toDouble(), 35.16);
}

TEST_F(Totals, EmptyOrAllCancelledZeroesEverythingIncludingTheDiscount)
{
    addByCode("100");
    billing->discount()->set(Money::fromCents(200));
    ASSERT_EQ(billing->amounts()->discount().toDouble(), 2);
    // This is a copy, so the order learns of the cancelled status only when loadOrderItems puts it
    // in place of the old line.
    auto line = billing->lines()->items()[0];
    line.kotSendStatus = QStringLiteral("cancelled");
    billing->loadOrderItems({line});
    EXPECT_EQ(billing->amounts()->subtotal().toDouble(), 0);
    EXPECT_EQ(billing->amounts()->totalTax().toDouble(), 0);
    EXPECT_EQ(billing->amounts()->grandTotal().toDouble(), 0);
    EXPECT_EQ(billing->amounts()->discount().toDouble(), 0);
    ASSERT_EQ(billing->lines()->items().size(), 1); // the cancelled line stays on the order

    // The order now holds just the cancelled line. A discount set in that state must also be gone
    // once an empty order is loaded.
    billing->discount()->set(Money::fromCents(500));
    billing->loadOrderItems({});
    EXPECT_EQ(billing->amounts()->discount().toDouble(), 0);
}

// The discount of 50.00 exceeds the 10.50 due, so the total stops at zero. Tax is worked out on
// the undiscounted base and stays 0.50.
TEST_F(Totals, DiscountNeverMakesTheTotalNegativeNorLowersTax)
{
    addByCode("100"); // 10 + 0.5 tax
    billing->discount()->set(Money::fromCents(5000));
    EXPECT_EQ(billing->amounts()->grandTotal().toDouble(), 0);
    EXPECT_EQ(billing->amounts()->totalTax().toDouble(), 0.5);
}

TEST_F(Totals, LineTaxRules)
{
    struct Case
    {
        const char *line;
        double expectedTax;
        const char *why;
    };
    // A rate found by tax id wins over the tax stored on the line: 10 × 3 at 12% gives 3.60 and
    // the stored 99 is dropped. The stored tax survives only where the id is absent or unknown. A
    // tax that exists without a rate counts as zero and does not fall back to the stored 4.
    const Case cases[] = {
        {R"({"price": 10, "quantity": 1, "tax": 0.7})", 0.7, "no tax id: the tax it has"},
        {R"({"price": 10, "quantity": 1, "tax_id": "gone", "tax": 0.9})", 0.9, "a tax that no longer exists"},
        {R"({"price": 10, "quantity": 3, "tax_id": "t12", "tax": 99})", 3.6, "a matching rate: base times rate"},
        {R"({"price": 10, "quantity": 2, "weight": 0, "tax_id": "t12", "metadata": {"unit": "kg"}})", 0,
         "a weighed line with weight 0"},
        {R"({"price": 10, "quantity": 2, "unit": "kg", "tax_id": "t5", "metadata": {"unit": "qty"}})", 1.0,
         "metadata says counted: priced by quantity"},
        {R"({"price": 10, "quantity": 1, "tax_id": "t0", "tax": 4})", 0, "rate 0"},
        {R"({"price": 10, "quantity": 1, "tax_id": "tnone", "tax": 4})", 0, "a tax without a rate"},
        {R"({"price": 0.5, "quantity": 0.25, "tax_id": "t5"})", 0.01, "0.00625 rounds to 0.01"},
    };
    for (const Case &c : cases) {
        billing->loadOrderItems({product(c.line)});
        EXPECT_EQ(billing->lines()->items()[0].tax, Money::ofDouble(c.expectedTax)) << c.why;
        EXPECT_EQ(billing->amounts()->totalTax().toDouble(), c.expectedTax) << c.why;
    }
}

TEST_F(Totals, SubtotalRoundsTheSumOfUnroundedBases)
{
    // Three weighed lines of 0.333 each: rounding each would give 0.99, the sum 1.00 (0.999).
    const char *line = R"({"price": 1, "weight": 0.333, "metadata": {"unit": "kg"}})";
    billing->loadOrderItems({product(line), product(line), product(line)});
    EXPECT_EQ(billing->amounts()->subtotal().toDouble(), 1.0);
    // Prices are whole cents: one written with more decimals is read half-up, as the bill reads it.
    billing->loadOrderItems({product(R"({"price": 0.335, "quantity": 3})")});
    // 0.335 becomes 0.34 before it is multiplied, and three of them make 1.02. Carrying the third
    // decimal along would give 1.005 and so 1.01.
    EXPECT_EQ(billing->amounts()->subtotal().toDouble(), 1.02);
}

TEST_F(Totals, TaxOfTheLineAndRate)
{
    const auto counted = product(R"({"price": 200, "tax_id": "t12", "quantity": 4})");
    const auto weighed = product(R"({"price": 200, "tax_id": "t12", "weight": 0.5, "metadata": {"unit": "kg"}})");
    // Both lines were built while t12 stood at 12%. The rate is looked up by id when the tax is
    // computed, so they follow the new 18%. Neither line has to be on the order for that.
    billing->catalogue()->applyTaxes(QList<TaxsettingsModel>{tax("t12", 18)});
    // 18% of 4 × 200 and of 0.5 kg × 200.
    EXPECT_EQ(billing->lines()->computeTaxAmount(counted), Money::fromCents(14400));
    EXPECT_EQ(billing->lines()->computeTaxAmount(weighed), Money::fromCents(1800));
    EXPECT_EQ(billing->lines()->taxPercentOf(counted), 18);
    EXPECT_EQ(billing->lines()->taxPercentOf(product(R"({"price": 1})")), 0);
}

TEST_F(Totals, TaxesLoadedLaterRepriceLinesThatHadNone)
{
    // With an empty tax list the tea's t5 matches nothing, and the line starts with a tax of zero.
    billing->catalogue()->applyTaxes({});
    addByCode("100");
    EXPECT_EQ(billing->lines()->items()[0].tax, Money::fromCents(0));
    billing->catalogue()->applyTaxes(QList<TaxsettingsModel>{tax("t5", 5)});
    // Recalculating after the list arrives gives the existing line its 0.50, without the tea being
    // added again.
    billing->recalculateTotals();
    EXPECT_EQ(billing->lines()->items()[0].tax, Money::fromCents(50));
    EXPECT_EQ(billing->amounts()->grandTotal().toDouble(), 10.5);
}

TEST_F(Totals, EveryRecalculationAsksForAnAutoSave)
{
    int saves = 0;
    // Connected after SetUp, so the count covers just the two changes below: one line added, one
    // order loaded.
    QObject::connect(billing.get(), &BillingController::autoSaveRequested, [&] { ++saves; });
    addByCode("100");
    billing->loadOrderItems({});
    EXPECT_EQ(saves, 2);
}

// The order's foot and the payment screen each follow their own figure: a
// change announces what it moved and nothing else, and what the payment
// collects is the total after every change.
TEST_F(Totals, EachFigureAnnouncesItselfAndThePaymentFollowsTheTotal)
{
    OrderAmounts *amounts = billing->amounts();
    QSignalSpy subtotal(amounts, &OrderAmounts::subtotalChanged), tax(amounts, &OrderAmounts::totalTaxChanged),
        discount(amounts, &OrderAmounts::discountChanged), total(amounts, &OrderAmounts::grandTotalChanged);
    struct Step
    {
        const char *name;
        std::function<void()> act;
        int subtotal, tax, discount, total; // signals each step sends
    };
    // The steps build on each other. The tea makes 10.50 due, the discount lowers that to 9.50 and
    // touches neither subtotal nor tax, a recalculation to equal values stays silent, and emptying
    // the order moves all four figures back to zero.
    const std::vector<Step> steps = {
        {"a tea", [&] { addByCode("100"); }, 1, 1, 0, 1},
        {"a discount", [&] { billing->discount()->set(Money::fromCents(100)); }, 0, 0, 1, 1},
        {"the same figures again", [&] { billing->recalculateTotals(); }, 0, 0, 0, 0},
        {"the last line goes, and the discount with it", [&] { billing->loadOrderItems({}); }, 1, 1, 1, 1},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        // Cleared before the step runs, so the counts are those of one step and not a running sum.
        for (QSignalSpy *spy : {&subtotal, &tax, &discount, &total})
            spy->clear();
        step.act();
        EXPECT_EQ(subtotal.count(), step.subtotal);
        EXPECT_EQ(tax.count(), step.tax);
        EXPECT_EQ(discount.count(), step.discount);
        EXPECT_EQ(total.count(), step.total);
        EXPECT_EQ(billing->payment()->amountDue(), amounts->grandTotal());
    }
}

// The shared table of roundings, through the order engine: a line of one piece
// at the amount as written makes a subtotal of exactly its cents.
TEST_F(Totals, SubtotalsRoundAsTheSharedTable)
{
    for (const auto &[written, cents] : moneyRoundingCases()) {
        if (cents < 0 || cents > 100000000)
            continue; // no price is negative; a line stays within the bounds of a price
        SCOPED_TRACE(std::string(written));
        // The amount is spliced in as text so that the parser sees the digits as the table writes
        // them. Passing it through a double first could change the digits being tested.
        const std::string line = R"({"price": )" + std::string(written) + R"(, "quantity": 1})";
        billing->loadOrderItems({product(line.c_str())});
        EXPECT_EQ(billing->amounts()->subtotal().cents(), cents);
        // The line has no tax and the order no discount, so the total must equal the subtotal to
        // the cent.
        EXPECT_EQ(billing->amounts()->grandTotal().cents(), cents);
    }
}

} // namespace
