// Loading the catalogue into the order against a real local backend: the loading
// state the sales screen shows meanwhile, reads that overlap, a controller that
// goes away while its read is still out, and the text reader giving what the tree
// reader gives on the backend's own rows.
#include "billing_fixture.h"

#include "sales/screens/billing/controllers/catalogue_reads.h"
#include "catalogue/services/products_service.h"
#include "support/signed_in_member.h"

#include <QCoroFuture>
#include <QPromise>

using namespace orvek;
using namespace orvek::test;

namespace {

// Holds back the answers of the next reads until the test opens it.
struct ReadGate
{
    // A future rather than a timer's signal: awaiting a signal that carries Qt's private tag
    // binds that tag (a null pointer) to a reference, which the sanitizer build refuses.
    QPromise<void> opener;
    int toHold = 0;
    int waiting = 0;

    ReadGate() { opener.start(); }
    void open() { opener.finish(); }
};

// The product read through the real service; its parameters live in the
// coroutine's own frame, so it runs on after the controller that asked is gone.
ListRead<ProductModel> heldProductRead(BackendClient *client, ReadGate *gate)
{
    const bool hold = gate->toHold-- > 0;
    auto read = ProductServices(*client).fetchProducts();
    auto list = co_await read;
    if (hold) {
        ++gate->waiting;
        auto opened = qCoro(gate->opener.future()).waitForFinished();
        co_await opened;
        --gate->waiting;
    }
    co_return list;
}

class CatalogueReload : public SignedInMemberFixture
{
protected:
    void SetUp() override
    {
        SignedInMemberFixture::SetUp();
        const Json categories = insert("product_categories", Json::parse(R"([{"name": "Drinks"}])"));
        Json rows = Json::array();
        for (int i = 0; i < 40; ++i)
            rows.push_back({{"name", "Product " + std::to_string(i)},
                            {"price", 10 + i * 0.5},
                            {"barcode", std::to_string(1000 + i)},
                            {"category_id", categories[0]["id"]},
                            {"metadata", i % 2 ? Json{{"unit", "kg"}} : Json{{"unit", "qty"}, {"note", "ü ☕"}}},
                            {"active", i != 7}});
        insert("products", rows);
    }

    CatalogueReads gatedReads()
    {
        CatalogueReads reads = catalogueReadsFrom(*client);
        reads.products = [backendClient = client, held = &gate] { return heldProductRead(backendClient, held); };
        return reads;
    }

    bool heldAtGate() { return QTest::qWaitFor([this] { return gate.waiting == 1; }); }

    ReadGate gate;

    std::unique_ptr<BillingController> controllerWith(CatalogueReads reads)
    {
        BillingController::Options options;
        options.reads = std::move(reads);
        options.player = std::make_unique<ScriptedSoundPlayer>();
        return std::make_unique<BillingController>(std::move(options));
    }
};

TEST_F(CatalogueReload, TheLoadingStateSpansTheReadAndTheScreenSellsMeanwhile)
{
    auto billing = controllerWith(gatedReads());
    awaitTask(billing->fetchProducts()); // the first load, not held
    ASSERT_EQ(billing->catalogue()->products().size(), 39);

    insert("products", Json::array({{{"name", "Late arrival"}, {"price", 5}, {"barcode", "9000"}}}));
    gate.toHold = 1;
    auto reload = billing->fetchProducts();
    EXPECT_TRUE(billing->catalogue()->isLoadingProducts());
    ASSERT_TRUE(heldAtGate());
    // While the new catalogue is out, the one on screen still sells.
    awaitTask(billing->entry()->addProductByCodeDirect("1000"));
    ASSERT_EQ(billing->lines()->items().size(), 1);
    EXPECT_EQ(billing->lines()->items()[0].name, "Product 0");
    EXPECT_TRUE(billing->catalogue()->isLoadingProducts());
    EXPECT_EQ(billing->catalogue()->products().size(), 39);

    gate.open();
    awaitTask(std::move(reload));
    EXPECT_FALSE(billing->catalogue()->isLoadingProducts());
    EXPECT_EQ(billing->catalogue()->products().size(), 40);
    EXPECT_NE(billing->catalogue()->findProductByCode("9000"), nullptr);
    EXPECT_EQ(billing->catalogue()->findProductByCode("1007"), nullptr); // inactive
}

TEST_F(CatalogueReload, TheLatestReadDecidesWhateverAnswersLast)
{
    gate.toHold = 1;
    auto billing = controllerWith(gatedReads());
    auto older = billing->fetchProducts(); // its answer is held back
    ASSERT_TRUE(heldAtGate());

    insert("products", Json::array({{{"name", "Newer"}, {"price", 5}, {"barcode", "9001"}}}));
    auto newer = billing->fetchProducts();
    awaitTask(std::move(newer));
    EXPECT_EQ(billing->catalogue()->products().size(), 40);
    // The older read's answer lands after the newer one: it changes nothing, and
    // the loading state, ended by the newer read, stays ended.
    gate.open();
    awaitTask(std::move(older));
    EXPECT_EQ(billing->catalogue()->products().size(), 40);
    EXPECT_NE(billing->catalogue()->findProductByCode("9001"), nullptr);
    EXPECT_FALSE(billing->catalogue()->isLoadingProducts());
}

TEST_F(CatalogueReload, AControllerClosedDuringTheReadIsLeftAlone)
{
    gate.toHold = 1;
    auto billing = controllerWith(gatedReads());
    auto read = billing->fetchProducts();
    EXPECT_TRUE(billing->catalogue()->isLoadingProducts());
    ASSERT_TRUE(heldAtGate());
    billing.reset();
    gate.open();
    awaitTask(std::move(read)); // ends without touching the controller that is gone
    SUCCEED();
}

TEST_F(CatalogueReload, TheTextReaderGivesWhatTheTreeReaderGivesOnTheBackendsRows)
{
    // The same read as the service's, taken as a tree, written out and read back
    // record by record: the way the catalogue was read before.
    const Json rows = awaitTask(client->from("products")
                                    .select("*, product_prices(count), product_printer_numbers(printer_no)")
                                    .order("name", true, false)
                                    .execute());
    const QList<ProductModel> fromTree = parseModelList<ProductModel>(rows.dump());
    const auto fromText = awaitTask(ProductServices(*client).fetchProducts());
    ASSERT_TRUE(fromText.has_value());
    ASSERT_EQ(fromText->size(), fromTree.size());
    for (qsizetype i = 0; i < fromTree.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fromText->at(i).toJson(), fromTree.at(i).toJson());
    }
    ASSERT_FALSE(fromTree.isEmpty());
    EXPECT_TRUE(fromTree.front().createdAt.has_value());
}

} // namespace
