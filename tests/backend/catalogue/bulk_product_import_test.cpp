// The bulk import adds a CSV file's products to the caller's store in one
// transaction, creating categories and taxes on the way and naming every row
// it skips.
#include "backend/functions/bulk_product_import.h"
#include "../member_fixture.h"
#include "../rights/rights_crew.h"

#include <QUuid>
#include <gtest/gtest.h>

using namespace orvek::test;
using Json = nlohmann::ordered_json;

namespace {

// Posts CSV text to the bulk import endpoint and compares its JSON answer with what the store's
// tables hold afterwards. import() and count() both read the current shop, so a test that switches
// stores must replace shop and http together, and seed again if it relies on the existing category
// and tax. Problems in single rows still answer 200 with the rows listed as skipped, while
// problems with the file as a whole answer an error status and add no products.
class BulkImport : public MemberFixture
{
protected:
    // The store is always shop's; client only changes who sends the request, with the fixture's
    // own client as the default.
    HttpResult import(const std::string &csv, TestHttp *client = nullptr)
    {
        TestHttp *caller = client ? client : http.get();
        return caller->post("/functions/v1/bulk-product-import", {{"store_id", shop.storeId}, {"csv", csv}});
    }

    // The table name is joined into the SQL because a placeholder can stand only for a value, not
    // for an identifier. Callers pass literal names.
    long long count(const std::string &table)
    {
        return backend.sql("SELECT COUNT(*) AS n FROM " + table + " WHERE store_id = ?", {shop.storeId})[0]["n"]
            .get<long long>();
    }

    static std::string freshId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(); }

    // The store's category "Fruits", its tax "GST 10" and its product "Old Apple" (barcode 5000).
    void seedCategoryAndTax()
    {
        // The ids are kept in members so that a test can check that a row was attached to these
        // records and not to new ones.
        fruitId = freshId();
        taxId = freshId();
        backend.sql("INSERT INTO product_categories (id, store_id, name) VALUES (?, ?, 'Fruits')", {fruitId, shop.storeId});
        backend.sql("INSERT INTO tax_configurations (id, store_id, name, rate) VALUES (?, ?, 'GST 10', 10)",
                    {taxId, shop.storeId});
        backend.sql("INSERT INTO products (id, store_id, name, price, barcode, category_id) "
                    "VALUES (?, ?, 'Old Apple', 1, '5000', ?)",
                    {freshId(), shop.storeId, fruitId});
    }

    std::string fruitId;
    std::string taxId;
};

const std::string kSample = "Category,Barcode,SKU,Product Name,Tax,Price\nFruits,1001,SKU1001,Apple,10%,115.00";

TEST_F(BulkImport, CountsAndRowErrorsOfEachFile)
{
    struct Case
    {
        const char *name;
        std::string csv;
        // In each case inserted and skipped add up to total, and there is one error message per
        // skipped row.
        int total, inserted, skipped, newCategories, newTaxes;
        std::vector<std::string> errors; // the row messages, in order
    };
    const std::vector<Case> cases = {
        {"the sample file", kSample, 1, 1, 0, 0, 0, {}},
        {"quoted commas and quotes",
         "Category,Barcode,SKU,Product Name,Tax,Price\n\"Fruits, fresh\",2001,,\"Pear \"\"Bosc\"\", ripe\",10,2.5\n"
         "Fruits,2002,,\"Two\nlines\",10,3",
         2, 2, 0, 1, 0, {}},
        {"byte-order mark and CRLF", "\xEF\xBB\xBF" "Category,Barcode,SKU,Product Name,Tax,Price\r\nFruits,3001,S,Plum,10%,1\r\n",
         1, 1, 0, 0, 0, {}},
        {"no SKU column", "Category,Barcode,Product Name,Tax,Price\nFruits,4001,Fig,10%,4", 1, 1, 0, 0, 0, {}},
        {"columns reordered, headers in any case and padded",
         " price ,PRODUCT NAME,tax,barcode,category\n9.999,Kiwi,10,,fruits", 1, 1, 0, 0, 0, {}},
        {"a bad price", "Category,Barcode,Product Name,Tax,Price\nFruits,,Lime,10,abc\nFruits,,Lemon,10,-1\nFruits,,Yuzu,10,",
         3, 0, 3, 0, 0,
         {"Row 1: price \"abc\" is not a number", "Row 2: price \"-1\" is not a number", "Row 3: the price is blank"}},
        {"tax abc", "Category,Barcode,Product Name,Tax,Price\nFruits,,Date,abc,1", 1, 0, 1, 0, 0,
         {"Row 1: tax \"abc\" is not a rate"}},
        {"a barcode twice in the file",
         "Category,Barcode,Product Name,Tax,Price\nFruits,777,Cherry,10,1\nFruits,777,Berry,10,1\nFruits,5000,Grape,10,1",
         3, 1, 2, 0, 0,
         {"Row 2: barcode \"777\" is already in use", "Row 3: barcode \"5000\" is already in use"}},
        {"a name already in the store or earlier in the file",
         "Category,Barcode,Product Name,Tax,Price\nFruits,,Old Apple,10,1\nFruits,,Melon,10,1\nFruits,,Melon,10,1", 3, 1,
         2, 0, 0,
         {"Row 1: product name \"Old Apple\" is already in use", "Row 3: product name \"Melon\" is already in use"}},
        {"blank name and category",
         "Category,Barcode,Product Name,Tax,Price\nFruits,,,10,1\n ,,Nut,10,1", 2, 0, 2, 0, 0,
         {"Row 1: the product name is blank", "Row 2: the category is blank"}},
        {"names of only invisible characters",
         "Category,Barcode,Product Name,Tax,Price\nFruits,,\u200B\u00A0\u2060,10,1\n\u3164,,Nut,10,1\nFruits,,\u2800,10,1",
         3, 0, 3, 0, 0,
         {"Row 1: the product name is blank", "Row 2: the category is blank", "Row 3: the product name is blank"}},
        {"names longer than a product or a category takes",
         "Category,Barcode,Product Name,Tax,Price\nFruits,," + std::string(300, 'W') + ",10,1\n" + std::string(51, 'C')
             + ",,Nut,10,1",
         2, 0, 2, 0, 0,
         {"Row 1: product name \"" + std::string(300, 'W') + "\" is longer than 100 characters",
          "Row 2: category \"" + std::string(51, 'C') + "\" is longer than 50 characters"}},
        {"a name in another case, with blanks around or inside",
         "Category,Barcode,Product Name,Tax,Price\nFruits,,old apple,10,1\nFruits,,\u00A0OLD\u200B APPLE ,10,1\n"
         "FRUITS,,Quince,10,1",
         3, 1, 2, 0, 0,
         {"Row 1: product name \"old apple\" is already in use",
          "Row 2: product name \"OLD\u200B APPLE\" is already in use"}},
        {"a new category and a new tax, each made once",
         "Category,Barcode,Product Name,Tax,Price\nDrinks,,Tea,5%,1\nDRINKS,,Coffee,5,2\nFruits,,Mango,10%,3", 3, 3, 0, 1,
         1, {}},
        {"only the header", "Category,Barcode,Product Name,Tax,Price\n", 0, 0, 0, 0, 0, {}},
        {"an empty file", "", 0, 0, 0, 0, 0, {}},
        {"blank lines are not rows", "Category,Barcode,Product Name,Tax,Price\n\nFruits,,Guava,10,1\n\n", 1, 1, 0, 0, 0,
         {}},
        {"rows counted from the first product, blank lines not counted",
         "\nCategory,Barcode,Product Name,Tax,Price\nFruits,,Papaya,10,1\n\nFruits,,Lime,10,abc", 2, 1, 1, 0, 0,
         {"Row 2: price \"abc\" is not a number"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each case keeps products, categories and taxes of earlier cases from
        // turning rows into duplicates or lowering the created counts.
        shop = backend.createStoreWithMember(c.name);
        http = backend.clientFor(shop);
        seedCategoryAndTax();
        // Taken after seeding, which itself adds "Old Apple", so the difference further down
        // counts imported products only.
        const long long productsBefore = count("products");
        const HttpResult result = import(c.csv);
        ASSERT_EQ(result.status, 200) << result.body.toStdString();
        const Json answer = result.json();
        EXPECT_EQ(answer["total_rows"], c.total);
        EXPECT_EQ(answer["inserted"], c.inserted);
        EXPECT_EQ(answer["skipped"], c.skipped);
        EXPECT_EQ(answer["new_categories_created"], c.newCategories);
        EXPECT_EQ(answer["new_taxes_created"], c.newTaxes);
        EXPECT_EQ(count("products") - productsBefore, c.inserted);
        // ASSERT rather than EXPECT: with fewer errors than expected the loop below would index
        // past the end of the array.
        ASSERT_EQ(answer["errors"].size(), c.errors.size()) << answer.dump();
        for (size_t i = 0; i < c.errors.size(); ++i) {
            EXPECT_EQ(answer["errors"][i]["message"], c.errors[i]);
            // The summary names the skipped rows too.
            EXPECT_NE(answer["message"].get<std::string>().find(c.errors[i]), std::string::npos);
        }
    }
}

TEST_F(BulkImport, StoresTheRowsValues)
{
    seedCategoryAndTax();
    // The first row leaves barcode and SKU empty and writes the category in lower case; the second
    // names a category and a tax rate that were not seeded.
    const HttpResult result = import("Category,Barcode,SKU,Product Name,Tax,Price\n"
                                     "fruits,,,\"Pear \"\"Bosc\"\"\",10%,2.345\n"
                                     "Bakery,B-1,SK-1,Bun,12.5%,1\n");
    ASSERT_EQ(result.status, 200) << result.body.toStdString();
    const auto pear = backend.sql("SELECT * FROM products WHERE store_id = ? AND name = ?", {shop.storeId, "Pear \"Bosc\""});
    ASSERT_EQ(pear.size(), 1u);
    // "fruits" and "10%" resolve to the seeded records, so the row carries their ids.
    EXPECT_EQ(pear[0]["category_id"], fruitId);
    EXPECT_EQ(pear[0]["tax_id"], taxId);
    // 2.345 is stored rounded to two decimals.
    EXPECT_DOUBLE_EQ(pear[0]["price"].get<double>(), 2.35);
    // An empty cell is stored as NULL, not as an empty string.
    EXPECT_TRUE(pear[0]["barcode"].is_null());
    EXPECT_TRUE(pear[0]["sku"].is_null());
    const auto bun = backend.sql("SELECT p.sku, p.barcode, t.name AS tax, t.rate, c.name AS category FROM products p "
                                 "JOIN tax_configurations t ON t.id = p.tax_id "
                                 "JOIN product_categories c ON c.id = p.category_id WHERE p.name = 'Bun'");
    ASSERT_EQ(bun.size(), 1u);
    EXPECT_EQ(bun[0]["sku"], "SK-1");
    EXPECT_EQ(bun[0]["barcode"], "B-1");
    // A tax made by the import takes its name from the rate, here "12.5%", and stores the number
    // 12.5 as the rate.
    EXPECT_EQ(bun[0]["tax"], "12.5%");
    EXPECT_DOUBLE_EQ(bun[0]["rate"].get<double>(), 12.5);
    EXPECT_EQ(bun[0]["category"], "Bakery");
}

TEST_F(BulkImport, TheSameFileTwiceAddsNothingTheSecondTime)
{
    ASSERT_EQ(import(kSample).json()["inserted"], 1);
    // The product from the first import now holds both the name and the barcode, so the row is
    // skipped; its category and tax are found again and not created twice.
    const Json second = import(kSample).json();
    EXPECT_EQ(second["inserted"], 0);
    EXPECT_EQ(second["skipped"], 1);
    EXPECT_EQ(second["new_categories_created"], 0);
    EXPECT_EQ(second["new_taxes_created"], 0);
}

TEST_F(BulkImport, FileProblemsImportNothing)
{
    struct Case
    {
        const char *name;
        std::string csv;
        int status;
        std::string message;
    };
    // Messages are matched as substrings, so a case may give only the telling part. Several
    // missing columns are named together in one message. The last file passes the limit by the
    // length of its header, since the padding alone is already 5 MiB.
    const std::vector<Case> cases = {
        {"a missing column", "Category,Barcode,Product Name,Price\nFruits,,Apple,1", 400, "The file has no column Tax"},
        {"two missing columns", "Category,Product Name,Tax\nFruits,Apple,10", 400, "no column Barcode, Price"},
        {"a quote never closed", "Category,Barcode,Product Name,Tax,Price\nFruits,,\"Apple,10,1", 400,
         "Row 1: a quoted field has no closing quote."},
        {"over 5 MiB", "Category,Barcode,Product Name,Tax,Price\n" + std::string(5 * 1024 * 1024, ' '), 413,
         "larger than 5 MiB"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResult result = import(c.csv);
        EXPECT_EQ(result.status, c.status);
        // value() with a default yields an empty string when the answer has no message, so the
        // check fails with the body printed instead of throwing.
        EXPECT_NE(result.json().value("message", std::string()).find(c.message), std::string::npos) << result.body.toStdString();
    }
    // All cases share one store, so a single count at the end covers every file.
    EXPECT_EQ(count("products"), 0);
}

TEST_F(BulkImport, AFailureHalfWayLeavesTheCatalogueAsItWas)
{
    seedCategoryAndTax();
    std::string csv = "Category,Barcode,Product Name,Tax,Price\n";
    // i % 100 spreads the rows over 100 categories, "Category 0" to "Category 99", and i % 5 over
    // the rates 0 to 4, while each product name stays unique.
    for (int i = 1; i <= 10000; ++i)
        csv += "Category " + std::to_string(i % 100) + ",," + "Product " + std::to_string(i) + ","
               + std::to_string(i % 5) + "%,1.50\n";
    const long long products = count("products"), categories = count("product_categories"),
                    taxes = count("tax_configurations");
    // The rows before 5000 already name all 100 categories and all five rates, so leftovers of any
    // kind would change one of the three counts below.
    orvek::backend::functions::failBulkImportAtRowForTests(5000);
    const HttpResult failed = import(csv);
    // Switched off right after the request; otherwise the second import of the same file would be
    // made to fail as well.
    orvek::backend::functions::failBulkImportAtRowForTests(0);
    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(count("products"), products);
    EXPECT_EQ(count("product_categories"), categories);
    EXPECT_EQ(count("tax_configurations"), taxes);

    // The same file now goes in whole. Had any product survived the failed run, its name would be
    // in use and inserted would fall short of 10000.
    const Json done = import(csv).json();
    EXPECT_EQ(done["inserted"], 10000);
    EXPECT_EQ(done["new_categories_created"], 100);
    EXPECT_EQ(done["new_taxes_created"], 5); // rates 0 to 4; the store has only 10%
}

TEST_F(BulkImport, OnlyAMemberWithTheRightIntoTheirOwnStore)
{
    Crew crew(backend);
    auto cashier = crew.client(crew.cashier);
    // The cashier is refused even in their own store, because membership alone does not give the
    // right to import.
    const HttpResult refused =
        cashier->post("/functions/v1/bulk-product-import", {{"store_id", crew.cashier.storeId}, {"csv", kSample}});
    EXPECT_EQ(refused.status, 403);

    auto owner = crew.client(crew.owner);
    // The reverse case: the owner asks for a store that is not theirs.
    const HttpResult otherStore =
        owner->post("/functions/v1/bulk-product-import", {{"store_id", shop.storeId}, {"csv", kSample}});
    EXPECT_EQ(otherStore.status, 403);
    // A request without a store id is answered 403 like a foreign store, not 400.
    const HttpResult noStore = owner->post("/functions/v1/bulk-product-import", {{"csv", kSample}});
    EXPECT_EQ(noStore.status, 403);
    EXPECT_EQ(count("products"), 0);

    // This one right is enough; the role is given no other.
    crew.giveRole(crew.exact, {"catalog.product.bulk_import"});
    auto allowed = crew.client(crew.exact);
    EXPECT_EQ(allowed->post("/functions/v1/bulk-product-import", {{"store_id", crew.exact.storeId}, {"csv", kSample}})
                  .status,
              200);
}

} // namespace
