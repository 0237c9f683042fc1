// Names longer than a store or a category takes are refused whoever writes them,
// with a message that says the figure; the screens hold names to the same figures.
#include "../member_fixture.h"
#include "names/name_kinds.h"

#include <gtest/gtest.h>

using namespace orvek::test;

namespace {

std::string repeated(const std::string &piece, std::size_t times)
{
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

TEST_F(MemberFixture, NamesLongerThanTheirBoundAreRefusedAndNothingIsStored)
{
    const std::size_t kLongestCategoryName = orvek::names::longestName(orvek::names::NameKind::Category);
    const std::size_t kLongestStoreName = orvek::names::longestName(orvek::names::NameKind::Store);
    const QString storeRow = QString::fromStdString("/rest/v1/stores?id=eq." + shop.storeId);
    struct Case
    {
        const char *what;
        const char *method;
        QString path;
        std::string name;
        int status;
        const char *message; // part of the refusal's message; "" when it is stored
    };
    const std::vector<Case> cases = {
        {"store name at its bound", "PATCH", storeRow, repeated("S", kLongestStoreName), 204, ""},
        {"store name one over", "PATCH", storeRow, repeated("S", kLongestStoreName + 1), 400, "at most 100 characters"},
        {"store name of 222", "PATCH", storeRow, repeated("S", 222), 400, "value too long for column \"name\""},
        // Characters, not bytes: a Malayalam name of the bound's letters is taken.
        {"store name of wide letters", "PATCH", storeRow, repeated("\u0D15", kLongestStoreName), 204, ""},
        {"category name at its bound", "POST", "/rest/v1/product_categories", repeated("C", kLongestCategoryName), 201, ""},
        {"category name one over", "POST", "/rest/v1/product_categories", repeated("D", kLongestCategoryName + 1), 400,
         "at most 50 characters"},
        {"category name of 108", "POST", "/rest/v1/product_categories", repeated("E", 108), 400,
         "value too long for column \"name\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        orvek::Json body = {{"name", c.name}};
        if (QString::fromLatin1(c.method) == "POST")
            body["store_id"] = shop.storeId;
        const HttpResult result = http->request(c.method, c.path, QByteArray::fromStdString(body.dump()),
                                                {{"Content-Type", "application/json"}});
        EXPECT_EQ(result.status, c.status) << result.body.toStdString();
        if (c.status == 400) {
            EXPECT_EQ(result.json()["code"], "22001");
            EXPECT_NE(result.json()["message"].get<std::string>().find(c.message), std::string::npos)
                << result.body.toStdString();
        }
    }
    // Nothing over a bound reached a row; the last name that fitted stands.
    EXPECT_EQ(backend.sql("SELECT name FROM stores WHERE id = ?", {shop.storeId})[0]["name"],
              repeated("\u0D15", kLongestStoreName));
    EXPECT_EQ(backend.sql("SELECT COUNT(*) AS n FROM product_categories WHERE length(name) > ?",
                          {static_cast<std::int64_t>(kLongestCategoryName)})[0]["n"],
              0);
    // A search for a longer name finds nothing rather than being refused.
    const HttpResult search = http->request(
        "GET", QString::fromStdString("/rest/v1/product_categories?name=eq." + repeated("E", 108)));
    EXPECT_EQ(search.status, 200) << search.body.toStdString();
}

} // namespace
