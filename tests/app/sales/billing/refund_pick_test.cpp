// The refund pick of a stored bill's lines: amounts per line, each line's share
// of its tax and of the bill's discount, and what earlier refunds gave back.
#include "billing_fixture.h"

#include <QSignalSpy>

using namespace orvek;
using namespace orvek::test;

namespace {

// Loads a small stored bill into the fixture's billing controller, changes its refund pick step by
// step and compares the figures with sums worked by hand. Lines are picked by sold line or by row,
// while later changes go by line id, so each sample line carries its own line_id. Taxes are
// applied before a bill is loaded, and earlier refunds are set before the picks they limit. Within
// a test the pick carries over from step to step, so expected numbers build on the steps before
// them.
class RefundPick : public BillingFixture
{
protected:
    void SetUp() override
    {
        // The next line already works on billing, so the base set-up has to come first.
        BillingFixture::SetUp();
        // The sample lines name t5 as their tax_id. Lines given without a tax amount, such as the
        // weighed rice, get their tax from this rate: 12.00 of goods gives 0.60.
        billing->catalogue()->applyTaxes(QList<TaxsettingsModel>{tax("t5", 5)});
    }

    // A of the Part's example: 2 at 50 with 5.00 tax; B: 1 at 30 with 1.50 tax; a discount of 10.
    void loadExample()
    {
        // Sold goods are 2 x 50 + 1 x 30 = 130 and the tax is 5.00 + 1.50 = 6.50. The tax given
        // belongs to the whole line, not to one unit: 5.00 is 5 percent of A's 100.
        billing->loadOrderItems(
            {product(R"j({"id": "pA", "name": "A", "price": 50, "quantity": 2, "tax": 5.0, "tax_id": "t5", "line_id": "lA"})j"),
             product(R"j({"id": "pB", "name": "B", "price": 30, "quantity": 1, "tax": 1.5, "tax_id": "t5", "line_id": "lB"})j")});
        // In cents, so 1000 is the discount of 10.00. The whole bill then comes to 130 + 6.50 - 10
        // = 126.50.
        billing->discount()->set(Money::fromCents(1000));
    }

    const ProductModel &sold(int row) const { return billing->lines()->items().at(row); }
    // Reads the refund's own entries, so the result is what is going back, not what was sold. A
    // weighed entry answers with its weight, a counted one with its quantity.
    double amountOf(const QString &lineId) const
    {
        for (const auto &entry : billing->refund()->refundItems())
            if (entry.lineIdText() == lineId)
                return entry.isWeighed() ? entry.weightValue() : entry.quantityValue();
        // Stands for a line that is not picked. No amount in these tests is negative, so it cannot
        // be mistaken for one.
        return -1;
    }
};

TEST_F(RefundPick, FiguresFollowEveryChange)
{
    loadExample();
    // The steps run in order on one pick, so a row's figures are what the rows before it lead to.
    // Moving or dropping a row changes what the later ones should give.
    struct Step
    {
        const char *name;
        std::function<void()> act;
        // The discount has no column of its own but shows in the total, which is subtotal + tax -
        // share of the discount.
        double subtotal, tax, total;
    };
    // The share is rounded to cents: with one A and one B picked, 10 x 80 / 130 = 6.1538 becomes
    // 6.15. A's tax halves to 2.50, B adds 1.50, and 80 + 4 - 6.15 = 77.85.
    const std::vector<Step> steps = {
        // 100 of the 130 sold: 10 x 100 / 130 = 7.69 of the discount.
        {"pick A", [&] { billing->refund()->toggle(sold(0)); }, 100, 5, 97.31},
        {"pick B: the whole bill, less its discount", [&] { billing->refund()->toggle(sold(1)); }, 130, 6.5,
         126.5},
        {"minus on A: A's tax and the discount follow its one unit (6.15)",
         [&] { billing->refund()->decrease("lA"); }, 80, 4, 77.85},
        {"minus on A at 1 stays 1", [&] { billing->refund()->decrease("lA"); }, 80, 4, 77.85},
        {"plus on A: the whole bill again", [&] { billing->refund()->increase("lA"); }, 130, 6.5, 126.5},
        {"plus at the sold amount stays", [&] { billing->refund()->increase("lA"); }, 130, 6.5, 126.5},
        {"a refresh keeps the discount of the whole bill", [&] { billing->refund()->recompute(); }, 130, 6.5,
         126.5},
        {"unpick B", [&] { billing->refund()->toggle(sold(1)); }, 100, 5, 97.31},
        {"toggling B twice changes nothing",
         [&] {
             // B is unpicked at this point, so the first toggle adds it and the second takes it
             // out again.
             billing->refund()->toggle(sold(1));
             billing->refund()->toggle(sold(1));
         },
         100, 5, 97.31},
    };
    for (const auto &step : steps) {
        // The expectations are shared by the steps, so a failure needs the step's name to be
        // traced.
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_DOUBLE_EQ(billing->refund()->refundSubtotal().toDouble(), step.subtotal);
        EXPECT_DOUBLE_EQ(billing->refund()->refundTax().toDouble(), step.tax);
        EXPECT_DOUBLE_EQ(billing->refund()->refundTotal().toDouble(), step.total);
    }
}

TEST_F(RefundPick, EarlierRefundsLeaveTheRestOfTheBillAndOfItsDiscount)
{
    loadExample();
    // One A went back before with 3.85 of the discount (10 x 50 / 130): the rest
    // of the bill is 80 of goods, 4.00 of tax and 6.15 of discount.
    billing->refund()->setRefundedBefore({{OrderRefund::lineKey("pA", "A"), 1000}});
    // Amounts given back are in thousandths, so the 1000 above is one A. Of the 2 sold 1 is left,
    // and the toggle picks that 1 instead of 2.
    billing->refund()->toggle(sold(0));
    billing->refund()->toggle(sold(1));
    EXPECT_EQ(amountOf("lA"), 1); // picked with what is left, and the plus stops there
    billing->refund()->increase("lA");
    EXPECT_EQ(amountOf("lA"), 1);
    EXPECT_DOUBLE_EQ(billing->refund()->refundSubtotal().toDouble(), 80);
    EXPECT_DOUBLE_EQ(billing->refund()->refundTax().toDouble(), 4);
    // What is left of the discount, 10 - 3.85 = 6.15, agrees with the share of the goods left, 10
    // x 80 / 130. The two refunds together give back exactly 10.00.
    EXPECT_DOUBLE_EQ(billing->refund()->refundDiscount().toDouble(), 6.15);
    EXPECT_DOUBLE_EQ(billing->refund()->refundTotal().toDouble(), 77.85);
    // Set before billArgs, because the arguments expected below are those of the pick, 77.85, and
    // not those of the whole bill, 126.50.
    billing->context()->setEditModes(false, true, false);
    const CreateBillArgs args = billing->checkout()->billArgs(false);
    // Both discounts are the same 615 cents, as no line of the example carries a discount of its
    // own.
    EXPECT_EQ(args.billDiscount, Money::fromCents(615));
    EXPECT_EQ(args.totalDiscount, Money::fromCents(615));
    EXPECT_EQ(args.grandTotal, Money::fromCents(7785));

    // Everything went back already: nothing is left to pick.
    billing->refund()->toggle(sold(0));
    // Both lines were still picked from above. These toggles empty the pick, so the list checked
    // at the end cannot hold entries from before.
    billing->refund()->toggle(sold(1));
    billing->refund()->setRefundedBefore({{OrderRefund::lineKey("pA", "A"), 2000},
                                          {OrderRefund::lineKey("pB", "B"), 1000}});
    // 2 sold less 2 given back leaves 0, and the toggle then adds no entry at all, not one with
    // amount zero.
    billing->refund()->toggle(sold(0));
    EXPECT_TRUE(billing->refund()->refundItems().isEmpty());
}

// A line earlier refunds gave back whole is named as such (the screen says so and
// offers no tick on it) and cannot be picked; the others still can.
TEST_F(RefundPick, ALineRefundedInFullIsNamedAndCannotBePicked)
{
    loadExample();
    struct Case
    {
        const char *name;
        QHash<QString, qint64> before; // thousandths by line key
        // Compared as a list, so the ids must stand in the order of the bill's lines, lA before
        // lB.
        QStringList refundedInFull;
        bool billRefundedInFull;
    };
    // 1000 of A's 2000 leaves one unit, so lA is not yet named. For B 1000 is already the whole
    // line, because only one was sold.
    const Case cases[] = {
        {"nothing refunded yet", {}, {}, false},
        {"one of the two A", {{OrderRefund::lineKey("pA", "A"), 1000}}, {}, false},
        {"both A", {{OrderRefund::lineKey("pA", "A"), 2000}}, {"lA"}, false},
        {"B", {{OrderRefund::lineKey("pB", "B"), 1000}}, {"lB"}, false},
        {"everything", {{OrderRefund::lineKey("pA", "A"), 2000}, {OrderRefund::lineKey("pB", "B"), 1000}},
         {"lA", "lB"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QSignalSpy announced(billing->refund(), &OrderRefund::refundedInFullLineIdsChanged);
        // Each call replaces the earlier refunds instead of adding to them: after the case with
        // both A, the case with B names lB alone.
        billing->refund()->setRefundedBefore(c.before);
        EXPECT_EQ(billing->refund()->refundedInFullLineIds(), c.refundedInFull);
        EXPECT_EQ(billing->refund()->isFullyRefunded(), c.billRefundedInFull);
        for (int row = 0; row < 2; ++row) {
            const QString lineId = sold(row).lineIdText();
            billing->refund()->toggleAt(row);
            // A picked line has an amount above 0 and a refused one gives -1, so this must be the
            // opposite of being named as refunded in full.
            EXPECT_EQ(amountOf(lineId) > 0, !c.refundedInFull.contains(lineId)) << lineId.toStdString();
            billing->refund()->toggleAt(row); // unpicked again, or still nothing
            EXPECT_EQ(amountOf(lineId), -1) << lineId.toStdString();
        }
        // An empty pick totals zero; the bill's discount of 10 must not leave a negative amount
        // behind.
        EXPECT_TRUE(billing->refund()->refundTotal().isZero());
        // Covers setRefundedBefore and the toggles after it. A case whose list stays empty may
        // send no signal, so one is the limit and not the exact count.
        EXPECT_LE(announced.count(), 1);
    }
}

TEST_F(RefundPick, ABillWithoutDiscountRefundsSubtotalAndTax)
{
    loadExample();
    // Replaces the 10.00 from loadExample, so the total is 130 + 6.50 = 136.50 with nothing taken
    // off.
    billing->discount()->set(Money::fromCents(0));
    billing->refund()->toggle(sold(0));
    billing->refund()->toggle(sold(1));
    EXPECT_DOUBLE_EQ(billing->refund()->refundTotal().toDouble(), 136.5);
}

TEST_F(RefundPick, WeighedLinesStepByHalfAKiloWithinWhatWasSold)
{
    billing->loadOrderItems({product(
        R"j({"id": "pR", "name": "Rice", "price": 10, "weight": 1.2, "tax_id": "t5", "line_id": "lR", "metadata": {"unit": "kg"}})j")});
    billing->refund()->toggle(sold(0));
    struct Step
    {
        bool plus;
        double weight;
    };
    // From the 1.2 picked, plus stays at the amount sold. Minus gives 0.7, then 0.2 would be under
    // half a kilo and is held at 0.5. Plus gives 1.0, and the next one would be 1.5 but stops at
    // 1.2.
    const Step steps[] = {{true, 1.2}, {false, 0.7}, {false, 0.5}, {false, 0.5}, {true, 1.0}, {true, 1.2}};
    for (const Step &step : steps) {
        if (step.plus)
            billing->refund()->increase("lR");
        else
            billing->refund()->decrease("lR");
        // Steps such as 1.2 - 0.5 are not exact in binary, hence the small tolerance.
        EXPECT_NEAR(amountOf("lR"), step.weight, 1e-9);
    }
    EXPECT_DOUBLE_EQ(billing->refund()->refundTax().toDouble(), 0.6); // 12.00 at 5 percent
}

TEST_F(RefundPick, TwoLinesOfOneProductAreAdjustedApart)
{
    // Both lines share the product id and differ in name and line id. Adjusting by product id
    // could change the wrong one.
    billing->loadOrderItems(
        {product(R"j({"id": "pT", "name": "Tea (Small)", "price": 10, "quantity": 3, "tax_id": "t5", "line_id": "l1"})j"),
         product(R"j({"id": "pT", "name": "Tea (Large)", "price": 20, "quantity": 3, "tax_id": "t5", "line_id": "l2"})j")});
    billing->refund()->toggle(sold(0));
    billing->refund()->toggle(sold(1));
    billing->refund()->decrease("l2");
    billing->refund()->decrease("l2");
    EXPECT_EQ(amountOf("l1"), 3);
    EXPECT_EQ(amountOf("l2"), 1);
    // 3 small at 10 and 1 large at 20 make 50.
    EXPECT_DOUBLE_EQ(billing->refund()->refundSubtotal().toDouble(), 50);
}

TEST_F(RefundPick, TheAmountDialogTakesOnlyAnAmountItCanRefund)
{
    billing->loadOrderItems(
        {product(R"j({"id": "pA", "name": "A", "price": 10, "quantity": 5, "tax_id": "t5", "line_id": "lA"})j"),
         product(R"j({"id": "pR", "name": "Rice", "price": 10, "weight": 1.2, "tax_id": "t5", "line_id": "lR", "metadata": {"unit": "kg"}})j")});
    // Both lines are picked whole first, 5 and 1.2, so that setAmount has entries to change.
    billing->refund()->toggle(sold(0));
    billing->refund()->toggle(sold(1));
    struct Case
    {
        const char *lineId;
        const char *typed;
        double amount;
    };
    // The amount carries over between cases: lA gets 2 and still has it after zero, a negative,
    // empty text, a word and 1.5. Then 9 is cut to the 5 sold and 3 is taken. lR takes 0.75, is
    // cut from 5 to 1.2, and keeps that after 0 and abc.
    const Case cases[] = {
        {"lA", "2", 2},   {"lA", "0", 2},    {"lA", "-1", 2},  {"lA", "", 2},     {"lA", "two", 2},
        {"lA", "1.5", 2}, {"lA", "9", 5},    {"lA", "3", 3},   {"lR", "0.75", 0.75}, {"lR", "5", 1.2},
        {"lR", "0", 1.2}, {"lR", "abc", 1.2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.lineId) + " typed " + c.typed);
        billing->refund()->setAmount(c.lineId, c.typed);
        EXPECT_NEAR(amountOf(c.lineId), c.amount, 1e-9);
    }
    EXPECT_DOUBLE_EQ(billing->refund()->refundSubtotal().toDouble(), 42); // 3 x 10 + 1.2 kg x 10
}

// The refund bar, the picked lines and the payment screen each follow their own
// figure: a step announces what it moved and nothing else, and what the payment
// collects is the refund total after every step.
TEST_F(RefundPick, EachFigureAnnouncesItselfAndThePaymentFollowsTheTotal)
{
    loadExample();
    // Set before the first step, since amountDue is compared with the refund total and not with
    // the bill's.
    billing->context()->setEditModes(false, true, false);
    OrderRefund *refund = billing->refund();
    QSignalSpy items(refund, &OrderRefund::refundItemsChanged), picked(refund, &OrderRefund::hasRefundItemsChanged),
        subtotal(refund, &OrderRefund::refundSubtotalChanged), tax(refund, &OrderRefund::refundTaxChanged),
        total(refund, &OrderRefund::refundTotalChanged);
    struct Step
    {
        const char *name;
        std::function<void()> act;
        int items, picked, figures; // signals each step sends; figures: subtotal, tax and total alike
    };
    // The picked signal is sent only when the pick turns from empty to filled or back: once for
    // the first A, not for B, and once for unpicking both, though the items and figures move twice
    // there.
    const std::vector<Step> steps = {
        {"pick A", [&] { billing->refund()->toggle(sold(0)); }, 1, 1, 1},
        {"minus on A", [&] { billing->refund()->decrease("lA"); }, 1, 0, 1},
        {"minus on A at 1 moves nothing", [&] { billing->refund()->decrease("lA"); }, 0, 0, 0},
        {"a refresh moves nothing", [&] { billing->refund()->recompute(); }, 0, 0, 0},
        {"pick B", [&] { billing->refund()->toggle(sold(1)); }, 1, 0, 1},
        {"unpick both", [&] {
             billing->refund()->toggle(sold(0));
             billing->refund()->toggle(sold(1));
         }, 2, 1, 2},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        // The spies live through the whole loop, so they are cleared to count one step at a time.
        for (QSignalSpy *spy : {&items, &picked, &subtotal, &tax, &total})
            spy->clear();
        step.act();
        EXPECT_EQ(items.count(), step.items);
        EXPECT_EQ(picked.count(), step.picked);
        EXPECT_EQ(subtotal.count(), step.figures);
        EXPECT_EQ(tax.count(), step.figures);
        EXPECT_EQ(total.count(), step.figures);
        EXPECT_EQ(billing->payment()->amountDue(), refund->refundTotal());
    }
    EXPECT_FALSE(refund->hasRefundItems());
}

} // namespace
