// An owner keeps the catalogue by hand: a product's name changed and saved with one
// press of Update, a delete asked about and called off, and a new product found at once
// in the category it was filed in.
#include "journeys/shop_journey.h"
#include "support/shown_control_text.h"

#include <QUuid>
#include <algorithm>

namespace orvek::journey {
namespace {

// Whether a shown button or row under `item` draws `text` (what it draws, not the
// text it was handed).
bool productJourneyDraws(const QQuickItem *item, const QString &text)
{
    if (!item->isVisible())
        return false;
    if (item->inherits("QQuickAbstractButton") && test::shownControlText(item) == text)
        return true;
    const auto children = item->childItems();
    return std::any_of(children.cbegin(), children.cend(),
                       [&](const QQuickItem *child) { return productJourneyDraws(child, text); });
}

std::string productJourneyRowId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

class ProductEditorJourney : public ShopJourney
{
protected:
    void openProducts()
    {
        goToMenu();
        if (!screen.shows(QStringLiteral("menuItem:Products")))
            screen.click(QStringLiteral("menuCategory:stock_cat"));
        screen.click(QStringLiteral("menuItem:Products"));
        screen.waitUntil([this] { return screen.shows("productsView"); }, "the products screen");
    }

    void backOnProducts(const char *what)
    {
        screen.waitUntil([this] { return screen.shows("productsView") && !screen.shows("saveButton"); }, what);
    }
};

TEST_P(ProductEditorJourney, UpdateSavesAtTheFirstPressAndANewProductShowsInItsCategory)
{
    signUpStore();
    signIn(ownerPin);
    stockShelves();
    // A category before the shelves' "Daily" in the list, so the list opens on it.
    const std::string bakery = productJourneyRowId();
    app->sql("INSERT INTO product_categories (id, store_id, name) VALUES (?, ?, 'Bakery')", {bakery, storeId()});
    app->sql("INSERT INTO product_categories (id, store_id, name) VALUES (?, ?, 'Dates & Sweets')",
             {productJourneyRowId(), storeId()});
    const std::string gst = app->sql("SELECT id FROM tax_configurations WHERE name = 'GST 5%'")[0]["id"];
    app->sql("INSERT INTO products (id, store_id, category_id, tax_id, name, price, barcode) "
             "VALUES (?, ?, ?, ?, 'Croissant', 40, '201')",
             {productJourneyRowId(), storeId(), bakery, gst});
    openProducts();
    screen.waitForText(QStringLiteral("Croissant"));

    // Typed into a field, then Update pressed once: the editor saves and closes.
    screen.click("editProductButton");
    screen.type("nameFieldInput", QStringLiteral("Butter Croissant"));
    shoot(QStringLiteral("product-editor"));
    screen.click("saveButton");
    backOnProducts("the products screen after one press of Update");
    screen.waitForText(QStringLiteral("Butter Croissant"));
    EXPECT_EQ(app->sql("SELECT COUNT(*) AS n FROM products WHERE name = 'Butter Croissant'")[0]["n"], 1);

    // Delete asks first, and the card under the button opens nothing of its own.
    screen.click("deleteProductButton");
    screen.click("dialogCancelButton");
    screen.waitUntil([this] { return !screen.shows("confirmDialog"); }, "the question closed");
    EXPECT_EQ(screen.route(), "/products");
    EXPECT_EQ(app->sql("SELECT COUNT(*) AS n FROM products WHERE name = 'Butter Croissant'")[0]["n"], 1);

    // A new product filed under Daily: the list shows Daily with it, not the first category.
    screen.click("addProductButton");
    screen.click("addSingleProduct");
    screen.click("categoryFieldInput");
    // A category named with an ampersand is shown as it was written.
    screen.waitUntil([this] { return productJourneyDraws(screen.window()->contentItem(), QStringLiteral("Dates & Sweets")); },
                     "the category with an ampersand, as written");
    EXPECT_EQ(test::controlsMisdrawingText(screen.window()->contentItem()), QStringList());
    screen.clickText(QStringLiteral("Daily"));
    screen.type("nameFieldInput", QStringLiteral("Ginger Tea"));
    screen.click("taxFieldInput");
    screen.clickText(QStringLiteral("GST 5%"));
    screen.type("priceFieldInput", QStringLiteral("20"));
    screen.click("saveButton");
    backOnProducts("the products screen after creating a product");
    screen.waitForText(QStringLiteral("Ginger Tea"));
    EXPECT_TRUE(screen.showsText(QStringLiteral("Masala Tea")));
    EXPECT_FALSE(screen.showsText(QStringLiteral("Butter Croissant")));
    shoot(QStringLiteral("product-created"));
}

INSTANTIATE_JOURNEY(ProductEditorJourney);

} // namespace
} // namespace orvek::journey
