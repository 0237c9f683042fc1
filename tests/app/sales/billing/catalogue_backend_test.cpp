// The catalogue reads and the order, against a real local backend with a seeded
// catalogue: real HTTP, real SQLite, a signed-in member of one store.
#include "billing_fixture.h"

#include "core/session/session.h"
#include "catalogue/services/categories_services.h"
#include "catalogue/services/price_list_services.h"
#include "customers/services/loyalty_memberships_services.h"
#include "catalogue/services/product_portion_services.h"
#include "catalogue/services/product_prices_services.h"
#include "catalogue/services/products_service.h"
#include "store/services/taxsettings_service.h"
#include "platform/backend_client/backend_client.h"
#include "support/signed_in_member.h"

using namespace orvek;
using namespace orvek::test;

namespace {

// Every test starts from the same small catalogue, seeded anew after the sign-in. The expected
// counts, positions and totals below are worked out from these rows, so a row added to seed()
// changes them in several tests at once.
class CatalogueAgainstBackend : public SignedInMemberFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because seed() inserts through the backend it prepares.
        SignedInMemberFixture::SetUp();
        seed();
    }

    // Scans the rows in order and returns the id of the first match. When nothing matches it
    // returns an empty string and does not fail, so a misspelt name shows up only later, where the
    // id is used.
    std::string idOf(const Json &rows, const std::string &key, const std::string &value)
    {
        for (const auto &row : rows)
            if (row[key] == value)
                return row["id"];
        return {};
    }

    // Parents go in before the rows that point at them: each insert returns its rows, and idOf()
    // picks out of them the ids that the next insert needs.
    void seed()
    {
        taxes = insert("tax_configurations", Json::parse(R"([{"name": "GST 5", "rate": 5}, {"name": "GST 12", "rate": 12}])"));
        const auto categories = insert("product_categories", Json::parse(R"([{"name": "Drinks"}, {"name": "Bakery"}])"));
        lists = insert("price_lists", Json::parse(R"([{"code": "HH", "name": "Happy hour"}, {"code": "LN", "name": "Late night"}])"));
        portions = insert("portion_types", Json::parse(R"([{"code": "S", "label": "Small", "sort_order": 1},
                                                            {"code": "L", "label": "Large", "sort_order": 2}])"));
        Json products = Json::array();
        products.push_back({{"name", "Tea"}, {"price", 30}, {"barcode", "100"}, {"tax_id", idOf(taxes, "name", "GST 5")},
                            {"category_id", idOf(categories, "name", "Drinks")}});
        // The brackets and the comma in the name are there for the search test. The product has no
        // category and no portions.
        products.push_back({{"name", "Bun (plain), large"}, {"price", 12.5}, {"barcode", "200"},
                            {"tax_id", idOf(taxes, "name", "GST 12")}});
        // No tax and no category. Its barcode is the only one that contains "30", which the
        // barcode search relies on.
        products.push_back({{"name", "Rice"}, {"price", 80}, {"barcode", "300"}, {"metadata", {{"unit", "kg"}}}});
        // The service still returns this inactive product, so its tests count four products, while
        // the order's catalogue leaves it out and counts three.
        products.push_back({{"name", "Retired"}, {"price", 1}, {"barcode", "999"}, {"active", false}});
        // The local array hides the field of the same name, hence this->.
        this->products = insert("products", products);
        const std::string tea = idOf(this->products, "name", "Tea");
        const std::string small = idOf(portions, "code", "S"), large = idOf(portions, "code", "L");
        insert("product_portion_types", Json::array({{{"product_id", tea}, {"portion_type_id", small}},
                                                     {{"product_id", tea}, {"portion_type_id", large}}}));
        const std::string happy = idOf(lists, "code", "HH"), late = idOf(lists, "code", "LN");
        // A large Tea costs 60 in the first list and 70 in the second, so a change of list shows
        // in the line's price. The second list has no price for the small one.
        insert("product_prices", Json::array({{{"product_id", tea}, {"price_list_id", happy}, {"portion_type_id", small}, {"price", 40}},
                                              {{"product_id", tea}, {"price_list_id", happy}, {"portion_type_id", large}, {"price", 60}},
                                              {{"product_id", tea}, {"price_list_id", late}, {"portion_type_id", large}, {"price", 70}}}));
        insert("product_printer_numbers", Json::array({{{"product_id", tea}, {"printer_no", 2}}}));
    }

    // The rows as the inserts returned them, kept so that tests can look up ids. The categories
    // are needed only while seeding and stay local.
    Json taxes, lists, portions, products;
};

TEST_F(CatalogueAgainstBackend, ProductsCarryPortionCountsAndPrinterNumbers)
{
    const auto read = awaitTask(ProductServices(*client).fetchProducts());
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), 4);
    EXPECT_EQ(read->at(0).name, "Bun (plain), large"); // ordered by name
    const ProductModel &tea = read->at(3);
    EXPECT_EQ(tea.name, "Tea");
    EXPECT_TRUE(*tea.hasPortions);
    EXPECT_EQ(*tea.printerNumbers, QList<qint64>{2});
    // A product without portions or printer numbers still has both values set, to false and to an
    // empty list, so they can be read without a check.
    EXPECT_FALSE(*read->at(0).hasPortions);
    EXPECT_TRUE(read->at(0).printerNumbers->isEmpty());
}

TEST_F(CatalogueAgainstBackend, ProductSearchTakesGrammarCharactersAsText)
{
    // The first two texts cut across the bracket, the comma and the space, and the third shows
    // that case does not matter. Each must find the bun and nothing else.
    for (const char *text : {"(plain),", "plain), l", "BUN"}) {
        const auto read = awaitTask(ProductServices(*client).fetchProducts(std::nullopt, QString(text)));
        ASSERT_TRUE(read.has_value()) << text;
        ASSERT_EQ(read->size(), 1) << text;
        EXPECT_EQ(read->at(0).code, "200");
    }
    // Part of a barcode is enough: "30" finds "300". Tea's price of 30 does not count as a match.
    const auto byBarcode = awaitTask(ProductServices(*client).fetchProducts(std::nullopt, QString("30")));
    ASSERT_EQ(byBarcode->size(), 1);
    EXPECT_EQ(byBarcode->at(0).name, "Rice");
    // An empty text filters nothing, so all four products come back.
    EXPECT_EQ(awaitTask(ProductServices(*client).fetchProducts(std::nullopt, QString("")))->size(), 4);
}

TEST_F(CatalogueAgainstBackend, StoreListsNeedASignedInStore)
{
    EXPECT_EQ(awaitTask(PriceListServices(*client).fetchPriceLists())->size(), 2);
    const auto found = awaitTask(ProductPortionServices(*client).fetchPortions(QString("lar")));
    ASSERT_EQ(found->size(), 1);
    EXPECT_EQ(found->at(0).label, "Large");
    // Without a store the read still succeeds, with an empty list rather than nullopt. A caller
    // therefore can't tell a closed session from a store that has no lists.
    Session::close(*client);
    const auto none = awaitTask(PriceListServices(*client).fetchPriceLists());
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->isEmpty());
}

TEST_F(CatalogueAgainstBackend, PricesNarrowToOneList)
{
    const QString tea = QString::fromStdString(idOf(products, "name", "Tea"));
    // Tea has three prices over both lists; the second call keeps the 40 and the 60 of "HH".
    EXPECT_EQ(awaitTask(ProductPricesServices(*client).fetchProductPrices(tea))->size(), 3);
    const auto happy = awaitTask(ProductPricesServices(*client).fetchProductPrices(
        tea, QString::fromStdString(idOf(lists, "code", "HH"))));
    EXPECT_EQ(happy->size(), 2);
}

TEST_F(CatalogueAgainstBackend, ARowOfTheWrongShapeFailsTheReadAndIsReported)
{
    // Rice's unit "kg" is accepted, but "KG" is not. One such row costs the whole read: the result
    // is nullopt, not the four good products.
    insert("products", Json::array({{{"name", "Odd"}, {"barcode", "500"}, {"metadata", {{"unit", "KG"}}}}}));
    EXPECT_FALSE(awaitTask(ProductServices(*client).fetchProducts()).has_value());
    // The report may arrive after the read has ended. The result of the wait is not checked,
    // because the comparison below fails by itself if no report came, and also if there was more
    // than one.
    QTest::qWaitFor([&] { return !reports.empty(); });
    EXPECT_EQ(reportedContexts(), std::vector<std::string>{"fetchProducts"});
}

TEST_F(CatalogueAgainstBackend, ARefusedSessionIsRenewedAndTheReadRepeated)
{
    // A session whose access token has expired: the read is refused, renewed, repeated.
    expireSession(true);
    const auto read = awaitTask(CategoriesServices(*client).fetchCategories());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->size(), 2);
    // A renewal that succeeds is not reported as an error.
    EXPECT_TRUE(reports.empty());
}

TEST_F(CatalogueAgainstBackend, LoyaltyLookupsByCodeAndCustomer)
{
    const auto customers = insert("customers", Json::parse(R"([{"name": "Asha", "phone": "+919800000001"}])"));
    const std::string asha = customers[0]["id"];
    insert("loyalty_memberships", Json::array({{{"customer_id", asha}, {"member_code", "C0042"}, {"status", "active"}},
                                               {{"customer_id", asha}, {"member_code", "C0043"}, {"status", "paused"}}}));
    // Points move only through bills; the test gives the balance straight.
    backend.sql("UPDATE loyalty_memberships SET points_balance = 120 WHERE member_code = 'C0042'");
    LoyaltyMembershipsServices loyalty(*client);
    const auto active = awaitTask(loyalty.getLoyaltyMembershipDetailsById("C0042"));
    ASSERT_EQ(active->size(), 1);
    EXPECT_EQ(active->at(0).pointsBalance, 120);
    // A paused membership is not found by its code, and that is an empty answer, not a failed
    // read. The lookup by customer returns both, whatever their status.
    const auto paused = awaitTask(loyalty.getLoyaltyMembershipDetailsById("C0043"));
    ASSERT_TRUE(paused.has_value());
    EXPECT_TRUE(paused->isEmpty());
    EXPECT_EQ(awaitTask(loyalty.getLoyaltyMembershipDetailsByCustomerId(QString::fromStdString(asha)))->size(), 2);
}

TEST_F(CatalogueAgainstBackend, TheOrderLoadsTheCatalogueAndSellsFromIt)
{
    auto speaker = std::make_unique<ScriptedSoundPlayer>();
    BillingController::Options options;
    // The store's owner at the counter: every right.
    options.allows = [](const QString &) { return true; };
    options.reads = catalogueReadsFrom(*client);
    options.player = std::move(speaker);
    BillingController billing(std::move(options));
    billing.onInit();
    // onInit() returns before its reads have ended, so the test waits until the four lists are
    // complete.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const CatalogueBrowser &catalogue = *billing.catalogue();
        return catalogue.products().size() == 3 && catalogue.taxes().size() == 2 && catalogue.portions().size() == 2
               && catalogue.priceLists().size() == 2;
    }));
    EXPECT_EQ(billing.catalogue()->categories().size(), 2);
    // Nothing was chosen yet, so the first list is taken.
    EXPECT_EQ(billing.catalogue()->selectedPriceList()->code, "HH");
    EXPECT_EQ(billing.catalogue()->findProductByCode("999"), nullptr); // inactive

    // The same code twice makes one line with quantity 2, which is why only two lines are expected
    // once Tea is added.
    awaitTask(billing.entry()->addProductByCodeDirect("200"));
    awaitTask(billing.entry()->addProductByCodeDirect("200"));
    // Tea has portions, so the chooser must be in place before its code is entered. It answers
    // with an index into the choices and finds it by label, so their order does not matter.
    billing.entry()->setPortionChooser([](const ProductModel &, const QList<PortionDisplay> &choices)
                                  -> QCoro::Task<std::optional<int>> {
        for (int i = 0; i < choices.size(); ++i)
            if (choices[i].portion.label == "Large")
                co_return i;
        co_return std::nullopt;
    });
    awaitTask(billing.entry()->addProductByCodeDirect("100"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return billing.lines()->items().size() == 2; }));
    EXPECT_EQ(billing.lines()->items()[1].name, "Tea (Large)");
    // The large portion's price in "HH" applies, not the product's own price of 30.
    EXPECT_EQ(billing.lines()->items()[1].price, Money::fromCents(6000));
    // 2 x 12.5 at 12 % and 60 at 5 %
    EXPECT_EQ(billing.amounts()->subtotal().toDouble(), 85.0);
    // 12 % of 25 is 3 and 5 % of 60 is 3.
    EXPECT_EQ(billing.amounts()->totalTax().toDouble(), 6.0);
    EXPECT_EQ(billing.amounts()->grandTotal().toDouble(), 91.0);

    awaitTask(billing.entry()->selectPriceList(PriceListModel::fromJson(lists[1])));
    EXPECT_EQ(billing.lines()->items()[1].price, Money::fromCents(7000));
    // The bun has no price in the new list and stays at 12.5. The total is 25 + 70 = 95, plus 3
    // and 3.5 tax.
    EXPECT_EQ(billing.amounts()->grandTotal().toDouble(), 101.5);

    // A tax removed from the store: the lines keep the tax they were given.
    awaitTask(client->from("tax_configurations").delete_().eq("name", "GST 12").execute());
    awaitTask(billing.catalogue()->fetchTaxes());
    billing.recalculateTotals();
    // Still 12 % of 25.00, even though the catalogue no longer holds that tax when the totals are
    // worked out again.
    EXPECT_EQ(billing.lines()->items()[0].tax, Money::fromCents(300));
    EXPECT_EQ(billing.amounts()->grandTotal().toDouble(), 101.5);

    // A catalogue that no longer reads keeps what the screen shows.
    insert("products", Json::array({{{"name", "Odd"}, {"barcode", "500"}, {"metadata", {{"unit", "pieces"}}}}}));
    awaitTask(billing.fetchProducts());
    EXPECT_EQ(billing.catalogue()->products().size(), 3);
    billing.onClose();
}

} // namespace
