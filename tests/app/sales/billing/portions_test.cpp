/*
 * Follows a product sold in portions from the scanned code to the order line. A code starts reads
 * of the portions on offer and, with a price list selected, of their prices; a chooser then picks
 * one, and its label, price and list end up on the line. The fixture answers the reads from tables
 * and the picker from a preset label, so a test sets those first, adds a code, and waits for the
 * picker to close before it looks at the order. Later tests change the price list on existing
 * lines and follow when the list picker is shown.
 */
#include "billing_fixture.h"

#include "store/controllers/billing_mode_controller.h"
#include "support/await_task.h"

#include <QSignalSpy>
#include <QTimer>
#include <qcoro/qcorotimer.h>

using namespace orvek;
using namespace orvek::test;

namespace {

ProductPortionModel portionType(const char *id, const char *label)
{
    return ProductPortionModel::fromJson(Json{{"id", id}, {"label", label}});
}

ProductPortionTypesModel offer(const char *productId, const char *portionTypeId)
{
    return ProductPortionTypesModel::fromJson(Json{{"product_id", productId}, {"portion_type_id", portionTypeId}});
}

// One price row: what a portion of a product costs in one price list. The amount is in whole
// currency units, so 40 here is 4000 cents on a line.
ProductPricesModel price(const char *productId, const char *list, const char *portion, double amount)
{
    return ProductPricesModel::fromJson(
        Json{{"product_id", productId}, {"price_list_id", list}, {"portion_type_id", portion}, {"price", amount}});
}

PriceListModel priceList(const char *id)
{
    return PriceListModel::fromJson(Json{{"id", id}, {"name", id}});
}

// The per-product reads answer from these tables, after a turn of the event loop
// like a backend would; a test may hold them back to act in between.
class Portions : public BillingFixture
{
protected:
    CatalogueReads reads() override
    {
        // The lambdas look into the fixture's tables when a read runs, not when it is set up, so a
        // test can still change offers, prices or the failure flag afterwards.
        CatalogueReads r;
        r.productPortionTypes = [this](const QString &productId) -> ListRead<ProductPortionTypesModel> {
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            // A failed read answers nullopt, which is not the same as an empty list of rows.
            if (portionReadFails)
                co_return std::nullopt;
            QList<ProductPortionTypesModel> rows;
            for (const auto &row : offers)
                if (row.productId == productId)
                    rows.append(row);
            co_return rows;
        };
        r.productPrices = [this](const QString &productId,
                                 const std::optional<QString> &listId) -> ListRead<ProductPricesModel> {
            // Counted before the wait, so a read that has started is seen even if its answer has
            // not arrived.
            ++priceReads;
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            // The hook is taken out of the member before it is called, so it runs for the first
            // price read alone and not again for the lines that follow.
            if (beforePriceAnswer)
                std::exchange(beforePriceAnswer, {})();
            QList<ProductPricesModel> rows;
            // Without a list id the rows of all lists are returned; with one, just the rows of
            // that list.
            for (const auto &row : prices)
                if (row.productId == productId && (!listId || row.priceListId == listId))
                    rows.append(row);
            co_return rows;
        };
        return r;
    }

    void SetUp() override
    {
        BillingFixture::SetUp();
        billing->catalogue()->applyProducts(QList<ProductModel>{
            product(R"({"id": "tea", "name": "Tea", "price": 30, "barcode": "100", "product_prices": [{"count": 4}]})"),
            product(R"({"id": "soup", "name": "Soup", "price": 50, "barcode": "200", "product_prices": [{"count": 1}]})"),
            product(R"({"id": "bun", "name": "Bun", "price": 5, "barcode": "300"})")});
        billing->catalogue()->applyPortions(
            QList<ProductPortionModel>{portionType("S", "Small"), portionType("L", "Large")});
        // The soup's offer names type X, which is not among the portion types loaded above. The
        // late list has a row for Large but none for Small, so a test can see what happens when a
        // price is missing.
        offers = {offer("tea", "S"), offer("tea", "L"), offer("soup", "X")};
        prices = {price("tea", "happy", "S", 40), price("tea", "happy", "L", 60), price("tea", "late", "L", 70)};
        // Takes the place of the picker on screen: it notes the choices it was offered and answers
        // the index of the one labelled as choose says. No match answers nullopt, as when the
        // cashier closes the picker.
        billing->entry()->setPortionChooser([this](const ProductModel &, const QList<PortionDisplay> &choices)
                                       -> QCoro::Task<std::optional<int>> {
            shown = choices;
            for (int i = 0; i < choices.size(); ++i)
                if (choices[i].portion.label == choose)
                    co_return i;
            co_return std::nullopt;
        });
    }

    QList<ProductPortionTypesModel> offers;
    QList<ProductPricesModel> prices;
    QList<PortionDisplay> shown;
    QString choose;
    bool portionReadFails = false;
    int priceReads = 0;
    std::function<void()> beforePriceAnswer;

    // Adding a portioned product goes on after the reads answer, so the event loop has to turn
    // until the picker reports closed. Looking at the order earlier would find the line not yet
    // added.
    void waitPickerClosed()
    {
        QTest::qWaitFor([this] { return !billing->entry()->isPortionPickerOpen(); });
    }
    const ProductModel &line(int i) const { return billing->lines()->items().at(i); }
};

TEST_F(Portions, ChoosingLargeTwiceGivesOneLineAtTheListPrice)
{
    billing->catalogue()->applyPriceLists(QList<PriceListModel>{priceList("happy"), priceList("late")});
    // Applying the lists also selects the first one, and the prices expected below depend on that.
    ASSERT_EQ(billing->catalogue()->selectedPriceList()->id, "happy");
    choose = "Large";
    for (int i = 0; i < 2; ++i) {
        // The wait belongs inside the loop: a code entered while the picker is still busy is
        // ignored, and the second Large would be lost.
        addByCode("100");
        waitPickerClosed();
    }
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].portion.label, "Small");
    EXPECT_EQ(shown[0].price, Money::fromCents(4000));
    EXPECT_EQ(shown[1].price, Money::fromCents(6000));
    // Same product, portion and price list, so the second choice raises the quantity to 2 instead
    // of adding a line.
    ASSERT_EQ(billing->lines()->items().size(), 1);
    EXPECT_EQ(line(0).name, "Tea (Large)");
    EXPECT_EQ(line(0).currentQuantity(), Quantity::real(2.0));
    EXPECT_EQ(line(0).price, Money::fromCents(6000));
    EXPECT_EQ(line(0).portionId, "L");
    EXPECT_EQ(line(0).priceListId, "happy");
}

TEST_F(Portions, WithoutAPriceListTilesShowTheCataloguePrice)
{
    choose = "Small";
    addByCode("100");
    waitPickerClosed();
    // With no list selected there is nothing to look up, so no price read may be started and the
    // tile falls back to the product's own price of 30.
    EXPECT_EQ(priceReads, 0);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].price, Money::fromCents(3000));
    EXPECT_EQ(line(0).price, Money::fromCents(3000));
    EXPECT_FALSE(line(0).priceListId.has_value());
}

// Two ways of having no portion to offer: the type is unknown, or the read fails. In both the
// product is still sold, under its plain name and without a portion id, and the chooser is not
// called, which is why shown stays empty.
TEST_F(Portions, UnknownPortionTypesOrAFailedReadAddThePlainProduct)
{
    addByCode("200"); // its only offer names no loaded portion type
    waitPickerClosed();
    portionReadFails = true;
    addByCode("100");
    waitPickerClosed();
    ASSERT_EQ(billing->lines()->items().size(), 2);
    EXPECT_EQ(line(0).name, "Soup");
    EXPECT_EQ(line(0).price, Money::fromCents(5000));
    EXPECT_FALSE(line(0).portionId.has_value());
    EXPECT_EQ(line(1).name, "Tea");
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(Portions, ASecondTapWhileThePickerIsBusyDoesNothing)
{
    choose = "Small";
    // The picker counts as open from the moment the first call starts its reads, before any choice
    // is shown. The second call therefore has to give up at once, and one Tea results.
    auto first = billing->entry()->addProductByCodeDirect("100");
    EXPECT_TRUE(billing->entry()->isPortionPickerOpen());
    auto second = billing->entry()->addProductByCodeDirect("100");
    waitPickerClosed();
    ASSERT_EQ(billing->lines()->items().size(), 1);
    EXPECT_EQ(line(0).currentQuantity(), Quantity::real(1.0));
}

// Closing the picker without a choice is a decision not to sell. It must leave the order empty,
// unlike a failed read, which adds the plain product.
TEST_F(Portions, CancellingThePickerAddsNothing)
{
    choose = "";
    addByCode("100");
    waitPickerClosed();
    EXPECT_TRUE(billing->lines()->items().isEmpty());
}

TEST_F(Portions, ChoosingAPriceListRepricesPortionedLinesOnly)
{
    // Giving price and portion directly puts a portioned line into the order without the picker.
    // The bun between the two Tea lines has no portion and must keep its price and stay without a
    // list.
    billing->entry()->addProduct("100", Money::fromCents(4000), QString("S"), QString("Small"));
    billing->entry()->addProduct("300");
    billing->entry()->addProduct("100", Money::fromCents(6000), QString("L"), QString("Large"));
    prices.removeIf([](const ProductPricesModel &p) { return p.portionTypeId == "S"; });

    run(billing->entry()->selectPriceList(priceList("late")));
    EXPECT_EQ(billing->catalogue()->selectedPriceList()->id, "late");
    EXPECT_EQ(line(0).price, Money::fromCents(3000)); // no row for Small in that list: the catalogue price
    EXPECT_EQ(line(0).priceListId, "late");
    EXPECT_EQ(line(1).price, Money::fromCents(500));
    EXPECT_FALSE(line(1).priceListId.has_value());
    EXPECT_EQ(line(2).price, Money::fromCents(7000));
    // Small falls back to 30, the bun stays at 5 and Large takes 70 from the late list: 105
    // together.
    EXPECT_EQ(billing->amounts()->subtotal().toDouble(), 105.0);
}

TEST_F(Portions, APriceLandsOnItsOwnLineWhenTheOrderChangesMeanwhile)
{
    billing->entry()->addProduct("100", Money::fromCents(4000), QString("S"), QString("Small"));
    billing->entry()->addProduct("100", Money::fromCents(6000), QString("L"), QString("Large"));
    // The line's id is noted beforehand because its index changes from 1 to 0 when the other line
    // leaves.
    const QString largeId = line(1).lineIdText();
    // While the first line's prices are read, the cashier removes that line.
    beforePriceAnswer = [this] { billing->loadOrderItems({billing->lines()->items().at(1)}); };

    // The first read was started for the Small line, which is gone when its answer arrives. Its
    // price must be dropped and not written to whatever now stands at index 0; the remaining line
    // gets the 70 of its own portion.
    run(billing->entry()->selectPriceList(priceList("late")));
    ASSERT_EQ(billing->lines()->items().size(), 1);
    EXPECT_EQ(line(0).lineIdText(), largeId);
    EXPECT_EQ(line(0).price, Money::fromCents(7000));
    EXPECT_EQ(line(0).name, "Tea (Large)");
}

// The fixture applies no price lists by default, and without them the picker has nothing to show.
TEST_F(Portions, PriceListPickerNeedsPriceLists)
{
    EXPECT_FALSE(billing->catalogue()->shouldShowPriceList());
}

// The header's price-list chip shows while price lists exist and restaurant billing
// is on, and hears of every turn of either.
TEST_F(Portions, PriceListPickerFollowsTheListsAndRestaurantBilling)
{
    BillingModeController modes;
    // This test builds its own browser with empty reads instead of using the controller's. It
    // holds a pointer to modes, so modes is declared first and is destroyed last.
    CatalogueBrowser catalogue(CatalogueReads{}, &modes);
    QSignalSpy announced(&catalogue, &CatalogueBrowser::shouldShowPriceListChanged);
    // The steps run on the same two objects, and shown is the state after each. Both conditions
    // are turned on and off separately, with the other one left standing.
    const struct
    {
        const char *name;
        std::function<void()> step;
        bool shown;
    } steps[] = {
        {"lists while restaurant billing is off", [&] { catalogue.applyPriceLists(QList{priceList("happy")}); }, false},
        {"restaurant billing switched on", [&] { awaitTask(modes.setExtraRestaurantBillingEnabled(true)); }, true},
        {"a read that finds no lists", [&] { catalogue.applyPriceLists(QList<PriceListModel>{}); }, false},
        {"lists again", [&] { catalogue.applyPriceLists(QList{priceList("late")}); }, true},
        {"restaurant billing switched off", [&] { awaitTask(modes.setExtraRestaurantBillingEnabled(false)); }, false},
    };
    bool before = catalogue.shouldShowPriceList();
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        announced.clear();
        s.step();
        EXPECT_EQ(catalogue.shouldShowPriceList(), s.shown);
        // A signal is demanded just when the answer really turned. The first step leaves it at
        // false, so there a signal is neither required nor forbidden.
        if (s.shown != before)
            EXPECT_FALSE(announced.isEmpty());
        before = s.shown;
    }
}

} // namespace
