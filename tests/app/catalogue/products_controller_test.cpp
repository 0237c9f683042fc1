// The products screen's controller against a real local backend: the first
// load, the search (only the latest answer counts), deletion, the bulk upload
// with a scripted file picker, and the sample file's hand-off.
#include "core/router.h"
#include "core/files/file_picker.h"
#include "catalogue/screens/products/controllers/products_controller.h"
#include "support/recording_share_service.h"
#include "support/signed_in_member.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace orvek::test {
namespace {

// Answers each pick with the next scripted file (none: cancelled).
class ScriptedCsvPicker : public FilePicker
{
public:
    // Used up from the front. A queued nullopt also stands for a cancelled pick.
    QList<std::optional<QString>> answers;
    // Counts cancelled picks too, so a test can tell that the picker was asked once for each
    // upload.
    int picks = 0;

    // Takes the answer off the list, so an unexpected second pick in the same upload reads as
    // cancelled instead of getting the same file again.
    QCoro::Task<std::optional<QString>> pickOne() override
    {
        ++picks;
        co_return answers.isEmpty() ? std::nullopt : answers.takeFirst();
    }
};

// Runs a real ProductsController against the local backend, with the picker, the routes and the
// share target replaced. Rows are inserted straight into the backend, so the controller sees them
// only when it loads.
class ProductsScreen : public SignedInMemberFixture
{
protected:
    void SetUp() override
    {
        SignedInMemberFixture::SetUp();
        picker = std::make_shared<ScriptedCsvPicker>();
        // The create page is a placeholder: openAddProduct and copyProduct need a route to go to,
        // and the test itself inserts what an editor would save. Starting at /products gives
        // back() a page to return to.
        Router::instance().setRoutes(
            {RouteEntry{"/products", nullptr, "widgets/PlaceholderView.qml", {}},
             RouteEntry{"/create-product", nullptr, "widgets/PlaceholderView.qml", {}}});
        Router::instance().offAll("/products");
    }

    // Router, share service and messenger are shared by the whole process. The dialog answerer in
    // the bulk upload test captures a local by reference, so it must not stay installed for a
    // later test.
    void TearDown() override
    {
        Router::instance().reset();
        platform::ShareService::install(nullptr);
        Messenger::instance().setDialogAnswerer({});
        SignedInMemberFixture::TearDown();
    }

    std::string category(const std::string &name)
    {
        return insert("product_categories", Json::array({{{"name", name}}}))[0]["id"].get<std::string>();
    }

    // An empty barcode is sent as JSON null, not as an empty string, so such a product has no
    // barcode at all.
    void product(const std::string &name, const std::string &categoryId, const std::string &barcode = {})
    {
        insert("products", Json::array({{{"name", name}, {"category_id", categoryId}, {"price", 10},
                                         {"barcode", barcode.empty() ? Json() : Json(barcode)}}}));
    }

    // onInit is called by hand because no page creates the controller here. It starts the first
    // load without waiting for it, so a test must settle or wait for rows before it checks the
    // list.
    std::unique_ptr<ProductsController> screen(QVariant argument = {})
    {
        auto controller = std::make_unique<ProductsController>(
            ProductServices(*client), CategoriesServices(*client), TaxsettingsService(*client), argument, picker);
        controller->onInit();
        return controller;
    }

    // Lists the rows left after the local filter, in display order, so comparing whole lists
    // checks the sorting too. The const_cast is there because products() is not callable on a
    // const controller.
    static QStringList names(const ProductsController &controller)
    {
        QStringList list;
        for (const ProductModel &p : const_cast<ProductsController &>(controller).products()->shown())
            list.append(p.nameText());
        return list;
    }

    // An ASSERT in a helper leaves only the helper: after a timeout the test is marked failed, but
    // the caller still runs on.
    static void settle(ProductsController &controller)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.isLoading(); }, 10000));
    }

    // The counter gives each upload its own file, file1.csv and then file2.csv. Bytes are written
    // unchanged, which the case with invalid UTF-8 needs, and the QFile closes on return, before
    // the path is used.
    QString writeFile(const QByteArray &bytes)
    {
        const QString path = dir.filePath(QStringLiteral("file%1.csv").arg(++files));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Shared with the controller, so a test can script further answers after the screen has been
    // built.
    std::shared_ptr<ScriptedCsvPicker> picker;
    QTemporaryDir dir;
    int files = 0;
};

TEST_F(ProductsScreen, FirstLoadSelectsTheFirstCategoryAndListsItsProducts)
{
    const std::string drinks = category("Drinks");
    // Bakery is created second and still comes first, so the selection follows the name and not
    // the order of creation.
    const std::string bakery = category("Bakery");
    product("Tea", drinks);
    product("Bun", bakery);
    product("Cake", bakery);
    auto controller = screen();
    // Two rows identify the Bakery list: Drinks has one product and all categories together have
    // three.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->products()->count() == 2; }, 10000));
    settle(*controller);
    EXPECT_EQ(controller->selectedCategoryId().toStdString(), bakery);
    EXPECT_EQ(names(*controller), (QStringList{"Bun", "Cake"}));
    // The row stores only a category id; the name shown has to be looked up among the loaded
    // categories.
    EXPECT_EQ(controller->products()->data(controller->products()->index(0), ProductListModel::CategoryNameRole),
              "Bakery");

    // A chip lists that category's products.
    controller->setCategory(QString::fromStdString(drinks));
    ASSERT_TRUE(QTest::qWaitFor([&] { return names(*controller) == QStringList{"Tea"}; }, 10000));
}

TEST_F(ProductsScreen, WithoutCategoriesEveryProductIsListed)
{
    // Neither row has a category. Loose is inserted first but listed second, since the list sorts
    // by name.
    insert("products", Json::array({{{"name", "Loose"}}, {{"name", "Apple"}}}));
    auto controller = screen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->products()->count() == 2; }, 10000));
    EXPECT_EQ(controller->categories()->count(), 0);
    EXPECT_EQ(names(*controller), (QStringList{"Apple", "Loose"}));
}

TEST_F(ProductsScreen, SearchFindsAcrossCategoriesAndFiltersLocally)
{
    const std::string drinks = category("Drinks");
    const std::string bakery = category("Bakery");
    product("Tea", drinks, "T-1");
    product("Teacake", bakery);
    product("Bun", bakery, "TEA-9");
    auto controller = screen();
    settle(*controller);

    controller->search(QStringLiteral("  tEa "));
    // The local filter narrows what is loaded at once, regardless of case.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->products()->count() == 3; }, 10000));
    // The query loses its outer spaces but keeps its case; matching without regard to case happens
    // later.
    EXPECT_EQ(controller->serverSearchText(), QStringLiteral("tEa"));
    // Tea and Teacake match by name, Bun only by its barcode TEA-9. Sorted by name, Bun comes
    // first, and its category is the one selected below.
    EXPECT_EQ(names(*controller), (QStringList{"Bun", "Tea", "Teacake"}));
    // The chip follows the first match.
    EXPECT_EQ(controller->selectedCategoryId().toStdString(), bakery);

    controller->search(QStringLiteral("zzz"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->hasProducts(); }, 10000));
    // Clearing the search lists all three products, not just the two of the selected Bakery
    // category.
    controller->search(QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->products()->count() == 3; }, 10000));
}

TEST_F(ProductsScreen, OnlyTheLatestQueryIsShown)
{
    const std::string drinks = category("Drinks");
    product("Tea", drinks);
    product("Ten Rolls", drinks);
    auto controller = screen();
    settle(*controller);

    // The answer to "te" is held back until after "tea" has been answered.
    const int held = backend.heldAnswers();
    // The delay covers only the products path, so other requests are answered at their usual
    // speed.
    backend.setResponseDelay(std::chrono::milliseconds(1500), QStringLiteral("/rest/v1/products"));
    auto first = controller->searchFor(QStringLiteral("te"));
    // Lifting the delay is safe for the scenario only once the answer to "te" is actually held.
    // Otherwise that query could be answered quickly and the late arrival would never be tested.
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.heldAnswers() > held; }, 10000));
    backend.setResponseDelay(std::chrono::milliseconds(0));
    auto second = controller->searchFor(QStringLiteral("tea"));
    // "tea" matches Tea alone, while the held "te" also matches Ten Rolls, so the two answers can
    // be told apart.
    awaitTask(std::move(second));
    EXPECT_EQ(names(*controller), QStringList{"Tea"});

    // The late answer to "te" (both products) changes nothing.
    awaitTask(std::move(first));
    // Counts the loaded rows, not the shown ones. If the late answer had replaced them, the local
    // filter for "tea" would still hide Ten Rolls and the names alone would look right.
    EXPECT_EQ(controller->products()->allProducts().size(), 1);
    EXPECT_EQ(names(*controller), QStringList{"Tea"});
    EXPECT_FALSE(controller->isLoading());
}

TEST_F(ProductsScreen, DeletingReloadsTheList)
{
    const std::string drinks = category("Drinks");
    product("Tea", drinks);
    product("Coffee", drinks);
    auto controller = screen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->products()->count() == 2; }, 10000));
    // Row 0 is Coffee although Tea was inserted first, because the list is sorted by name.
    const QString coffee = controller->products()->shown().at(0).idText();
    EXPECT_TRUE(awaitTask(controller->deleteProduct(coffee)));
    // No wait is needed: the reload is part of the awaited deletion.
    EXPECT_EQ(names(*controller), QStringList{"Tea"});

    // A failed deletion leaves the list as it was.
    backend.setRequestFailure("DELETE", QStringLiteral("/rest/v1/products"));
    const QString tea = controller->products()->shown().at(0).idText();
    // Only DELETE requests fail, so reading would still work; the false result and the unchanged
    // list must come from the refused deletion.
    EXPECT_FALSE(awaitTask(controller->deleteProduct(tea)));
    backend.setRequestFailure({});
    EXPECT_EQ(names(*controller), QStringList{"Tea"});
}

TEST_F(ProductsScreen, ACopyCarriesTheProductsValuesButNoId)
{
    ProductModel source;
    source.id = QStringLiteral("p-1");
    source.storeId = QStringLiteral("s-1");
    source.name = QStringLiteral("Tea");
    source.code = QStringLiteral("123");
    source.price = Money::fromCents(250);
    source.sendToKitchen = false;
    source.hasPortions = true;
    source.isActive = false;
    // A copy that kept the id would stand for the same stored product, so the id and store are
    // dropped while the descriptive values stay.
    const ProductModel copy = ProductsController::copyOf(source);
    EXPECT_FALSE(copy.id);
    EXPECT_FALSE(copy.storeId);
    EXPECT_FALSE(copy.sendToKitchen);
    // hasPortions is an optional, so this asks that the copy holds no value at all, not that the
    // value is false.
    EXPECT_FALSE(copy.hasPortions);
    EXPECT_EQ(copy.name, source.name);
    EXPECT_EQ(copy.code, source.code);
    EXPECT_EQ(copy.price, source.price);
    EXPECT_EQ(copy.isActive, source.isActive);
}

// After the editor saved a new product (or a copy filed elsewhere), the list opens
// on that product's category, not on the first one, where it would look missing.
TEST_F(ProductsScreen, ANewProductIsShownInItsOwnCategory)
{
    const std::string bakery = category("Bakery");
    const std::string daily = category("Daily");
    product("Croissant", bakery);
    product("Milk", daily);
    auto controller = screen();
    settle(*controller);
    // The starting category has to differ from Daily, or the switch checked below would prove
    // nothing.
    ASSERT_EQ(controller->selectedCategoryId().toStdString(), bakery);

    struct Case
    {
        const char *what;
        std::function<void()> open;
        const char *saved;
    };
    // Row 0 is Croissant, the only product in the Bakery list at that point, so the copy starts
    // from an article of another category than the one it is saved in.
    const Case cases[] = {
        {"a new product", [&] { controller->openAddProduct(); }, "Curd"},
        {"a copy filed in another category", [&] { controller->copyProduct(0); }, "Butter"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The round before ends in Daily. Without going back to Bakery, the second case would
        // start where it should end, and copyProduct(0) would copy a different product.
        controller->setCategory(QString::fromStdString(bakery));
        ASSERT_TRUE(QTest::qWaitFor([&] { return names(*controller) == QStringList{"Croissant"}; }, 10000));
        c.open();
        ASSERT_TRUE(QTest::qWaitFor([] { return Router::instance().currentPath() == "/create-product"; }, 10000));
        // Inserted while the placeholder page is open, so the controller can learn of it only by
        // loading again on return.
        product(c.saved, daily); // what the editor saved
        // Leaving the page with the result true is what the controller gets back from the editor;
        // the new row must then appear without any further call from the test.
        Router::instance().back(true);
        // Looks for the new name among others, since Daily also lists Milk and, in the second
        // round, Curd.
        ASSERT_TRUE(QTest::qWaitFor([&] { return names(*controller).contains(QString::fromUtf8(c.saved)); }, 10000))
            << names(*controller).join(", ").toStdString();
        EXPECT_EQ(controller->selectedCategoryId().toStdString(), daily);
    }
}

TEST_F(ProductsScreen, BulkUploadShowsTheCountsOrWhyNot)
{
    // Holds the last dialog's title and message. It is emptied before each case, so an empty list
    // afterwards means that no dialog was shown.
    QStringList dialog;
    Messenger::instance().setDialogAnswerer([&](const QString &title, const QString &message) {
        dialog = {title, message};
        return true;
    });
    struct Case
    {
        const char *name;
        QByteArray file; // empty: the picker is cancelled
        QString toast;   // the error toast, or none
        // The dialog's text line by line, joined with newlines for the comparison; an empty entry
        // is the blank line before the reasons. No lines at all means no dialog is expected.
        QStringList lines;
    };
    // The order matters, as all cases write to the same store. The sample adds Apple, so the same
    // file again skips it, and no line about new categories or taxes is shown. The fourth file has
    // 13 rows: 12 repeat Apple and are skipped, Quince is added. Ten skipped rows are named and
    // the other two are summed up in "And 2 more". Rows count from the first line after the
    // header. In the last file the lone byte e9 before a comma is not valid UTF-8.
    const std::vector<Case> cases = {
        {"cancelled", {}, {}, {}},
        {"the sample", ProductsController::kSampleCsv, {}, {"Added: 1 products", "Skipped: 0 products",
                                                            "New Categories Created: 1", "New Taxes Created: 1"}},
        {"the same file again", ProductsController::kSampleCsv, {},
         {"Added: 0 products", "Skipped: 1 products", "", "Row 1: product name \"Apple\" is already in use"}},
        {"more bad rows than the dialog names",
         "Category,Barcode,Product Name,Tax,Price\n" + QByteArray("Fruits,,Apple,10,1\n").repeated(12)
             + "Fruits,,Quince,10,2",
         {},
         {"Added: 1 products", "Skipped: 12 products", "", "Row 1: product name \"Apple\" is already in use",
          "Row 2: product name \"Apple\" is already in use", "Row 3: product name \"Apple\" is already in use",
          "Row 4: product name \"Apple\" is already in use", "Row 5: product name \"Apple\" is already in use",
          "Row 6: product name \"Apple\" is already in use", "Row 7: product name \"Apple\" is already in use",
          "Row 8: product name \"Apple\" is already in use", "Row 9: product name \"Apple\" is already in use",
          "Row 10: product name \"Apple\" is already in use", "And 2 more skipped rows."}},
        {"a missing column", "Category,Product Name,Tax,Price\nFruits,Pear,10,1", 
         "Failed to bulk upload: The file has no column Barcode. The first line must name Category, Barcode, "
         "Product Name, Tax and Price.",
         {}},
        {"not UTF-8", "Category,Barcode,Product Name,Tax,Price\nFruits,,Caf\xe9,10,1",
         "Failed to bulk upload: The file is not UTF-8 text. Save it as CSV UTF-8 and try again.", {}},
    };
    auto controller = screen();
    settle(*controller);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Messenger::instance().clearHistory();
        dialog.clear();
        // Replaces whatever was queued with exactly one answer, so nothing carries over from the
        // case before.
        picker->answers = {c.file.isEmpty() ? std::nullopt : std::optional<QString>(writeFile(c.file))};
        awaitTask(controller->bulkUpload());
        // Both flags must drop however the upload ended, also after a cancelled pick or a refused
        // file.
        EXPECT_FALSE(controller->isLoading());
        EXPECT_FALSE(controller->isImporting());
        if (!c.toast.isEmpty()) {
            ASSERT_FALSE(Messenger::instance().history().isEmpty());
            EXPECT_TRUE(Messenger::instance().history().last().contains(c.toast))
                << Messenger::instance().history().last().toStdString();
        }
        // Cancelled and refused uploads stop here: they must not show the summary dialog.
        if (c.lines.isEmpty()) {
            EXPECT_TRUE(dialog.isEmpty());
            continue;
        }
        ASSERT_EQ(dialog.size(), 2);
        EXPECT_EQ(dialog[0], "Bulk Upload Completed");
        EXPECT_EQ(dialog[1], c.lines.join(u'\n'));
    }
    // One pick for each case: a refused file does not make the controller ask again.
    EXPECT_EQ(picker->picks, int(cases.size()));
    // The import reloaded the screen: the new category is its chip, and the list
    // (read after the categories, without holding up the import's answer) its products.
    EXPECT_EQ(controller->categories()->count(), 1);
    // Apple comes from the sample and Quince from the long file. Pear, from the file without a
    // Barcode column, is absent, so a refused file adds no rows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return names(*controller) == QStringList{"Apple", "Quince"}; }))
        << names(*controller).join(u',').toStdString();
}

TEST_F(ProductsScreen, TheSampleIsOpenedOrElseShared)
{
    // Records each open and share call instead of handing files to the system, and can be told to
    // refuse opening.
    auto share = std::make_shared<RecordingShareService>();
    platform::ShareService::install(share);
    auto controller = screen();
    settle(*controller);
    QTemporaryDir documents;
    // Sends the samples to a temporary folder, so the test does not write to the user's documents.
    controller->setSampleFolder(documents.path());
    Messenger::instance().clearHistory();
    awaitTask(controller->downloadSample());
    // The member is told where the file went, to find it again.
    ASSERT_FALSE(Messenger::instance().history().isEmpty());
    // The message shows the path in the platform's own form, so the expected text is converted the
    // same way.
    EXPECT_TRUE(Messenger::instance().history().last().contains(QDir::toNativeSeparators(documents.path())))
        << Messenger::instance().history().last().toStdString();
    // From here on opening is refused, which must lead the second download on to sharing.
    share->refusal = QStringLiteral("no application for CSV files");
    awaitTask(controller->downloadSample());
    // The first download makes one Open call; the second makes an Open that is refused and then a
    // Share, three in all.
    ASSERT_EQ(share->calls.size(), 3);
    EXPECT_EQ(share->calls[0].kind, RecordingShareService::Call::Open);
    EXPECT_EQ(share->calls[1].kind, RecordingShareService::Call::Open);
    EXPECT_EQ(share->calls[2].kind, RecordingShareService::Call::Share);
    EXPECT_EQ(share->calls[2].content.text, "Sample Products CSV File");
    EXPECT_EQ(share->calls[2].content.subject, "Sample Products CSV");
    QFile sample(share->calls[0].path);
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    // The saved file must match the built-in sample byte for byte, the same bytes the bulk upload
    // test imports.
    EXPECT_EQ(sample.readAll(), QByteArray(ProductsController::kSampleCsv));
    EXPECT_TRUE(share->calls[0].path.startsWith(documents.path() + QStringLiteral("/sample_products_")));
    EXPECT_FALSE(controller->isLoading());
    QFile::remove(share->calls[0].path);
    QFile::remove(share->calls[1].path);
}

} // namespace
} // namespace orvek::test
