/*
 * Checks how the billing controller's catalogue takes in its lists, with no backend involved. Most
 * tests hand lists straight to the apply calls, where nullopt stands for a read that failed, and
 * then look at what the catalogue kept. The start-up test instead gives a controller its own stub
 * reads and records the order in which they are called. The last test follows a reset, which
 * empties the order and the search but leaves the loaded products alone.
 */
#include "billing_fixture.h"

#include <QSignalSpy>

using namespace orvek;
using namespace orvek::test;

namespace {

using CatalogueLoading = BillingFixture;

TEST_F(CatalogueLoading, OnlyActiveProductsEnterTheLists)
{
    // Only "a" stays: "b" is marked inactive, and "c", which has nothing but an id, is left out
    // too. A JSON row that does not mention "active", such as "a", counts as active.
    billing->catalogue()->applyProducts(QList<ProductModel>{product(R"({"id": "a", "barcode": "1"})"),
                                               product(R"({"id": "b", "barcode": "2", "active": false})"),
                                               ProductModel{.id = QString("c")}});
    ASSERT_EQ(billing->catalogue()->products().size(), 1);
    EXPECT_EQ(billing->catalogue()->products()[0].id, "a");
    EXPECT_EQ(billing->catalogue()->catalogueProducts().size(), 1);
    EXPECT_EQ(billing->catalogue()->filteredProducts().size(), 1);
}

TEST_F(CatalogueLoading, AFailedProductReadKeepsTheCatalogueOtherReadsEmptyTheirs)
{
    billing->catalogue()->applyProducts(QList<ProductModel>{product(R"({"id": "a", "barcode": "1"})")});
    billing->catalogue()->applyCategories(QList<CategoriesModel>{CategoriesModel{.id = QString("c")}});
    billing->catalogue()->applyTaxes(QList<TaxsettingsModel>{tax("t", 5)});
    billing->catalogue()->applyPortions(QList<ProductPortionModel>{ProductPortionModel{.id = QString("S")}});

    billing->catalogue()->applyProducts(std::nullopt);
    billing->catalogue()->applyCategories(std::nullopt);
    billing->catalogue()->applyTaxes(std::nullopt);
    billing->catalogue()->applyPortions(std::nullopt);
    EXPECT_EQ(billing->catalogue()->products().size(), 1);
    EXPECT_TRUE(billing->catalogue()->categories().isEmpty());
    EXPECT_TRUE(billing->catalogue()->taxes().isEmpty());
    // Portions outlast a failed read just as products do; categories and taxes do not.
    EXPECT_EQ(billing->catalogue()->portions().size(), 1);
}

TEST_F(CatalogueLoading, FirstPriceListIsChosenOnlyWhenNoneIs)
{
    auto list = [](const char *id) { return PriceListModel{.id = QString(id)}; };
    billing->catalogue()->applyPriceLists(QList<PriceListModel>{list("a"), list("b")});
    EXPECT_EQ(billing->catalogue()->selectedPriceList()->id, "a");
    // The new lists no longer contain "a", yet it stays selected. The selected list may therefore
    // be missing from priceLists(), also after a failed read has emptied them.
    billing->catalogue()->applyPriceLists(QList<PriceListModel>{list("b")});
    EXPECT_EQ(billing->catalogue()->selectedPriceList()->id, "a");
    billing->catalogue()->applyPriceLists(std::nullopt);
    EXPECT_TRUE(billing->catalogue()->priceLists().isEmpty());
    EXPECT_EQ(billing->catalogue()->selectedPriceList()->id, "a");
}

TEST_F(CatalogueLoading, StartUpLoadsCategoriesThenTaxesAndProducts)
{
    // The stubs write here by reference, so it is declared before the controller and outlives it.
    QStringList order;
    CatalogueReads reads;
    reads.categories = [&]() -> ListRead<CategoriesModel> {
        order << "categories";
        co_return QList<CategoriesModel>{};
    };
    reads.taxes = [&]() -> ListRead<TaxsettingsModel> {
        order << "taxes";
        co_return QList<TaxsettingsModel>{};
    };
    reads.products = [&]() -> ListRead<ProductModel> {
        order << "products";
        co_return productModelFromJson(R"([{"id": "a", "barcode": "1"}])");
    };
    reads.priceLists = [&]() -> ListRead<PriceListModel> {
        order << "priceLists";
        // With no co_return in it this lambda is a plain function, so the exception leaves at the
        // call itself and not at the await. The controller must treat that as a failed read and
        // end with an empty list.
        throw ModelFormatError("bad row");
    };
    BillingController::Options options;
    options.reads = reads;
    options.player = std::make_unique<ScriptedSoundPlayer>();
    BillingController controller(std::move(options));
    // The price lists are empty both before and after their load, so only the signal tells that it
    // has ended. The spy must be attached before onInit() to be sure of catching it.
    QSignalSpy priceListsApplied(controller.catalogue(), &CatalogueBrowser::priceListsChanged);
    controller.onInit();
    // Each field asserted below is filled by its own load (the products by the
    // catalogue chain, the price lists and the terminal name apart from it): wait
    // until every one of them has landed, however slow the machine.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return order.size() == 4 && !controller.catalogue()->isLoadingProducts() && !priceListsApplied.isEmpty()
            && !controller.till()->terminalName().isEmpty();
    }, 20000)) << order.join(", ").toStdString();
    // The price lists load on their own; only the catalogue chain has an order.
    EXPECT_TRUE(order.removeOne("priceLists"));
    EXPECT_EQ(order, (QStringList{"categories", "taxes", "products"}));
    EXPECT_EQ(controller.catalogue()->products().size(), 1);
    EXPECT_TRUE(controller.catalogue()->priceLists().isEmpty());
    // Nothing here supplies a terminal name, so the fallback shows.
    EXPECT_EQ(controller.till()->terminalName(), "Unknown");
    controller.onClose();
}

TEST_F(CatalogueLoading, ResetsClearTheOrderButKeepTheCatalogue)
{
    billing->catalogue()->applyProducts(QList<ProductModel>{product(R"({"id": "a", "price": 3, "barcode": "1"})")});
    // Puts a line in the order first, so that the reset has something to clear.
    addByCode("1");
    billing->catalogue()->setSearchText("tea");
    billing->resetLocalOrderState();
    EXPECT_TRUE(billing->lines()->items().isEmpty());
    EXPECT_EQ(billing->amounts()->grandTotal().toDouble(), 0);
    EXPECT_TRUE(billing->catalogue()->searchText().isEmpty());
    // -1 means that no line is selected.
    EXPECT_EQ(billing->lines()->selectedIndex(), -1);
    EXPECT_EQ(billing->catalogue()->products().size(), 1);
}

} // namespace
