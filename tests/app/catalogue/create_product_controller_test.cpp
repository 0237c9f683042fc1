// The product editor's controller against a real local backend: its price fields,
// its checks, and the save of new, edited and copied products with their portion
// prices and kitchen printers.
#include "core/router.h"
#include "core/messenger.h"
#include "core/translations/app_translations.h"
#include "catalogue/screens/create_product/controllers/create_product_controller.h"
#include "catalogue/screens/create_product/models/price_text.h"
#include "sales/screens/billing/models/line_bounds.h"
#include "support/signed_in_member.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace orvek::test {
namespace {

// A camera that hands over the pictures it is given.
class ScriptedCamera final : public CameraPicker
{
public:
    // With no picture the camera counts as absent: hasCamera() answers false and takePicture()
    // hands back nullopt. With a path, the same path comes back for each call, whatever number is
    // passed in.
    explicit ScriptedCamera(std::optional<QString> picture) : picture_(std::move(picture)) {}
    bool hasCamera() const override { return picture_.has_value(); }
    QCoro::Task<std::optional<QString>> takePicture(int) override { co_return picture_; }

private:
    std::optional<QString> picture_;
};

// Commas and points both serve as the decimal mark, but a text with two marks is refused rather
// than guessed at, so "1,234.5" is not read as a thousand and some.
TEST(PriceText, ReadsWhatStaffType)
{
    // Wrapped in an optional so that one table can hold both amounts and nullopt, the answer for
    // text that is no price.
    const auto cents = [](std::int64_t value) { return std::optional(Money::fromCents(value)); };
    // The refused "1O" ends in the letter O, and a lone "." or "-" has no digit to read. The
    // amount of twenty zeros is not refused: it is held at Money::kLargestCents, so a later bound
    // check can still call it too large.
    const struct
    {
        QString typed;
        std::optional<Money> read;
    } cases[] = {{"12.50", cents(1250)}, {"12,50", cents(1250)}, {" 7 ", cents(700)}, {".5", cents(50)},
                 {"5.", cents(500)}, {"+3", cents(300)}, {"-,5", cents(-50)},
                 // The decimal typed, half-up at the cent: a double would have read 1.005 below it.
                 {"1.005", cents(101)}, {"2,675", cents(268)}, {"0.0049", cents(0)},
                 {QStringLiteral("1") + QString(20, u'0'), cents(Money::kLargestCents)},
                 {"1O", std::nullopt}, {"", std::nullopt}, {".", std::nullopt}, {"-", std::nullopt},
                 {"12..5", std::nullopt}, {"1e3", std::nullopt}, {"1,234.5", std::nullopt},
                 {QString::fromUtf8("\u0661\u0662"), std::nullopt}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(parsePriceText(c.typed), c.read);
    }
}

// The price fields convert as the till sells one piece: the tax rounded once,
// half-up at the cent, so a price typed with tax comes back with the same cents.
TEST(PriceText, PricesWithAndWithoutTaxConvertAsTheTillSells)
{
    // For instance 112.38 at 5% carries 5.619 of tax, rounded to 5.62, which gives 118.00. At
    // 12.5%, 8.89 carries 1.11125, rounded to 1.11, which gives 10.00.
    const struct
    {
        const char *price;
        double ratePercent;
        const char *withTax;
    } cases[] = {
        {"1.90", 5, "2.00"},   // 1.995 exactly, which a double holds as 1.99499…
        {"0.10", 5, "0.11"},   // a tax of half a cent
        {"1.005", 18, "1.19"}, // typed to a third decimal: 1.01, and its tax 0.1818
        {"8.89", 12.5, "10.00"},
        {"112.38", 5, "118.00"},
        {"100", 0, "100.00"},
        {"50", 100, "100.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.price);
        const PercentRate rate = PercentRate::ofDouble(c.ratePercent);
        const Money price = *parsePriceText(QString::fromLatin1(c.price));
        EXPECT_EQ(priceFieldText(priceWithTax(price, rate)), c.withTax);
        // The way back divides and rounds to the cent: 2.00 / 1.05 is 1.9047…, so 1.90. The price
        // compared is the one already rounded, so "1.005" has to return as 1.01.
        EXPECT_EQ(priceBeforeTax(*parsePriceText(QString::fromLatin1(c.withTax)), rate), price);
    }
    // At -100% any price comes to zero with tax, so there is no factor to divide by. The answer is
    // then zero.
    EXPECT_EQ(priceBeforeTax(Money::fromCents(11800), PercentRate::ofDouble(-100)), Money());

    // Every price with tax up to 100.00 turns back into a price that shows it again,
    // unless no price does: the tax stepped by two cents there, and the price shows a cent beside it.
    for (const double ratePercent : {5.0, 12.5, 18.0, 28.0, 3.3333, 100.0}) {
        // A rate of 100 is where the gaps are easiest to see: prices of 0.00 and 0.01 show 0.00
        // and 0.02, so no price can show a typed 0.01.
        const PercentRate rate = PercentRate::ofDouble(ratePercent);
        for (std::int64_t cents = 0; cents <= 10000; ++cents) {
            const Money typed = Money::fromCents(cents);
            const Money price = priceBeforeTax(typed, rate);
            const Money shown = priceWithTax(price, rate);
            if (shown == typed)
                continue;
            const Money cent = Money::fromCents(1);
            // Price with tax does not fall as the price rises, so if the prices one cent either
            // side land strictly below and above the typed amount, no other price could have shown
            // it.
            ASSERT_TRUE(priceWithTax(price - cent, rate) < typed && typed < priceWithTax(price + cent, rate))
                << ratePercent << "% of " << typed.text() << " turned back to " << price.text();
            // Being unable to match is no licence to drift: the price chosen must still show an
            // amount exactly one cent from the typed one.
            ASSERT_EQ((shown - typed).abs(), cent) << ratePercent << "% of " << typed.text();
        }
    }
}

// Gives a test a signed-in store with one category, two taxes and a router standing on the product
// list. A test then calls open(), fill() and saved() in that order, and reads the outcome back
// with stored() or rows(). restaurantOn() has to come before open() where a test needs portions
// and printers.
class ProductEditor : public SignedInMemberFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, because the inserts below write through what it sets up.
        SignedInMemberFixture::SetUp();
        const Json categories = insert("product_categories", Json::parse(R"([{"name": "Drinks", "barcode_prefix": "DR"}])"));
        drinks = QString::fromStdString(categories[0]["id"]);
        // The ids are picked by position, so the order of this array decides which one becomes
        // gst18 and which gst5.
        const Json taxes = insert("tax_configurations", Json::parse(R"([{"name": "GST 18", "rate": 18}, {"name": "GST 5", "rate": 5}])"));
        gst18 = QString::fromStdString(taxes[0]["id"]);
        gst5 = QString::fromStdString(taxes[1]["id"]);
        Router &router = Router::instance();
        // Both routes show a placeholder, so pushing one builds no editor. The controller under
        // test is the one open() makes itself.
        router.setRoutes({RouteEntry{"/products", nullptr, "widgets/PlaceholderView.qml", {}},
                          RouteEntry{"/create-product", nullptr, "widgets/PlaceholderView.qml", {}}});
        // The list becomes the bottom of the stack. A closed editor therefore leaves "/products"
        // as the current path, which is what saved() looks for.
        router.offAll("/products");
    }

    void TearDown() override
    {
        // The router is one instance for the whole process, so its routes and stack would
        // otherwise carry over into the next test.
        Router::instance().reset();
        SignedInMemberFixture::TearDown();
    }

    // Sets billing modes, two printers, two price lists and two portion types. Two of each of the
    // last give a grid of four price cells once both portions are added.
    void restaurantOn()
    {
        awaitTask(SecureStorage::saveBillingModes(BillingModes{true, true}));
        SavedPrinter kitchen;
        kitchen.name = "Kitchen";
        kitchen.address = "10.0.0.5";
        kitchen.connectionType = PrinterConnectionType::NETWORK;
        SavedPrinter bar;
        bar.name = "Bar";
        awaitTask(SecureStorage::savePrintersList({kitchen, bar}));
        const Json lists = insert("price_lists", Json::parse(R"([{"code": "RT", "name": "Retail"}, {"code": "HH", "name": "Happy Hour"}])"));
        retail = QString::fromStdString(lists[0]["id"]);
        happy = QString::fromStdString(lists[1]["id"]);
        const Json kinds = insert("portion_types", Json::parse(R"([{"code": "S", "label": "Small", "sort_order": 1}, {"code": "L", "label": "Large", "sort_order": 2}])"));
        small = QString::fromStdString(kinds[0]["id"]);
        large = QString::fromStdString(kinds[1]["id"]);
    }

    // Opens the editor as its route would: without an argument for a new product, with a
    // ProductModel for an edit or a copy. The picture is the path the scripted camera will return,
    // and nullopt means a terminal without a camera.
    std::unique_ptr<CreateProductController> open(QVariant argument = {}, std::optional<QString> picture = std::nullopt)
    {
        // The route goes on the stack before the controller exists, so that a successful save has
        // a page to close.
        Router::instance().push("/create-product", argument);
        auto editor = std::make_unique<CreateProductController>(*client, std::make_unique<ScriptedCamera>(picture), argument);
        editor->onInit();
        // Loading runs in the background, so the event loop is turned until it ends. EXPECT is
        // used because ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitFor([&] { return editor->isLoaded(); }));
        return editor;
    }

    // Fills the fields a new product needs. The price goes in last, after the tax, so the price
    // before tax is the field typed most recently and the one with tax follows from it.
    void fill(CreateProductController &editor, const QString &name, const QString &price)
    {
        editor.selectCategory(drinks);
        // Picking a category fetches the next barcode in the background. Saving before it arrives
        // would test a missing barcode instead of the case at hand.
        QTest::qWaitFor([&] { return !editor.barcode().isEmpty(); });
        editor.setName(name);
        editor.selectTax(gst18);
        editor.setPriceText(price);
    }

    // Saves and answers whether the editor closed its route.
    bool saved(CreateProductController &editor)
    {
        // Awaits the whole save, follow-up rows included, so a test can query the database
        // straight afterwards. A refused save leaves "/create-product" on top and so answers
        // false.
        awaitTask(editor.saveProduct());
        return Router::instance().currentPath() == "/products";
    }

    // Binds one value to the statement's single placeholder: the given id, or the store's id when
    // none is given. The SQL has to compare the matching column.
    std::vector<Json> rows(const char *sql, const QString &id = {})
    {
        return id.isEmpty() ? backend.sql(sql, {member.storeId}) : backend.sql(sql, {id.toStdString()});
    }

    // The product as the list reads it back.
    ProductModel stored(const char *name)
    {
        const Json found =
            awaitTask(client->from("products").select().eq(QStringLiteral("name"), QString::fromUtf8(name)).execute());
        // Goes through the app's own client and model reader, so a test sees what the product list
        // would. A missing or doubled name fails the expectation, and value(0) gives a default
        // product for an empty list instead of reading past its end.
        const QList<ProductModel> products = productModelFromJson(found.dump());
        EXPECT_EQ(products.size(), 1);
        return products.value(0);
    }

    Json storedColumn(const char *name, const char *column)
    {
        // A column name cannot be bound as a value, so it is joined into the statement, while the
        // product's name is bound. With no matching row, at(0) throws.
        return backend.sql(std::string("SELECT ") + column + " AS v FROM products WHERE name = ?", {name}).at(0)["v"];
    }

    // The last four stay empty until restaurantOn() has run.
    QString drinks, gst18, gst5, retail, happy, small, large;
};

// The field typed last is the one that holds. When the tax changes, the other field is worked out
// again from it.
TEST_F(ProductEditor, PriceAndPriceWithTaxFollowEachOther)
{
    auto editor = open();
    editor->selectTax(gst18);
    editor->setPriceText("100");
    EXPECT_EQ(editor->sellPriceText(), "118.00");
    editor->setSellPriceText("118");
    EXPECT_EQ(editor->priceText(), "100.00");
    editor->selectTax(gst5);
    // Still "118" and not "118.00": the typed text is left as it was. Only the price before tax
    // moves, from 100.00 to 118 / 1.05, which is 112.38.
    EXPECT_EQ(editor->sellPriceText(), "118");
    EXPECT_EQ(editor->priceText(), "112.38");
    // Where a double landed a cent below: 1.90 and its tax of 0.095 are 2.00.
    editor->setPriceText("1.90");
    EXPECT_EQ(editor->sellPriceText(), "2.00");
    editor->setSellPriceText("2.00");
    EXPECT_EQ(editor->priceText(), "1.90");
}

// Takes one product through its three ways into the editor: created without an argument, edited
// with a model that has an id, and copied with a model whose id was taken away.
TEST_F(ProductEditor, ANewProductIsCreatedAndTheEditorCloses)
{
    auto editor = open();
    EXPECT_FALSE(editor->hasProductId());
    fill(*editor, "Lime Soda", "40");
    // The category's prefix followed by a five-digit number, which starts at 1 because the store
    // has no products yet.
    EXPECT_EQ(editor->barcode(), "DR00001");
    ASSERT_TRUE(saved(*editor));
    const ProductModel soda = stored("Lime Soda");
    EXPECT_EQ(soda.code, "DR00001");
    // None on create (the record reads a null column as the empty text, so ask the row).
    EXPECT_TRUE(storedColumn("Lime Soda", "sku").is_null());
    EXPECT_EQ(soda.price, Money::fromCents(4000));
    EXPECT_EQ(soda.taxId, gst18);
    EXPECT_EQ(soda.metadata->unit, ProductUnit::qty);

    // Edit: an empty SKU is the empty text, the removed picture is cleared.
    ProductModel edited = soda;
    edited.imageUrl = "http://127.0.0.1/storage/v1/object/public/product-assets/x.png";
    auto second = open(QVariant::fromValue(edited));
    EXPECT_TRUE(second->hasProductId());
    EXPECT_EQ(second->imagePath(), *edited.imageUrl);
    second->removeImage();
    second->setQuantityBased(false);
    ASSERT_TRUE(saved(*second));
    const ProductModel after = stored("Lime Soda");
    EXPECT_EQ(after.sku, QString());
    EXPECT_TRUE(storedColumn("Lime Soda", "image_url").is_null());
    EXPECT_EQ(after.metadata->unit, ProductUnit::kg);

    // A copy makes a second product.
    ProductModel copy = after;
    // The missing id alone makes this a copy. With the id left in, the save would update the first
    // product.
    copy.id.reset();
    copy.name = "Lime Soda Large";
    // The copied barcode already belongs to the first product and the save would be refused, so
    // the copy gets another one.
    copy.code = "DR00009";
    auto third = open(QVariant::fromValue(copy));
    EXPECT_FALSE(third->hasProductId());
    EXPECT_EQ(third->priceText(), "40.00");
    ASSERT_TRUE(saved(*third));
    // Two rows after three saves: the edit updated its row in place and the copy added one.
    EXPECT_EQ(rows("SELECT id FROM products WHERE store_id = ?").size(), 2u);
}

TEST_F(ProductEditor, BadInputIsShownAndNothingIsSaved)
{
    auto editor = open();
    // The messenger outlives a single test, so a "product_saved" left by an earlier one would
    // spoil the check after the loop.
    Messenger::instance().clearHistory();
    struct Case
    {
        const char *what;
        std::function<void(CreateProductController &)> type;
        const char *field;
        QString message; // as shown
    };
    // The cases share one editor and run in order. "nothing typed" has to stay first, since fill()
    // in the later ones leaves a category selected. Zero-width and no-break spaces count as no
    // name at all.
    const Case cases[] = {
        {"nothing typed", [](CreateProductController &) {}, "category", trKey("please_select_category")},
        {"no name", [&](CreateProductController &e) { fill(e, "", "10"); }, "name", trKey("product_name_required")},
        {"invisible characters for a name",
         [&](CreateProductController &e) { fill(e, QString::fromUtf8("\u200B\u00A0\u2060"), "10"); }, "name",
         trKey("product_name_required")},
        {"a price that is no number", [&](CreateProductController &e) { fill(e, "Tea", "1O"); }, "price",
         trKey(CreateProductController::kInvalidPrice)},
        {"a negative price", [&](CreateProductController &e) { fill(e, "Tea", "-5"); }, "price",
         CreateProductController::priceOutOfRange()},
        {"a price past the bound", [&](CreateProductController &e) { fill(e, "Tea", "10000000.01"); }, "price",
         CreateProductController::priceOutOfRange()},
        {"a price no shop has", [&](CreateProductController &e) { fill(e, "Tea", QStringLiteral("1") + QString(308, u'0')); },
         "price", CreateProductController::priceOutOfRange()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.type(*editor);
        EXPECT_FALSE(saved(*editor));
        // Errors are kept by field name, and the one checked is the field at fault, so a message
        // under the wrong input would fail here.
        EXPECT_EQ(editor->fieldErrors().value(c.field).toString(), c.message);
    }
    EXPECT_FALSE(Messenger::instance().history().contains(trKey("product_saved")));
    // "12,50" is a price.
    editor->setPriceText("12,50");
    ASSERT_TRUE(saved(*editor));
    EXPECT_TRUE(Messenger::instance().history().contains(trKey("product_saved"))) << "saved without a word";
    EXPECT_EQ(stored("Tea").price, Money::fromCents(1250));
}

// A price refused on save is fixed in either price field: its message goes with the
// bad price, whichever field the good one is typed into.
TEST_F(ProductEditor, APriceMessageGoesWhenThePriceIsFixed)
{
    struct Case
    {
        const char *what;
        const char *product;
        std::function<void(CreateProductController &)> fix;
    };
    // The products are named apart because both cases save into the same store, and stored()
    // elsewhere relies on one row per name.
    const Case cases[] = {
        {"the price typed again", "Tea", [](CreateProductController &e) { e.setPriceText(QStringLiteral("12")); }},
        {"the price with tax typed", "Coffee", [](CreateProductController &e) { e.setSellPriceText(QStringLiteral("12")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto editor = open();
        fill(*editor, QString::fromLatin1(c.product), "1O");
        EXPECT_FALSE(saved(*editor));
        // An ASSERT, because the fix proves nothing unless the message was there first.
        ASSERT_EQ(editor->fieldErrors().value("price").toString(), trKey(CreateProductController::kInvalidPrice));
        // The price with tax fills the other field too: 12 at 18% puts 10.17 in place of "1O",
        // which is why the message can go.
        c.fix(*editor);
        EXPECT_FALSE(editor->fieldErrors().contains("price")) << editor->fieldErrors().value("price").toString().toStdString();
        EXPECT_TRUE(saved(*editor));
    }
}

// One bound for a product's price: what the editor saves, REST stores and the
// till sells alike, and what one refuses the others refuse too.
TEST_F(ProductEditor, SavesThePricesRestStoresAndTheTillSells)
{
    // The written text serves three times: typed into the editor, sent as a JSON number to REST,
    // and parsed for the till's own check. 10000000.005 rounds half-up to 10000000.01, one cent
    // past the bound.
    const struct
    {
        const char *written;
        bool taken;
    } cases[] = {
        {"0", true},
        {"9999999.99", true},
        {"10000000", true},
        {"10000000.00", true},
        {"10000000.004", true}, // rounds to the bound itself
        {"10000000.005", false},
        {"10000000.01", false},
        {"12345678", false},
    };
    auto asMember = backend.clientFor(member);
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.written);
        const QString written = QString::fromLatin1(c.written);
        const QString name = QStringLiteral("Saffron %1").arg(++n);

        // A refused save in the previous round leaves its editor's route on the stack. Without
        // this, closing the next editor would uncover "/create-product", and saved() would answer
        // false for a good save.
        Router::instance().offAll("/products");
        auto editor = open();
        fill(*editor, name, written);
        EXPECT_EQ(saved(*editor), c.taken);
        EXPECT_EQ(editor->fieldErrors().value("price").toString(),
                  c.taken ? QString() : CreateProductController::priceOutOfRange());

        // Parsed rather than passed as text, so the price arrives as a number. The name differs
        // from the editor's so that the two rows can be told apart.
        const Json row{{"name", (name + QStringLiteral(" by REST")).toStdString()}, {"price", Json::parse(c.written)}};
        EXPECT_EQ(asMember->post("/rest/v1/products", row).status, c.taken ? 201 : 400);

        const std::optional<Money> price = parsePriceText(written);
        ASSERT_TRUE(price);
        // priceProblem() answers with a value when the till refuses a price, so an empty answer
        // has to match a price that was taken.
        EXPECT_EQ(!linebounds::priceProblem(*price).has_value(), c.taken);
    }
    // A price that is taken leaves two rows, one from the editor and one from REST. Five of the
    // prices are taken, so ten rows are expected, and a refused price must have left none.
    EXPECT_EQ(rows("SELECT id FROM products WHERE store_id = ?").size(), 2 * std::size_t(std::count_if(
        std::begin(cases), std::end(cases), [](const auto &c) { return c.taken; })));
}

TEST_F(ProductEditor, ADuplicateBarcodeStaysAsTyped)
{
    insert("products", Json::parse(R"([{"name": "Old", "barcode": "DR00050"}])"));
    auto editor = open();
    fill(*editor, "Cola", "30");
    // The suggestion goes on from the barcode the store already has: DR00050 leads to DR00051.
    EXPECT_EQ(editor->barcode(), "DR00051");
    editor->setBarcode("DR00050");
    EXPECT_FALSE(saved(*editor));
    EXPECT_EQ(editor->barcodeError(), "This barcode is already in use.");
    // A refusal by the backend must not empty the form, so the name is still there to save again.
    EXPECT_EQ(editor->name(), "Cola");
    editor->setBarcode("DR00052");
    // Typing another barcode clears the message at once, without waiting for the next save.
    EXPECT_TRUE(editor->barcodeError().isEmpty());
}

// A copy keeps its source's barcode, which the store already has: the editor says so
// before the save, and the save's refusal says whose barcode it is.
TEST_F(ProductEditor, ACopyWithItsSourcesBarcodeSaysWhyItIsRefused)
{
    insert("products", Json::parse(R"([{"name": "Cola", "barcode": "DR00050", "price": 30}])"));
    ProductModel copy = stored("Cola");
    // Only the id goes and the barcode stays, which sets up the clash this test is about.
    copy.id.reset();
    auto editor = open(QVariant::fromValue(copy));
    EXPECT_TRUE(editor->barcodeHint().contains("\"Cola\"")) << editor->barcodeHint().toStdString();
    editor->setName(QStringLiteral("Cola Zero"));
    editor->selectTax(gst18);
    editor->selectCategory(drinks);
    // The new barcode arrives in the background, so the wait is for the old one to be replaced.
    // The field is not empty here, and waiting for any barcode would end too early.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->barcode() != "DR00050"; }));
    // Picking the category again gave the next barcode: nothing left to warn of.
    EXPECT_EQ(editor->barcodeHint(), "");
    editor->setBarcode(QStringLiteral("DR00050"));
    // The hint follows the text in the field: putting the source's barcode back brings the warning
    // back before any save.
    EXPECT_NE(editor->barcodeHint(), "");
    EXPECT_FALSE(saved(*editor));
    EXPECT_EQ(editor->barcodeError(), "This barcode is already in use by \"Cola\", the product this one was copied from.");
    editor->setBarcode(QStringLiteral("DR00077"));
    EXPECT_EQ(editor->barcodeHint(), "");
    EXPECT_EQ(editor->barcodeError(), "");
    ASSERT_TRUE(saved(*editor));
    EXPECT_EQ(rows("SELECT id FROM products WHERE store_id = ?").size(), 2u);
}

TEST_F(ProductEditor, ASaveFromAnotherTabChecksTheGeneralForm)
{
    restaurantOn();
    auto editor = open();
    // Nothing has been filled in, so the general form is at fault while another tab is showing.
    // The save has to bring the user back to tab 0, where the messages can be seen.
    editor->setCurrentTab(2);
    EXPECT_FALSE(saved(*editor));
    EXPECT_EQ(editor->currentTab(), 0);
    EXPECT_TRUE(rows("SELECT id FROM products WHERE store_id = ?").empty());
}

TEST_F(ProductEditor, RestaurantRowsAreSavedWithTheProduct)
{
    restaurantOn();
    auto editor = open();
    ASSERT_TRUE(editor->isRestaurantMode());
    fill(*editor, "Pizza", "100");
    editor->addPortion(small);
    editor->addPortion(large);
    // The flag tells which of a cell's two prices is typed: false for the one before tax, true for
    // the one with it. At 18%, 200 shows as 236.00, and 118 with tax turns back into 100.00.
    editor->typeCell(small, retail, false, "200");
    EXPECT_EQ(editor->cellText(small, retail, true), "236.00");
    editor->typeCell(large, happy, true, "118");
    EXPECT_EQ(editor->cellText(large, happy, false), "100.00");
    // On the Portion tab an empty cell is marked and nothing is saved.
    editor->setCurrentTab(1);
    // Two of the four cells are still empty, Small in Happy Hour and Large in Retail.
    EXPECT_FALSE(saved(*editor));
    EXPECT_TRUE(editor->cellHasError(small, happy));
    // From another tab empty cells are saved as 0.
    editor->setCurrentTab(2);
    editor->togglePrinterSelection(2);
    editor->setSendToKitchen(false);
    ASSERT_TRUE(saved(*editor));
    const QString pizza = *stored("Pizza").id;
    EXPECT_EQ(rows("SELECT id FROM product_portion_types WHERE product_id = ?", pizza).size(), 2u);
    const auto prices = rows("SELECT price FROM product_prices WHERE product_id = ? ORDER BY price", pizza);
    // Two portions in two price lists make four rows. Sorted, they are 0, 0, 100 and 200, the
    // zeros being the cells left empty.
    ASSERT_EQ(prices.size(), 4u);
    EXPECT_EQ(prices[0]["price"].get<double>(), 0.0);
    EXPECT_EQ(prices[3]["price"].get<double>(), 200.0);
    EXPECT_EQ(rows("SELECT printer_no FROM product_printer_numbers WHERE product_id = ?", pizza).at(0)["printer_no"], 2);

    // Opened again: the grid and a mapping of printer 5 (not saved here) come back and stay.
    backend.sql("INSERT INTO product_printer_numbers (id, store_id, product_id, printer_no) VALUES (?, ?, ?, 5)",
                {"5e5e5e5e-0000-4000-8000-000000000005", member.storeId, pizza.toStdString()});
    auto again = open(QVariant::fromValue(stored("Pizza")));
    EXPECT_EQ(again->selectedPortionIds().size(), 2);
    EXPECT_EQ(again->cellText(small, retail, false), "200.00");
    EXPECT_TRUE(again->isPrinterMapped(5));
    again->removePortion(large);
    ASSERT_TRUE(saved(*again));
    // Taking out Large removes its price in both lists, which leaves Small's two rows.
    EXPECT_EQ(rows("SELECT id FROM product_prices WHERE product_id = ?", pizza).size(), 2u);
    // Printers 2 and 5 are both still mapped, so saving did not drop a mapping just because this
    // terminal has no such printer.
    EXPECT_EQ(rows("SELECT printer_no FROM product_printer_numbers WHERE product_id = ? ORDER BY printer_no", pizza).size(), 2u);
}

TEST_F(ProductEditor, AFailedFollowUpKeepsTheEditorOpenAndARetryUpdates)
{
    restaurantOn();
    // Makes the database refuse the portion rows while the product's own row can still be written,
    // which splits the save in the middle.
    backend.sql("CREATE TRIGGER hold_offers BEFORE INSERT ON product_portion_types BEGIN SELECT RAISE(ABORT, 'held'); END");
    auto editor = open();
    fill(*editor, "Pasta", "90");
    editor->addPortion(small);
    EXPECT_FALSE(saved(*editor));
    EXPECT_EQ(editor->saveProblem(), CreateProductController::kFollowUpsFailed);
    // The product was created before the follow-up failed, so the editor now holds its id and the
    // next save is an update.
    EXPECT_TRUE(editor->hasProductId());
    backend.sql("DROP TRIGGER hold_offers");
    ASSERT_TRUE(saved(*editor));
    // One product after two saves. A retry that created again would have left a second "Pasta".
    EXPECT_EQ(rows("SELECT id FROM products WHERE store_id = ?").size(), 1u);
    EXPECT_EQ(rows("SELECT id FROM product_portion_types WHERE product_id = ?", *editor->productId()).size(), 1u);
}

TEST_F(ProductEditor, WithoutRestaurantBillingNoRowsAreTouchedAndASecondPressIsIgnored)
{
    auto editor = open();
    EXPECT_FALSE(editor->isRestaurantMode());
    fill(*editor, "Water", "20");
    editor->save();
    // save() returns before its work is done, unlike the awaited saveProduct(), so this second
    // press falls inside the first save. It must neither add a row nor put an error on the form.
    editor->save(); // while the first runs
    ASSERT_TRUE(QTest::qWaitFor([&] { return Router::instance().currentPath() == "/products"; }));
    EXPECT_EQ(rows("SELECT id FROM products WHERE store_id = ?").size(), 1u);
    EXPECT_TRUE(rows("SELECT id FROM product_prices WHERE store_id = ?").empty());
    EXPECT_TRUE(editor->nameError().isEmpty());
}

TEST_F(ProductEditor, APictureKeptAsAnAddressIsShownFromThisBackendAndSavedAsItsKey)
{
    auto editor = open();
    fill(*editor, "Lime Soda", "40");
    ASSERT_TRUE(saved(*editor));
    ProductModel soda = stored("Lime Soda");
    // A key is the bucket, the store's id, and the product's id joined to the file name. It has no
    // host or port, so it stays valid when the backend moves.
    const QString key = QStringLiteral("product-assets/%1/%2-soda.png").arg(QString::fromStdString(member.storeId), *soda.id);
    // Written by a till of the days addresses were kept, at a port the backend has left since.
    soda.imageUrl = "http://127.0.0.1:54351/storage/v1/object/" + key;
    auto edit = open(QVariant::fromValue(soda));
    EXPECT_TRUE(edit->imageIsStored());
    EXPECT_FALSE(edit->imageShown().contains(QStringLiteral(":54351"))) << edit->imageShown().toStdString();
    EXPECT_TRUE(edit->imageShown().endsWith(QStringLiteral("/storage/v1/object/") + key));
    ASSERT_TRUE(saved(*edit));
    // Saving without touching the picture also turns the old address into its key.
    EXPECT_EQ(stored("Lime Soda").imageUrl, key);
}

TEST_F(ProductEditor, APictureFromTheCameraIsUploadedOnSave)
{
    // Declared before the editor, so the folder and its picture are removed only after the editor
    // is gone.
    QTemporaryDir dir;
    const QString path = dir.filePath("tea.png");
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    image.save(path);
    auto editor = open({}, path);
    EXPECT_TRUE(editor->imagePicker()->hasCamera());
    editor->imagePicker()->takePhoto();
    // The photo is kept under the picture policy, named after what the camera wrote.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->imagePath().endsWith(QStringLiteral("/tea.jpg")); }));
    // Until the save, the picture is a file on this machine, and that is what tells the save to
    // upload it.
    EXPECT_FALSE(editor->imageIsStored());
    fill(*editor, "Tea", "10");
    ASSERT_TRUE(saved(*editor));
    const auto url = stored("Tea").imageUrl;
    ASSERT_TRUE(url);
    EXPECT_TRUE(url->startsWith("product-assets/")) << "the key, not this terminal's address";
    EXPECT_TRUE(url->endsWith("-tea.jpg"));
    // What the editor takes for a stored picture and what for a file to upload.
    EXPECT_TRUE(CreateProductController::isStoredImageUrl(*url));
    EXPECT_TRUE(CreateProductController::isStoredImageUrl("https://cdn.example.com/p/tea.png"));
    EXPECT_FALSE(CreateProductController::isStoredImageUrl("/tmp/tea.png"));
    EXPECT_FALSE(CreateProductController::isStoredImageUrl("file:///tmp/tea.png"));
    auto without = open({}, std::nullopt);
    EXPECT_FALSE(without->imagePicker()->hasCamera());
}

} // namespace
} // namespace orvek::test
