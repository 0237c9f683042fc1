// The owner fills the catalogue: creates a tax, gives a new product a picture chosen in the
// Gallery's file dialog and saves it, and uploads a CSV of products chosen in the file
// chooser, typing the file's path as a user does. Each shows on the screen as it is done,
// and the backend has the tax, the pictured product and the uploaded ones.
#include "journeys/shop_journey.h"

#include "json/ordered_json.h"

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QQuickItem>
#include <QTemporaryDir>

namespace orvek::journey {
namespace {

class CatalogueFilesJourney : public ShopJourney
{
protected:
    // Home's menu page, then an entry of a category (unfolded when it is not).
    void openMenuEntry(const char *category, const char *item)
    {
        // Home builds its pages, then turns to the page it keeps for the member.
        screen.waitUntil([this] { return !screen.control("homePages")->property("rebuilding").toBool(); },
                         "the home pages built");
        screen.settle();
        if (screen.route() == "/home" && !screen.shows("signOutButton") && !screen.shows("quickActions"))
            goToMenu();
        openFromMenu(category, item);
    }

    // The files a user picks: a picture and a CSV of products, in a folder of the journey's.
    void SetUp() override
    {
        ShopJourney::SetUp();
        ASSERT_TRUE(files.isValid());
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(QColor(0x2e, 0x7d, 0x32));
        ASSERT_TRUE(picture.save(files.filePath(QStringLiteral("tea.png"))));
        QFile csv(files.filePath(QStringLiteral("products.csv")));
        ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
        csv.write("Category,Barcode,Product Name,Tax,Price\n"
                  "Drinks,8901000000011,Green Tea,5,20\n"
                  "Drinks,8901000000028,Lemon Tea,5,25\n");
    }

    void backHome()
    {
        while (screen.route() != "/home")
            screen.click("backButton");
    }

    QTemporaryDir files;
};

TEST_P(CatalogueFilesJourney, TaxProductPictureAndBulkUpload)
{
    signUpStore();
    signIn(ownerPin);
    stockShelves(); // a category to file the new product under

    // A tax: its row shows in the list the save returns to.
    openMenuEntry("stock_cat", "Taxes");
    screen.click("addTaxButton");
    screen.type("nameField", "Service Tax");
    screen.type("rateField", "7.5");
    screen.click("saveButton");
    screen.waitUntil([this] { return screen.route() == "/taxsettings"; }, "the tax list after the save");
    screen.waitForText(QStringLiteral("Service Tax"));
    EXPECT_EQ(app->sql("SELECT count(*) AS n FROM tax_configurations WHERE name = 'Service Tax'")[0]["n"], 1);
    backHome();

    // A product's picture from the Gallery: the same file chooser as the CSV's below; its
    // name field has the keyboard. The product is then saved, and its card in the list
    // shows the picture.
    openMenuEntry("stock_cat", "Products");
    screen.click("addProductButton");
    screen.click("addSingleProduct");
    screen.click("uploadImage");
    screen.click("gallerySource");
    screen.waitUntil([] { return QApplication::activeModalWidget() != nullptr; }, "the file chooser");
    screen.typeKeys(files.filePath(QStringLiteral("tea.png")));
    screen.pressKey("Return");
    screen.waitUntil([] { return QApplication::activeModalWidget() == nullptr; }, "the file chooser to close");
    screen.waitUntil([this] { return screen.control("uploadImage")->property("text") == "Change Image"; },
                     "the product's picture chosen");
    fillNewProduct(QStringLiteral("Daily"), QStringLiteral("Leaf Tea"), QStringLiteral("Service Tax"), QStringLiteral("35"));
    screen.click("saveButton");
    screen.waitUntil([this] { return screen.shows("productsView") && !screen.shows("saveButton"); },
                     "the products screen after the save");
    screen.waitForText(QStringLiteral("Leaf Tea"));
    screen.waitUntil([this] { return screen.shows("productPicture"); }, "the product's picture on its card");
    const auto pictured = app->sql("SELECT image_url FROM products WHERE name = 'Leaf Tea'");
    ASSERT_EQ(pictured.size(), 1u);
    EXPECT_FALSE(pictured[0]["image_url"].get<std::string>().empty());
    backHome();

    // A CSV of products through the platform's file chooser: its name field has the keyboard.
    openMenuEntry("stock_cat", "Products");
    screen.click("addProductButton");
    screen.click("addBulkUpload");
    screen.click("uploadBox");
    screen.waitUntil([] { return QApplication::activeModalWidget() != nullptr; }, "the file chooser");
    screen.typeKeys(files.filePath(QStringLiteral("products.csv")));
    screen.pressKey("Return");
    screen.waitUntil([] { return QApplication::activeModalWidget() == nullptr; }, "the file chooser to close");
    // The upload's own word on what it did, then the rows in the backend.
    screen.waitForText(QStringLiteral("Bulk Upload Completed"));
    EXPECT_TRUE(screen.showsText(QStringLiteral("Added: 2 products"), true));
    screen.clickText(QStringLiteral("OK"));
    screen.waitUntil([this] { return screen.shows("productsView"); }, "the products screen after the upload");
    const auto uploaded = app->sql("SELECT name FROM products WHERE name LIKE '% Tea' AND name != 'Leaf Tea' "
                                   "AND name != 'Masala Tea' ORDER BY name");
    ASSERT_EQ(uploaded.size(), 2u);
    EXPECT_EQ(uploaded[0]["name"], "Green Tea");
    EXPECT_EQ(uploaded[1]["name"], "Lemon Tea");
}

INSTANTIATE_JOURNEY(CatalogueFilesJourney);

} // namespace
} // namespace orvek::journey
