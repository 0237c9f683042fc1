// A read of every row a caller may see takes its embedded children as the
// visible child rows, without first listing the parents' keys; a filtered or
// paged read still lists them. Both ways must give each parent exactly its own
// visible children: not those of another store, not those pointing at a row
// the caller cannot see, not orphans.
#include "support/test_backend.h"
#include "support/test_http.h"
#include "test_tables.h"

#include <gtest/gtest.h>

using namespace orvek::test;
using json = nlohmann::ordered_json;

namespace {

struct EmbedCase
{
    const char *query;
    json expected;
};

TEST(RestReadWholeLevelEmbeds, EachParentGetsItsOwnVisibleChildrenWhetherTheLevelIsWholeOrNarrowed)
{
    TestBackend backend;
    const auto shop = backend.createStoreWithMember("Whole level shop");
    const auto other = backend.createStoreWithMember("Other shop");
    const std::string apple = seedItem(backend, shop.storeId, {"Apple", "A1", 1, 1.0, true, nullptr, nullptr});
    const std::string pear = seedItem(backend, shop.storeId, {"Pear", "P1", 2, 2.0, true, nullptr, nullptr});
    seedItem(backend, shop.storeId, {"Quince", "Q1", 3, 3.0, true, nullptr, nullptr});
    const std::string plum = seedItem(backend, other.storeId, {"Plum", "X1", 4, 4.0, true, nullptr, nullptr});
    seedPart(backend, shop.storeId, apple, "stem", 1);
    seedPart(backend, shop.storeId, pear, "core", 2);
    seedPart(backend, shop.storeId, apple, "leaf", 3);
    // Rows that point across stores, and one that points nowhere.
    seedPart(backend, other.storeId, apple, "foreign", 4);
    seedPart(backend, shop.storeId, plum, "astray", 5);
    backend.sql("INSERT INTO test_parts (id, store_id, item_id, label) VALUES ('00000000-0000-4000-8000-0000000000f1', "
                "?, NULL, 'loose')",
                {shop.storeId});

    const std::vector<EmbedCase> cases = {
        {"test_items?select=name,test_parts(label)&order=name",
         json::parse(R"([{"name":"Apple","test_parts":[{"label":"stem"},{"label":"leaf"}]},
                         {"name":"Pear","test_parts":[{"label":"core"}]},{"name":"Quince","test_parts":[]}])")},
        {"test_items?select=name,test_parts(count)&order=name",
         json::parse(R"([{"name":"Apple","test_parts":[{"count":2}]},{"name":"Pear","test_parts":[{"count":1}]},
                         {"name":"Quince","test_parts":[{"count":0}]}])")},
        {"test_items?select=name,test_parts(label,test_items(name))&order=name&test_parts.order=label",
         json::parse(R"([{"name":"Apple","test_parts":[{"label":"leaf","test_items":{"name":"Apple"}},
                                                         {"label":"stem","test_items":{"name":"Apple"}}]},
                         {"name":"Pear","test_parts":[{"label":"core","test_items":{"name":"Pear"}}]},
                         {"name":"Quince","test_parts":[]}])")},
        {"test_parts?select=label,test_items(name)&order=label",
         json::parse(R"([{"label":"astray","test_items":null},{"label":"core","test_items":{"name":"Pear"}},
                         {"label":"leaf","test_items":{"name":"Apple"}},{"label":"loose","test_items":null},
                         {"label":"stem","test_items":{"name":"Apple"}}])")},
        // Narrowed by a filter or by paging: the parents' keys are listed.
        {"test_items?select=name,test_parts(label)&name=eq.Pear",
         json::parse(R"([{"name":"Pear","test_parts":[{"label":"core"}]}])")},
        {"test_items?select=name,test_parts(label)&order=name&limit=2",
         json::parse(R"([{"name":"Apple","test_parts":[{"label":"stem"},{"label":"leaf"}]},
                         {"name":"Pear","test_parts":[{"label":"core"}]}])")},
        {"test_items?select=name,test_parts(label)&order=name&test_parts.label=neq.stem",
         json::parse(R"([{"name":"Apple","test_parts":[{"label":"leaf"}]},{"name":"Pear","test_parts":[{"label":"core"}]},
                         {"name":"Quince","test_parts":[]}])")},
    };
    auto http = backend.clientFor(shop);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query);
        const HttpResult r = http->get("/rest/v1/" + QString::fromUtf8(c.query));
        ASSERT_EQ(r.status, 200) << r.body.toStdString();
        EXPECT_EQ(r.json(), c.expected);
    }
}

} // namespace
