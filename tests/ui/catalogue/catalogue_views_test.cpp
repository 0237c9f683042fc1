// The catalogue screens against a real local backend: which actions each
// member sees by the rights of their role, the products' badges, and no QML
// warning. With ORVEK_SCREENSHOT_DIR set each screen is kept as a picture.
#include "catalogue/screens/categories/controllers/categories_controller.h"
#include "catalogue/screens/create_cetegory/controllers/create_cetegory_controller.h"
#include "catalogue/screens/create_product/controllers/create_product_controller.h"
#include "catalogue/screens/price_list/controllers/price_list_controller.h"
#include "catalogue/screens/product_portions/controllers/product_portions_controller.h"
#include "catalogue/screens/products/controllers/products_controller.h"
#include "ui/storeadmin/admin_view_fixture.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include <map>

#include "support/orvek_qml_plugin.h"

namespace orvek::test {
namespace {

// Seeds rows into a local backend, signs a member in with a chosen list of rights and loads one
// QML view at a time over a controller made on the fixture's client. The tests then find items by
// object name and check their number, visibility and state against the rights just granted.
// Controllers are made after the sign-in, and their rows are awaited before they are counted. A
// view works on a bare pointer to its controller, so a test that shows several screens closes each
// before it goes on.
class CatalogueViews : public AdminViewFixture
{
protected:
    // The registry is reached through a static instance and so outlives a single test. The
    // controller that the products test puts there was built on this test's client, so it is taken
    // out before the base fixture winds down.
    void TearDown() override
    {
        ControllerRegistry::instance().remove<CategoriesController>();
        AdminViewFixture::TearDown();
    }

    // Hands the controller to the view as its "controller" property, without taking ownership:
    // callers pass objects on their own stack. A failed load is recorded here with the host's
    // error text, and the result is returned because a gtest ASSERT cannot leave a function that
    // returns bool; callers wrap the call in ASSERT_TRUE to stop.
    bool show(const char *file, QObject *controller)
    {
        const bool ok = host.show(QString::fromLatin1(file), {{"controller", QVariant::fromValue(controller)}});
        EXPECT_TRUE(ok) << host.error.toStdString();
        host.settle();
        return ok;
    }

    // The products test counts on exactly these rows: three products, of which one is sold by kg
    // and one is inactive, and two categories, of which Vegetables stays without products. Adding
    // a row here changes the numbers expected there and in the categories part of the test after
    // it.
    void seedProducts()
    {
        // The stored rows come back with their ids; the first is Fruits, whose id the products
        // need as their category.
        const Json fruit = insert("product_categories", Json::array({{{"name", "Fruits"}}, {{"name", "Vegetables"}}}));
        const std::string fruitId = fruit[0]["id"];
        insert("products", Json::array({{{"name", "Apple"}, {"category_id", fruitId}, {"price", 115.0},
                                         {"metadata", {{"unit", "qty"}}}},
                                        {{"name", "Bananas (loose)"}, {"category_id", fruitId}, {"price", 60.5},
                                         {"metadata", {{"unit", "kg"}}}},
                                        {{"name", "Cherry box"}, {"category_id", fruitId}, {"price", 240.0},
                                         {"active", false}, {"metadata", {{"unit", "qty"}}}}}));
    }
};

TEST_F(CatalogueViews, ProductsShowTheActionsTheRoleAllows)
{
    seedProducts();
    // One role and the state expected of the four buttons under it. Add and copy both hang on
    // catalog.product.create, so these two flags agree in each row.
    struct Rights
    {
        const char *what;
        std::vector<std::string> granted;
        bool add, copy, edit, remove;
    };
    // The three middle rows add a single right to the view right, so a button tied to the wrong
    // right fails in one of them.
    const Rights cases[] = {
        {"view only", {"catalog.product.view"}, false, false, false, false},
        {"create", {"catalog.product.view", "catalog.product.create"}, true, true, false, false},
        {"edit", {"catalog.product.view", "catalog.product.edit"}, false, false, true, false},
        {"delete", {"catalog.product.view", "catalog.product.delete"}, false, false, false, true},
        {"everything",
         {"catalog.product.view", "catalog.product.create", "catalog.product.edit", "catalog.product.delete",
          "catalog.product.bulk_import", "catalog.category.view", "catalog.category.create",
          "catalog.category.edit", "catalog.category.delete"},
         true, true, true, true},
    };
    for (const Rights &c : cases) {
        SCOPED_TRACE(c.what);
        signInGranted(c.granted);
        // On a second or later pass the registry still holds the controller of the pass before; it
        // goes first, so that the new one is built and put in after the present sign-in.
        ControllerRegistry::instance().remove<CategoriesController>();
        auto *categories = ControllerRegistry::instance().put(new CategoriesController(CategoriesServices(*client)));
        ProductsController controller{ProductServices(*client), CategoriesServices(*client),
                                      TaxsettingsService(*client), QVariant(), nullptr, categories};
        // Called by hand before the view is shown. The two waits after it keep the event loop
        // running until the cards and chips are there, or fail at qWaitFor's timeout.
        controller.onInit();
        ASSERT_TRUE(show("catalogue/screens/products/views/ProductsView.qml", &controller));
        ASSERT_TRUE(QTest::qWaitFor([&] { return itemsNamed("productCard").size() == 3; }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return itemsNamed("categoryChip").size() == 2; }));
        // What the role does not allow stays on screen, greyed, with the right it needs.
        EXPECT_TRUE(offeredAsGranted("addProductButton", "catalog.product.create", c.add));
        EXPECT_TRUE(offeredAsGranted("copyProductButton", "catalog.product.create", c.copy));
        EXPECT_TRUE(offeredAsGranted("editProductButton", "catalog.product.edit", c.edit));
        EXPECT_TRUE(offeredAsGranted("deleteProductButton", "catalog.product.delete", c.remove));
        // One kg product, one inactive one; no portions outside restaurant mode.
        const auto kg = itemsNamed("kgBadge");
        // Badges are counted by visibility, not by how many items bear the name, since a card may
        // hold a hidden one. Only Bananas is sold by kg.
        EXPECT_EQ(std::count_if(kg.begin(), kg.end(), [](QQuickItem *i) { return i->isVisible(); }), 1);
        const auto inactive = itemsNamed("inactiveBadge");
        EXPECT_EQ(std::count_if(inactive.begin(), inactive.end(), [](QQuickItem *i) { return i->isVisible(); }), 1);
        EXPECT_FALSE(shown("portionsBadge"));
        // Compared as a std::string because == on two char pointers would compare addresses, not
        // text.
        if (std::string(c.what) == "everything")
            keepScreenshot(QStringLiteral("products-tab"));
        // The controller dies at the end of this pass, so the view that points to it has to go
        // first.
        host.close();
    }
}

TEST_F(CatalogueViews, TheOtherCatalogueScreensLoadAndShowTheirRows)
{
    seedProducts();
    insert("price_lists", Json::array({{{"code", "STD"}, {"name", "Standard"}}, {{"code", "WKD"}, {"name", "Weekend"}}}));
    insert("portion_types", Json::array({{{"code", "STD"}, {"label", "Standard"}, {"print_label", "Std"}},
                                         {{"code", "LRG"}, {"label", "Large"}, {"print_label", "L"}}}));
    // No view right for price lists or portions is granted, yet their rows are expected below.
    // Categories do need theirs, as the last test shows.
    signInGranted({"catalog.product.view", "catalog.product.create", "catalog.product.bulk_import", "price_list.create",
                   "price_list.edit", "price_list.delete", "catalog.portion.create", "catalog.portion.edit",
                   "catalog.portion.delete", "catalog.category.view", "catalog.category.create",
                   "catalog.category.edit", "catalog.category.delete"});

    PriceListController prices{PriceListServices(*client)};
    // The fetch is finished before the view is loaded, so the wait after it is for the row items
    // to be built.
    awaitTask(prices.fetchPriceLists());
    ASSERT_TRUE(show("catalogue/screens/price_list/views/PriceListView.qml", &prices));
    ASSERT_TRUE(QTest::qWaitFor([&] { return itemsNamed("rowCard").size() == 2; }));
    EXPECT_TRUE(shown("addRowButton"));
    EXPECT_TRUE(shown("deleteRowButton"));
    keepScreenshot(QStringLiteral("price-lists"));
    host.close();

    ProductPortionsController portions{ProductPortionServices(*client)};
    awaitTask(portions.fetchPortions());
    ASSERT_TRUE(show("catalogue/screens/product_portions/views/ProductPortionsView.qml", &portions));
    ASSERT_TRUE(QTest::qWaitFor([&] { return itemsNamed("rowCard").size() == 2; }));
    keepScreenshot(QStringLiteral("portions"));
    host.close();

    CategoriesController categories{CategoriesServices(*client)};
    awaitTask(categories.fetchCategories());
    ASSERT_TRUE(show("catalogue/screens/categories/views/CategoriesView.qml", &categories));
    ASSERT_TRUE(QTest::qWaitFor([&] { return itemsNamed("categoryCard").size() == 2; }));
    EXPECT_FALSE(shown("categoryNoPermission"));
    keepScreenshot(QStringLiteral("categories"));
    host.close();

    CreateCetegoryController editor{CategoriesServices(*client), QVariant()};
    // A name of blanks only has to count as missing. save() runs before the view exists and is not
    // waited for, so the error must already be in the controller when the view first reads it.
    editor.setName(QStringLiteral("   "));
    editor.save();
    ASSERT_TRUE(show("catalogue/screens/create_cetegory/views/CreateCetegoryView.qml", &editor));
    EXPECT_TRUE(shown("categoryNameError"));
    keepScreenshot(QStringLiteral("category-editor-error"));
    host.close();

    ProductsController products{ProductServices(*client), CategoriesServices(*client), TaxsettingsService(*client),
                                QVariant(), nullptr};
    ASSERT_TRUE(show("catalogue/screens/products/views/ProductBulkUploadView.qml", &products));
    EXPECT_TRUE(shown("uploadBox"));
    EXPECT_TRUE(shown("downloadSampleButton"));
    keepScreenshot(QStringLiteral("bulk-upload"));
    host.close();
}

// A copy keeps its source's barcode: the note under the barcode goes once another
// is typed, and the errors of a refused save come; the fields under them stay where
// they were, so the next click lands in the field it was aimed at.
TEST_F(CatalogueViews, TheProductFormsFieldsStayWhileMessagesComeAndGo)
{
    // Stands in for the device's camera: it reports none, and a request for a picture ends at once
    // with no value, so the form can be tested without hardware.
    class NoCamera final : public CameraPicker
    {
    public:
        bool hasCamera() const override { return false; }
        QCoro::Task<std::optional<QString>> takePicture(int) override { co_return std::nullopt; }
    };
    signInGranted({"catalog.product.view", "catalog.product.create", "catalog.product.edit"});
    // Only a name and a barcode are set. The barcode is what makes the form show its note, until
    // another one is entered.
    ProductModel copy;
    copy.name = QStringLiteral("Cola");
    copy.code = QStringLiteral("DR00050");
    CreateProductController editor(*client, std::make_unique<NoCamera>(), QVariant::fromValue(copy));
    editor.onInit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.isLoaded(); }));
    ASSERT_TRUE(show("catalogue/screens/create_product/views/CreateProductView.qml", &editor));
    // Without the note at the start, its going away could not move anything and the comparison
    // below would prove nothing.
    ASSERT_FALSE(editor.barcodeHint().isEmpty());
    keepScreenshot(QStringLiteral("product-copy-barcode-note")); // before the places are taken: it resizes
    // Gives the item's top edge in scene coordinates, so a shift of any parent shows too. A
    // missing item gives -1, which the ASSERT_GE below turns into a failure.
    const auto topOf = [&](const char *name) {
        QQuickItem *item = itemsNamed(name).value(0);
        return item ? item->mapToScene(QPointF(0, 0)).y() : -1.0;
    };
    const char *fields[] = {"nameFieldInput", "taxFieldInput", "priceFieldInput", "skuFieldInput"};
    std::map<std::string, qreal> tops;
    for (const char *field : fields) {
        tops[field] = topOf(field);
        ASSERT_GE(tops[field], 0) << field;
    }
    // Settles first, so that the layout has taken in the change, then compares exactly: a shift of
    // a single pixel fails, and so does a field that has vanished, as -1 never equals a stored
    // top.
    const auto expectInPlace = [&](const char *when) {
        SCOPED_TRACE(when);
        host.settle();
        for (const char *field : fields)
            EXPECT_EQ(topOf(field), tops[field]) << field;
    };

    editor.setBarcode(QStringLiteral("DR00099"));
    ASSERT_TRUE(editor.barcodeHint().isEmpty());
    expectInPlace("the copy's barcode note gone");
    // The empty name is what gets the save refused. The errors are read straight after save(),
    // with no wait between.
    editor.setName(QString());
    editor.save();
    ASSERT_FALSE(editor.fieldErrors().isEmpty());
    expectInPlace("the refused save's errors shown");
    keepScreenshot(QStringLiteral("product-refused-save"));
    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
}

// A member who may only look at a small catalogue table sees its add, edit and
// delete greyed, with the rights they need said over the list.
TEST_F(CatalogueViews, TheListsGreyWhatTheRoleDoesNotAllow)
{
    insert("price_lists", Json::array({{{"code", "STD"}, {"name", "Standard"}}}));
    insert("portion_types", Json::array({{{"code", "STD"}, {"label", "Standard"}, {"print_label", "Std"}}}));
    insert("product_categories", Json::array({{{"name", "Fruits"}}}));
    struct Screen
    {
        const char *what;
        const char *view, *card, *add, *edit, *remove;
        const char *create, *change, *drop;
    };
    const Screen screens[] = {
        {"price lists", "catalogue/screens/price_list/views/PriceListView.qml", "rowCard", "addRowButton",
         "editRowButton", "deleteRowButton", "price_list.create", "price_list.edit", "price_list.delete"},
        {"portions", "catalogue/screens/product_portions/views/ProductPortionsView.qml", "rowCard", "addRowButton",
         "editRowButton", "deleteRowButton", "catalog.portion.create", "catalog.portion.edit", "catalog.portion.delete"},
        {"categories", "catalogue/screens/categories/views/CategoriesView.qml", "categoryCard", "addCategoryButton",
         "editCategoryButton", "deleteCategoryButton", "catalog.category.create", "catalog.category.edit",
         "catalog.category.delete"},
    };
    // View rights only, so the loop expects each add, edit and delete to be refused.
    signInGranted({"price_list.view", "catalog.portion.view", "catalog.category.view"});
    PriceListController prices{PriceListServices(*client)};
    awaitTask(prices.fetchPriceLists());
    ProductPortionsController portions{ProductPortionServices(*client)};
    awaitTask(portions.fetchPortions());
    CategoriesController categories{CategoriesServices(*client)};
    awaitTask(categories.fetchCategories());
    // Paired with screens by index: both arrays need the same order and length, or a view would
    // get another screen's controller.
    QObject *const controllers[] = {&prices, &portions, &categories};
    for (std::size_t at = 0; at < std::size(screens); ++at) {
        const Screen &s = screens[at];
        SCOPED_TRACE(s.what);
        ASSERT_TRUE(show(s.view, controllers[at]));
        ASSERT_TRUE(QTest::qWaitFor([&] { return itemsNamed(s.card).size() == 1; }));
        EXPECT_TRUE(offeredAsGranted(s.add, s.create, false));
        EXPECT_TRUE(offeredAsGranted(s.edit, s.change, false));
        EXPECT_TRUE(offeredAsGranted(s.remove, s.drop, false));
        keepScreenshot(QStringLiteral("greyed-") + QString::fromLatin1(s.what).replace(u' ', u'-'));
        host.close();
    }
    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
}

TEST_F(CatalogueViews, WithoutTheViewRightCategoriesAreNotListed)
{
    insert("product_categories", Json::array({{{"name", "Fruits"}}}));
    // A right to delete does not open the list. The note takes its place and the add button is not
    // shown at all, where the test before expects it greyed; the controller still holds the one
    // category, so the hiding happens in the view and not in the fetch.
    signInGranted({"catalog.category.delete"});
    CategoriesController categories{CategoriesServices(*client)};
    awaitTask(categories.fetchCategories());
    ASSERT_TRUE(show("catalogue/screens/categories/views/CategoriesView.qml", &categories));
    EXPECT_TRUE(shown("categoryNoPermission"));
    EXPECT_FALSE(shown("addCategoryButton"));
    EXPECT_EQ(categories.allCategories().size(), 1); // still fetched
}

} // namespace
} // namespace orvek::test
