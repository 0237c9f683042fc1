#include "billing_fixture.h"

#include <QSignalSpy>

using namespace orvek;
using namespace orvek::test;

namespace {

using CatalogueLoading = BillingFixture;

TEST_F(CatalogueLoading, OnlyActiveProductsEnterTheLists)
{
    billing->applyProducts(QList<ProductModel>{product(R"({"id": "a", "barcode": "1"})"),
                                               product(R"({"id": "b", "barcode": "2", "active": false})"),
                                               ProductModel{.id = QString("c")}});
    ASSERT_EQ(billing->products().size(), 1);
    EXPECT_EQ(billing->products()[0].id, "a");
    EXPECT_EQ(billing->catalogueProducts().size(), 1);
    EXPECT_EQ(billing->filteredProducts().size(), 1);
}

TEST_F(CatalogueLoading, AFailedProductReadKeepsTheCatalogueOtherReadsEmptyTheirs)
{
    billing->applyProducts(QList<ProductModel>{product(R"({"id": "a", "barcode": "1"})")});
    billing->applyCategories(QList<CategoriesModel>{CategoriesModel{.id = QString("c")}});
    billing->applyTaxes(QList<TaxsettingsModel>{tax("t", 5)});
    billing->applyPortions(QList<ProductPortionModel>{ProductPortionModel{.id = QString("S")}});

    billing->applyProducts(std::nullopt);
    billing->applyCategories(std::nullopt);
    billing->applyTaxes(std::nullopt);
    billing->applyPortions(std::nullopt);
    EXPECT_EQ(billing->products().size(), 1);
    EXPECT_TRUE(billing->categories().isEmpty());
    EXPECT_TRUE(billing->taxes().isEmpty());
    EXPECT_EQ(billing->portions().size(), 1);
}

TEST_F(CatalogueLoading, FirstPriceListIsChosenOnlyWhenNoneIs)
{
    auto list = [](const char *id) { return PriceListModel{.id = QString(id)}; };
    billing->applyPriceLists(QList<PriceListModel>{list("a"), list("b")});
    EXPECT_EQ(billing->selectedPriceList()->id, "a");
    billing->applyPriceLists(QList<PriceListModel>{list("b")});
    EXPECT_EQ(billing->selectedPriceList()->id, "a");
    billing->applyPriceLists(std::nullopt);
    EXPECT_TRUE(billing->priceLists().isEmpty());
    EXPECT_EQ(billing->selectedPriceList()->id, "a");
}

TEST_F(CatalogueLoading, StartUpLoadsCategoriesThenTaxesAndProducts)
{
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
        throw ModelFormatError("bad row");
    };
    BillingController::Options options;
    options.reads = reads;
    options.player = std::make_unique<ScriptedSoundPlayer>();
    BillingController controller(std::move(options));
    QSignalSpy priceListsApplied(&controller, &BillingController::priceListsChanged);
    controller.onInit();
    // Each field asserted below is filled by its own load (the products by the
    // catalogue chain, the price lists and the terminal name apart from it): wait
    // until every one of them has landed, however slow the machine.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return order.size() == 4 && !controller.isLoadingProducts() && !priceListsApplied.isEmpty()
            && !controller.terminalName().isEmpty();
    }, 20000)) << order.join(", ").toStdString();
    // The price lists load on their own; only the catalogue chain has an order.
    EXPECT_TRUE(order.removeOne("priceLists"));
    EXPECT_EQ(order, (QStringList{"categories", "taxes", "products"}));
    EXPECT_EQ(controller.products().size(), 1);
    EXPECT_TRUE(controller.priceLists().isEmpty());
    EXPECT_EQ(controller.terminalName(), "Unknown");
    controller.onClose();
}

TEST_F(CatalogueLoading, ResetsClearTheOrderButKeepTheCatalogue)
{
    billing->applyProducts(QList<ProductModel>{product(R"({"id": "a", "price": 3, "barcode": "1"})")});
    addByCode("1");
    billing->setSearchText("tea");
    billing->resetLocalOrderState();
    EXPECT_TRUE(billing->orderItems().isEmpty());
    EXPECT_EQ(billing->grandTotal(), 0);
    EXPECT_TRUE(billing->searchText().isEmpty());
    EXPECT_EQ(billing->selectedIndex(), -1);
    EXPECT_EQ(billing->products().size(), 1);
}

} // namespace
