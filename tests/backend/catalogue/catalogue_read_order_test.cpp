// The sales screen reads the whole catalogue by name. The order is the names'
// as written (upper case before lower, accented letters after plain ones),
// whether the backend takes it from an index or sorts, writes the rows on one
// connection or shares a large read out to several; and it comes from the
// index, not from sorting the catalogue on every read.
#include "../member_fixture.h"

#include "json/ordered_json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace orvek::test;
using Json = nlohmann::ordered_json;

namespace catalogue_read_order_test {

constexpr const char *kSalesScreenRead
    = "/rest/v1/products?select=*,product_prices(count),product_printer_numbers(printer_no)&order=name.asc.nullslast";

class CatalogueReadOrder : public MemberFixture
{
protected:
    // `count` products named out of their rows' order, in both cases and with
    // accents, each with one kitchen printer; and one product of another store.
    void seedProducts(int count)
    {
        backend.sql("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                    "INSERT INTO products (id, store_id, name, name_key, price) "
                    "SELECT printf('00000000-0000-4000-8000-%012d', i), ?, "
                    "CASE i % 4 WHEN 0 THEN 'apple ' WHEN 1 THEN 'Apple ' WHEN 2 THEN 'Éclair ' ELSE 'Zest ' END "
                    "|| ((i * 7919) % ?), 'k' || i, 1 FROM n",
                    {count - 1, shop.storeId, count});
        backend.sql("INSERT INTO product_printer_numbers (id, store_id, product_id, printer_no) "
                    "SELECT lower(hex(randomblob(16))), store_id, id, 2 FROM products WHERE store_id = ?",
                    {shop.storeId});
        const auto other = backend.createStoreWithMember("Shop B" + std::to_string(count));
        backend.sql("INSERT INTO products (id, store_id, name, name_key, price) VALUES (lower(hex(randomblob(16))), ?, "
                    "'AAA other store', 'aaa other store', 1)",
                    {other.storeId});
    }

    std::vector<std::string> expectedNames()
    {
        std::vector<std::string> names;
        for (const auto &row : backend.sql("SELECT name FROM products WHERE store_id = ?", {shop.storeId}))
            names.push_back(row["name"].get<std::string>());
        std::sort(names.begin(), names.end()); // byte order: what SQLite's BINARY collation gives
        return names;
    }
};

TEST_F(CatalogueReadOrder, TheSalesScreensReadComesInTheNamesOrderWithItsEmbedsWhateverItsSize)
{
    // A few rows go out on one connection; tens of thousands are shared out.
    for (const int count : {9, 30000}) {
        SCOPED_TRACE(count);
        backend.sql("DELETE FROM product_printer_numbers");
        backend.sql("DELETE FROM products");
        seedProducts(count);
        // As plain JSON: these names compress far more than Qt inflates unasked.
        const auto answer = http->get(kSalesScreenRead, {{"Accept-Encoding", "identity"}});
        ASSERT_EQ(answer.status, 200) << answer.body.left(300).toStdString();
        const Json rows = answer.json();
        std::vector<std::string> names;
        for (const Json &row : rows) {
            names.push_back(row["name"].get<std::string>());
            ASSERT_EQ(row["product_prices"], Json::parse(R"([{"count":0}])"));
            ASSERT_EQ(row["product_printer_numbers"], Json::parse(R"([{"printer_no":2}])"));
            ASSERT_FALSE(row.contains("name_key")) << "the comparison key is the backend's own";
        }
        EXPECT_EQ(names, expectedNames());
    }
}

TEST_F(CatalogueReadOrder, TheReadByNameIsTakenFromAnIndexNotSorted)
{
    seedProducts(50);
    // The statement the reader writes for the sales screen's read of a store's products.
    const std::string plan = [&] {
        std::string text;
        for (const auto &row : backend.sql("EXPLAIN QUERY PLAN SELECT \"products\".rowid, \"products\".\"name\" "
                                           "FROM \"products\" AS \"products\" WHERE \"products\".\"store_id\" = ? "
                                           "AND (1) AND (1) ORDER BY \"products\".\"name\" ASC NULLS LAST, "
                                           "\"products\".rowid ASC",
                                           {shop.storeId}))
            text += row["detail"].get<std::string>() + "\n";
        return text;
    }();
    EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
}

} // namespace catalogue_read_order_test
