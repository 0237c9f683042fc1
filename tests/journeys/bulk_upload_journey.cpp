// An owner fills the catalogue from a spreadsheet: the products screen's bulk upload, a
// CSV chosen in the file dialog with Enter, the result naming the rows that were left
// out, and the imported products on the till.
#include "journeys/shop_journey.h"

#include "json/ordered_json.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

namespace orvek::journey {
namespace {

class BulkUploadJourney : public ShopJourney
{
protected:
    // A screen of the main menu from the sales page; its category opened unless it is.
    void openFromSales(const char *category, const char *item)
    {
        goToMenu();
        openFromMenu(category, item);
    }
};

TEST_P(BulkUploadJourney, ImportsGoodRowsAndNamesTheBadOnes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString csv = folder.filePath(QStringLiteral("fruit.csv"));
    {
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Category,Barcode,SKU,Product Name,Tax,Price\n"
                   "Fruits,1001,SKU1001,Apple,10%,115.00\n"
                   "Fruits,1002,SKU1002,Quince,10%,abc\n"
                   "Fruits,1003,SKU1003,Mango,5%,60.00\n"
                   "Fruits,1001,SKU1004,Papaya,5%,45.00\n");
    }

    signUpStore();
    signIn(ownerPin);
    openFromSales("stock_cat", "Products");
    screen.click("addProductButton");
    screen.click("addBulkUpload");
    screen.waitForText(QStringLiteral("Instructions"));
    shoot(QStringLiteral("bulk-upload"));
    screen.click("uploadBox");
    // The platform's file chooser: its name field has the keyboard; Enter takes the path.
    screen.waitUntil([] { return QApplication::activeModalWidget() != nullptr; }, "the file chooser");
    screen.typeKeys(csv);
    screen.pressKey("Return");
    screen.waitUntil([] { return QApplication::activeModalWidget() == nullptr; }, "the file chooser to close");

    screen.waitForText(QStringLiteral("Bulk Upload Completed"));
    for (const char *line : {"Added: 2 products", "Skipped: 2 products", "Row 2: price \"abc\" is not a number",
                             "Row 4: barcode \"1001\" is already in use"})
        EXPECT_TRUE(screen.showsText(QString::fromUtf8(line), true)) << line;
    shoot(QStringLiteral("bulk-upload-result"));
    screen.clickText(QStringLiteral("OK"));

    const auto products = app->sql("SELECT name FROM products ORDER BY name");
    ASSERT_EQ(products.size(), 2u);
    EXPECT_EQ(products[0]["name"], "Apple");
    EXPECT_EQ(products[1]["name"], "Mango");

    // Back on the products screen, then to the till, which shows what was imported.
    screen.waitUntil([this] { return screen.shows("productsView"); }, "the products screen");
    screen.click("backButton");
    goToSales();
    screen.waitForText(QStringLiteral("Apple"));
    screen.waitForText(QStringLiteral("Mango"));
}

INSTANTIATE_JOURNEY(BulkUploadJourney);

} // namespace
} // namespace orvek::journey
