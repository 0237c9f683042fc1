// The catalogue's writes against a real local backend: what each write answers
// when the backend refuses it, how a product's rows are replaced, the product
// picture upload and the next barcode of a category.
#include "catalogue/services/categories_services.h"
#include "core/session/session.h"
#include "catalogue/services/price_list_services.h"
#include "catalogue/services/product_portion_services.h"
#include "catalogue/services/product_portion_types_services.h"
#include "catalogue/services/product_prices_services.h"
#include "catalogue/services/products_service.h"
#include "backend/schema/value_codec.h"
#include "support/signed_in_member.h"
#include "support/task_failure.h"


#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace orvek::test {
namespace {

// Calls the catalogue services directly, without controllers, and checks both what a write answers
// and which rows it leaves. SetUp seeds one store with categories, a tax, a price list, a portion
// type and the product Tea, and keeps the ids that tests and derived fixtures build on. A refused
// write usually answers a map from field to message, a successful one carries "success" or "id",
// and an empty optional means that the write gave up. Failures that a service reports gather in
// reports, which tests clear between steps. Closing the session comes last in a test, because the
// writes need a signed-in store.
class CatalogueWrites : public SignedInMemberFixture
{
protected:
    void SetUp() override
    {
        SignedInMemberFixture::SetUp();
        // The ids are taken by position, so the order of the rows here matters. One category has a
        // barcode prefix and the other has none, and the barcode numbering test needs both kinds.
        const Json categories = insert("product_categories", Json::parse(R"([{"name": "Drinks", "barcode_prefix": "DR"},
                                                                              {"name": "Snacks"}])"));
        drinks = QString::fromStdString(categories[0]["id"]);
        snacks = QString::fromStdString(categories[1]["id"]);
        const Json taxes = insert("tax_configurations", Json::parse(R"([{"name": "GST", "rate": 5}])"));
        gst = QString::fromStdString(taxes[0]["id"]);
        insert("price_lists", Json::parse(R"([{"code": "RT", "name": "Retail"}])"));
        insert("portion_types", Json::parse(R"([{"code": "S", "label": "Small"}])"));
        // Tea and its barcode 1001 are the values that the product refusals collide with.
        const Json products = insert("products", Json::parse(R"([{"name": "Tea", "barcode": "1001"}])"));
        tea = QString::fromStdString(products[0]["id"]);
    }

    // Builds a complete product in which just the name and barcode vary, so a refusal can be
    // traced to them. Leaving the barcode out gives no value at all, which is not the same as
    // passing an empty string.
    ProductWrite product(const char *name, std::optional<QString> barcode = std::nullopt) const
    {
        ProductWrite write;
        write.name = QString::fromUtf8(name);
        write.barcode = barcode;
        write.categoryId = drinks;
        write.taxId = gst;
        // 1250 cents, which the price column gives back as 12.5.
        write.price = Money::fromCents(1250);
        write.metadata = {{"unit", "qty"}};
        return write;
    }

    // A placeholder can bind a value but not a column name, so the column is joined into the
    // statement and has to be a fixed name from the test. at(0) throws if the product does not
    // exist.
    Json productColumn(const QString &id, const char *column)
    {
        return backend.sql(std::string("SELECT ") + column + " AS v FROM products WHERE id = ?", {id.toStdString()})
            .at(0)["v"];
    }

    QString drinks, snacks, gst, tea;
};

using Answer = std::optional<CatalogueWriteAnswer>;

// A clash on a unique value is an ordinary answer under the field concerned and leaves reports
// empty. A failure that belongs to no field comes back under "_general" and is reported as well.
TEST_F(CatalogueWrites, RefusalsAnswerTheFieldTheEditorShows)
{
    // A category of another store: the product would name a row it cannot see.
    const auto neighbour = backend.createStoreWithMember("Next Door");
    const std::string foreign = backend::schema::newUuid();
    backend.sql("INSERT INTO product_categories (id, store_id, name) VALUES (?, ?, 'Theirs')", {foreign, neighbour.storeId});

    CategoriesServices categories(*client);
    PriceListServices lists(*client);
    ProductPortionServices portions(*client);
    ProductServices products(*client);
    // retail takes a used code with a free name and retailName does the reverse, so each breaks
    // one rule and the answer can name one field. The two portion models below are paired in the
    // same way.
    PriceListModel retail;
    retail.code = "RT";
    retail.name = "Wholesale";
    PriceListModel retailName;
    retailName.code = "WS";
    retailName.name = "Retail";
    ProductPortionModel small;
    small.code = "S";
    small.label = "Medium";
    ProductPortionModel smallLabel;
    smallLabel.code = "M";
    smallLabel.label = "Small";
    ProductWrite foreignCategory = product("Coffee");
    foreignCategory.categoryId = QString::fromStdString(foreign);

    struct Case
    {
        const char *what;
        // Holds a function and not a started task, so nothing is sent until the loop calls it
        // after clearing reports. The lambdas capture by reference, so the services and models
        // above must outlive the loop.
        std::function<QCoro::Task<Answer>()> write;
        const char *field;
        const char *message;
        bool reported;
    };
    const Case cases[] = {
        {"category name taken", [&] { return categories.createCategory("Drinks"); }, "name",
         "This category name is already in use.", false},
        {"category renamed onto another", [&] { return categories.updateCategory(snacks, "Drinks"); }, "name",
         "This category name is already in use.", false},
        {"price list code taken", [&] { return lists.createPriceList(retail); }, "code", "This code is already in use.", false},
        {"price list name taken", [&] { return lists.createPriceList(retailName); }, "name", "This name is already in use.",
         false},
        {"portion code taken", [&] { return portions.createPortion(small); }, "code", "This code is already in use.", false},
        {"portion label taken", [&] { return portions.createPortion(smallLabel); }, "label",
         "This label is already in use.", false},
        {"product barcode taken", [&] { return products.createProduct(product("Coffee", "1001")); }, "barcode",
         "This barcode is already in use.", false},
        {"product name taken", [&] { return products.createProduct(product("Tea")); }, "name",
         "This product name is already in use.", false},
        {"product renamed onto another",
         [&] {
             // Coffee has to exist before it can be renamed onto Tea. This is the one create in
             // the table that succeeds, and it comes after the barcode case, which uses the same
             // name while it is still free.
             auto created = awaitTask(products.createProduct(product("Coffee")));
             return products.updateProduct(created->value("id").toString(), product("Tea"));
         },
         "name", "This product name is already in use.", false},
        {"another store's category", [&] { return products.createProduct(foreignCategory); }, "_general",
         "Duplicate value violates unique constraint.", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        reports.clear();
        const Answer answer = awaitTask(c.write());
        ASSERT_TRUE(answer);
        // A refusal carries a single entry, so neither "success" nor an "id" may stand next to the
        // message.
        ASSERT_EQ(answer->size(), 1);
        EXPECT_EQ(answer->value(QString::fromLatin1(c.field)).toString(), QString::fromUtf8(c.message));
        EXPECT_EQ(!reports.empty(), c.reported);
    }
    // Tea from the fixture and Coffee from the rename case: the refused creates left no row
    // behind.
    EXPECT_EQ(backend.sql("SELECT id FROM products WHERE store_id = ?", {member.storeId}).size(), 2u);
}

// An empty barcode is no value to be unique about: two products may both store "", and a third may
// leave the barcode out entirely.
TEST_F(CatalogueWrites, ProductsWithoutABarcodeDoNotClash)
{
    ProductServices products(*client);
    const Answer first = awaitTask(products.createProduct(product("Coffee", "")));
    ASSERT_TRUE(first && first->value("success").toBool());
    const Answer second = awaitTask(products.createProduct(product("Cocoa", "")));
    ASSERT_TRUE(second && second->value("success").toBool()) << second->begin().value().toString().toStdString();
    const Answer third = awaitTask(products.createProduct(product("Juice")));
    ASSERT_TRUE(third && third->value("success").toBool());
    const auto rows = backend.sql("SELECT barcode, price FROM products WHERE id = ?", {first->value("id").toString().toStdString()});
    ASSERT_EQ(rows.size(), 1u);
    // The empty string is stored as given and is not turned into a null.
    EXPECT_EQ(rows[0]["barcode"], "");
    EXPECT_DOUBLE_EQ(rows[0]["price"].get<double>(), 12.5);
}

// With a session that can be renewed, the write goes through as if nothing had happened and
// nothing is reported. When the renewal fails, updateProduct() answers an empty optional, while
// createCategory() still answers, under "_general".
TEST_F(CatalogueWrites, AnExpiredSessionIsRenewedOnceOrTheWriteGivesUp)
{
    ProductServices products(*client);
    CategoriesServices categories(*client);

    // The argument decides whether the renewal will succeed: true here, false in the second half.
    expireSession(true);
    const Answer renewed = awaitTask(products.updateProduct(tea, product("Green Tea")));
    ASSERT_TRUE(renewed);
    EXPECT_EQ(renewed->value("id").toString(), tea);
    EXPECT_EQ(productColumn(tea, "name"), "Green Tea");
    EXPECT_TRUE(reports.empty());

    expireSession(false);
    EXPECT_FALSE(awaitTask(products.updateProduct(tea, product("Black Tea"))).has_value());
    // The failed renewal may leave a report of its own, but the product write must not add one
    // under its own name.
    EXPECT_TRUE(reports.empty() || reportedContexts() == std::vector<std::string>{"refreshAccessToken"});
    reports.clear();
    const Answer category = awaitTask(categories.createCategory("Bakery"));
    ASSERT_TRUE(category);
    EXPECT_EQ(category->value("_general").toString(), "Duplicate value violates unique constraint.");
    EXPECT_FALSE(reports.empty());
    // The answer alone would not show whether the category was stored before the failure, so the
    // table is checked too.
    EXPECT_EQ(backend.sql("SELECT id FROM product_categories WHERE name = 'Bakery'").size(), 0u);
}

// A delete answers whether the request went through, not whether a row was removed, so repeating
// it is harmless. Without a session it answers false, reports the failure and leaves the product
// in place.
TEST_F(CatalogueWrites, DeletesAnswerTrueOrFalse)
{
    CategoriesServices categories(*client);
    EXPECT_TRUE(awaitTask(categories.deleteCategory(snacks)));
    EXPECT_TRUE(awaitTask(categories.deleteCategory(snacks))); // nothing matched: still true
    // Two categories were seeded and Snacks was deleted, which leaves Drinks.
    EXPECT_EQ(backend.sql("SELECT id FROM product_categories WHERE store_id = ?", {member.storeId}).size(), 1u);
    Session::close(*client);
    EXPECT_FALSE(awaitTask(ProductServices(*client).deleteProduct(tea)));
    EXPECT_EQ(reportedContexts(), std::vector<std::string>{"deleteProduct"});
    EXPECT_EQ(backend.sql("SELECT id FROM products WHERE id = ?", {tea.toStdString()}).size(), 1u);
}

// The rows hanging off one product, by what tells them apart.
class ProductRowsReplaced : public CatalogueWrites
{
protected:
    void SetUp() override
    {
        // The base has to run first: it stores the RT price list and the S portion type whose ids
        // are looked up below, and at(0) would throw without them.
        CatalogueWrites::SetUp();
        const Json lists = insert("price_lists", Json::parse(R"([{"code": "HH", "name": "Happy Hour"}])"));
        retail = QString::fromStdString(backend.sql("SELECT id FROM price_lists WHERE code = 'RT'").at(0)["id"]);
        happy = QString::fromStdString(lists[0]["id"]);
        const Json kinds = insert("portion_types", Json::parse(R"([{"code": "L", "label": "Large"}])"));
        small = QString::fromStdString(backend.sql("SELECT id FROM portion_types WHERE code = 'S'").at(0)["id"]);
        large = QString::fromStdString(kinds[0]["id"]);
    }

    ProductPricesModel price(const QString &list, const QString &portion, double amount) const
    {
        ProductPricesModel row;
        row.priceListId = list;
        row.portionTypeId = portion;
        row.price = Money::ofDouble(amount);
        return row;
    }

    // "list/portion=price" of each price row of the product, sorted.
    std::vector<std::string> storedPrices()
    {
        // The query asks for no order, so the finished strings are sorted instead. The expected
        // lists must follow string order: HH before RT, and within one price list L before S.
        std::vector<std::string> out;
        for (const Json &row : backend.sql("SELECT price_list_id AS l, portion_type_id AS p, price FROM product_prices "
                                           "WHERE product_id = ?",
                                           {tea.toStdString()}))
            out.push_back(name(row["l"]) + "/" + name(row["p"]) + "=" + QString::number(row["price"].get<double>()).toStdString());
        std::sort(out.begin(), out.end());
        return out;
    }

    // Turns an id into its short code. An id that is not one of the first three reads as "L", so
    // pass nothing but the four ids kept by this fixture.
    std::string name(const Json &id) const
    {
        const QString text = QString::fromStdString(id.get<std::string>());
        return text == retail ? "RT" : text == happy ? "HH" : text == small ? "S" : "L";
    }

    QString retail, happy, small, large;
};

// The same call first builds the starting rows and then replaces them. Rows missing from the new
// list must go, rows in both take the new price, and new ones are added.
TEST_F(ProductRowsReplaced, PricesBecomeExactlyTheNewList)
{
    ProductPricesServices prices(*client);
    struct Case
    {
        const char *what;
        QList<ProductPricesModel> before;
        QList<ProductPricesModel> after;
        std::vector<std::string> stored;
    };
    // In the second case RT/S moves from 10 to 12 and HH/S appears at 8, giving "HH/S=8" and
    // "RT/S=12". In the last case an empty list removes all the product's prices and still counts
    // as a success.
    const Case cases[] = {
        {"none yet", {}, {price(retail, small, 10)}, {"RT/S=10"}},
        {"one changed, one added",
         {price(retail, small, 10)},
         {price(retail, small, 12), price(happy, small, 8)},
         {"HH/S=8", "RT/S=12"}},
        {"one dropped", {price(retail, small, 10), price(happy, large, 9)}, {price(happy, large, 9.5)}, {"HH/L=9.5"}},
        {"all dropped", {price(retail, small, 10), price(retail, large, 11)}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left, so each case starts from its own rows.
        backend.sql("DELETE FROM product_prices");
        ASSERT_TRUE(awaitTask(prices.upsertProductPrices(c.before, tea)));
        ASSERT_TRUE(awaitTask(prices.upsertProductPrices(c.after, tea)));
        EXPECT_EQ(storedPrices(), c.stored);
    }
    EXPECT_TRUE(reports.empty());
}

// Portion types and printer mappings follow the same rule as prices: after the call the product
// has exactly the rows it was given.
TEST_F(ProductRowsReplaced, PortionTypesAndPrintersToo)
{
    ProductPortionTypesServices portions(*client);
    ProductServices products(*client);
    const auto offered = [&] {
        return backend.sql("SELECT portion_type_id AS p FROM product_portion_types WHERE product_id = ? ORDER BY p",
                           {tea.toStdString()})
            .size();
    };
    ASSERT_TRUE(awaitTask(portions.upsertProductPortionTypes({small, large}, tea)));
    EXPECT_EQ(offered(), 2u);
    // Going from two portion types to one, and then to none, shows that rows left out of the list
    // are deleted and not merely ignored.
    ASSERT_TRUE(awaitTask(portions.upsertProductPortionTypes({large}, tea)));
    EXPECT_EQ(offered(), 1u);
    ASSERT_TRUE(awaitTask(portions.upsertProductPortionTypes({}, tea)));
    EXPECT_EQ(offered(), 0u);

    // The sort order repeats the printer number, so a mapping is described by its number and
    // copies alone.
    const auto mapping = [](qint64 number, qint64 copies) {
        ProductPrinterMappingModel row;
        row.printerNo = number;
        row.copies = copies;
        row.active = true;
        row.sortOrder = number;
        return row;
    };
    // Writes each mapping as number, "x", copies, so printer 5 with two copies reads "5x2".
    const auto printers = [&] {
        std::vector<std::string> out;
        for (const Json &row : backend.sql("SELECT printer_no, copies FROM product_printer_numbers WHERE product_id = ? "
                                           "ORDER BY printer_no",
                                           {tea.toStdString()}))
            out.push_back(std::to_string(row["printer_no"].get<int>()) + "x" + std::to_string(row["copies"].get<int>()));
        return out;
    };
    ASSERT_TRUE(awaitTask(products.upsertProductPrinterMappings(tea, {mapping(1, 1), mapping(5, 1)})));
    // One call covers all three changes: printer 1 is dropped, printer 5 goes from one copy to
    // two, and printer 2 is added.
    ASSERT_TRUE(awaitTask(products.upsertProductPrinterMappings(tea, {mapping(5, 2), mapping(2, 1)})));
    EXPECT_EQ(printers(), (std::vector<std::string>{"2x1", "5x2"}));

    // Without a signed-in store nothing is touched.
    Session::close(*client);
    // With a session, an empty list would clear the mappings. That makes it the sharpest check
    // that the call stops before deleting anything.
    EXPECT_FALSE(awaitTask(products.upsertProductPrinterMappings(tea, {})));
    EXPECT_EQ(printers(), (std::vector<std::string>{"2x1", "5x2"}));
    // Unlike deleteProduct(), this write answers false without a report when no store is signed
    // in.
    EXPECT_TRUE(reports.empty());
}

// The replacement writes the new rows before it deletes the old ones. The other way round, a
// failure between the two steps could leave the product with no prices.
TEST_F(ProductRowsReplaced, AFailedDeleteLosesNoRow)
{
    ProductPricesServices prices(*client);
    ASSERT_TRUE(awaitTask(prices.upsertProductPrices({price(retail, small, 10), price(happy, small, 7)}, tea)));
    // The trigger aborts deletes on this table while inserts and updates still pass, so the call
    // fails exactly at its second step.
    backend.sql("CREATE TRIGGER hold_prices BEFORE DELETE ON product_prices BEGIN SELECT RAISE(ABORT, 'held'); END");
    // RT/S changes from 10 to 11 and RT/L is new at 13. HH/S is not in the new list, but its
    // delete is held, so it stays at 7 and the call answers false.
    EXPECT_FALSE(awaitTask(prices.upsertProductPrices({price(retail, small, 11), price(retail, large, 13)}, tea)));
    // The new set is written, the old rows are still there: nothing is lost.
    EXPECT_EQ(storedPrices(), (std::vector<std::string>{"HH/S=7", "RT/L=13", "RT/S=11"}));
    EXPECT_EQ(reportedContexts(), std::vector<std::string>{"upsertProductPrices"});
}

// Creates real picture files for the uploads in a temporary directory that is removed together
// with the fixture.
class ProductPictures : public CatalogueWrites
{
protected:
    // Writes a small PNG under the given name and returns its path; the same name again overwrites
    // the file.
    QString picture(const QString &name, qsizetype size = 0)
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // Zero bytes after the picture bring the file to the exact size asked for. A size below
        // that of the PNG, including the default 0, leaves the picture as it is.
        if (size > bytes.size())
            bytes.append(QByteArray(size - bytes.size(), '\0'));
        const QString path = dir.filePath(name);
        // The file object closes on return, which flushes the bytes before the caller passes the
        // path to an upload.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    // The object's path in the bucket, from the key the upload answers.
    QString storedPath(const QString &key) const
    {
        // A key outside this bucket gives an empty path, which fails the comparisons in the tests
        // instead of slipping through.
        const QString prefix = QStringLiteral("product-assets/");
        return key.startsWith(prefix) ? key.mid(prefix.size()) : QString();
    }

    QTemporaryDir dir;
};

// The object's path is made of the store, the product and the file name. Uploading the same file
// for the same product again therefore gives the same key, and equal file names on different
// products do not collide.
TEST_F(ProductPictures, EachProductKeepsItsOwnPicture)
{
    ProductServices products(*client);
    const QString store = QString::fromStdString(member.storeId);
    const auto url = awaitTask(products.uploadProductImage(picture("tea.png"), tea));
    ASSERT_TRUE(url);
    EXPECT_EQ(storedPath(*url), store + "/" + tea + "-tea.png");
    // Again for the same product: the object is replaced.
    EXPECT_EQ(awaitTask(products.uploadProductImage(picture("tea.png"), tea)), url);

    // Two products not saved yet, each with its tea.png.
    const auto first = awaitTask(products.uploadProductImage(picture("tea.png"), QString()));
    // With no product id to tell them apart, the two uploads must still get different keys, or the
    // second picture would replace the first.
    const auto second = awaitTask(products.uploadProductImage(picture("tea.png"), QString()));
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_TRUE(storedPath(*first).startsWith(store + "/"));
    EXPECT_TRUE(storedPath(*first).endsWith("-tea.png"));

    // Odd characters stay out of the object's name; an unknown extension is still a picture.
    const auto odd = awaitTask(products.uploadProductImage(picture("my tea (1).xyz"), tea));
    ASSERT_TRUE(odd);
    // The blanks and parentheses of "my tea (1).xyz" are dropped while the letters, the digit and
    // the extension stay, which gives "mytea1.xyz".
    EXPECT_EQ(storedPath(*odd), store + "/" + tea + "-mytea1.xyz");
    EXPECT_TRUE(reports.empty());
}

// An oversized file, a missing file and a closed session all answer an empty optional and are
// reported under the same context. For the oversized file the message shown to the user is checked
// as well.
TEST_F(ProductPictures, RefusedUploadsAnswerNothing)
{
    ProductServices products(*client);
    Messenger::instance().clearHistory();
    // One byte more than 10 MiB, 10485761 bytes in all, so the file lies just past the limit.
    EXPECT_FALSE(awaitTask(products.uploadProductImage(picture("big.png", 10 * 1024 * 1024 + 1), tea)));
    ASSERT_EQ(Messenger::instance().history().size(), 1);
    EXPECT_EQ(Messenger::instance().history().front(), QString::fromLatin1(ProductServices::kImageTooLarge));
    EXPECT_EQ(reportedContexts(), std::vector<std::string>{"uploadProductImage"});

    reports.clear();
    // The directory exists but no file was written under this name.
    EXPECT_FALSE(awaitTask(products.uploadProductImage(dir.filePath("missing.png"), tea)));
    EXPECT_EQ(reportedContexts(), std::vector<std::string>{"uploadProductImage"});
    reports.clear();
    Session::close(*client);
    // The picture itself is fine this time, so the closed session is what stops the upload.
    EXPECT_FALSE(awaitTask(products.uploadProductImage(picture("tea.png"), tea)));
    EXPECT_EQ(reportedContexts(), std::vector<std::string>{"uploadProductImage"});
}

// The next barcode is the category's prefix and a five-digit number, one above the highest such
// number in the store. Failures are thrown here and not answered as a map, so the test reads the
// status from the exception.
TEST_F(CatalogueWrites, NextCategoryBarcodeNumbersFromTheStoresBarcodes)
{
    ProductServices products(*client);
    const QString store = QString::fromStdString(member.storeId);
    const auto neighbour = backend.createStoreWithMember("Next Door");
    // If another store's barcodes counted, the first case would give DR00051 instead of DR00001.
    backend.sql("INSERT INTO products (id, store_id, name, barcode) VALUES (?, ?, 'Theirs', 'DR00050')",
                {backend::schema::newUuid(), neighbour.storeId});
    struct Case
    {
        const char *what;
        std::vector<const char *> barcodes; // added to the store first
        QString category;
        const char *expected;
    };
    // In the second case DR0000X has a letter, DR000070 has six digits and SN00100 has another
    // prefix, so 7 is the highest and DR00008 follows. Without a prefix just the bare five-digit
    // 00041 counts: ABCDE is no number, and Tea's 1001, with four digits, would otherwise have
    // won. Rows stay in the store from case to case.
    const Case cases[] = {
        {"none yet, another store's ignored", {}, drinks, "DR00001"},
        {"00007 exists", {"DR00007", "DR0000X", "DR000070", "SN00100"}, drinks, "DR00008"},
        {"no prefix", {"00041", "ABCDE"}, snacks, "00042"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The name is built from the barcode because product names must be unique within a store.
        for (const char *barcode : c.barcodes)
            backend.sql("INSERT INTO products (id, store_id, name, barcode) VALUES (?, ?, ?, ?)",
                        {backend::schema::newUuid(), member.storeId, std::string("P ") + barcode, barcode});
        const NextCategoryBarcodeModel next = awaitTask(products.getNextCategoryBarcode(c.category, store));
        EXPECT_EQ(next.barcode.value_or(QString()), QString::fromLatin1(c.expected));
        EXPECT_EQ(next.categoryId.value_or(QString()), c.category);
    }
    const std::string theirs = backend::schema::newUuid();
    backend.sql("INSERT INTO product_categories (id, store_id, name) VALUES (?, ?, 'Theirs')", {theirs, neighbour.storeId});
    // A category of another store answers 404, just like the unknown id that follows, so the
    // answer does not reveal that it exists.
    EXPECT_EQ(failureOf<PostgrestException>(products.getNextCategoryBarcode(QString::fromStdString(theirs), store)).status(),
              404);
    EXPECT_EQ(failureOf<PostgrestException>(
                  products.getNextCategoryBarcode(QString::fromStdString(backend::schema::newUuid()), store))
                  .status(),
              404);
    // Here the category is the member's own but the store is not, and that is refused with 403
    // instead of 404.
    EXPECT_EQ(failureOf<PostgrestException>(
                  products.getNextCategoryBarcode(drinks, QString::fromStdString(neighbour.storeId)))
                  .status(),
              403);
}

} // namespace
} // namespace orvek::test
