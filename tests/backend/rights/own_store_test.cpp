// Every procedure and function takes the caller's store one way
// (CallContext::ownStore): a body naming another store, as "p_store_id" or as
// the field a function reads its store from, is refused before anything is
// read or written, and naming the caller's own store changes nothing.
#include "support/test_backend.h"
#include "support/test_http.h"

#include <gtest/gtest.h>

using namespace orvek::test;
using Json = nlohmann::ordered_json;

namespace {

struct StoreNamingCall
{
    const char *path;
    const char *field;   // where the body names its store
    Json rest;           // the rest of the body
    const char *refusal; // the message a body naming another store gets
};

class OwnStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shop = backend.createStoreWithMember("Corner Shop");
        other = backend.createStoreWithMember("Across The Road");
        backend.addStoreDefaults(shop.storeId);
        http = backend.clientFor(shop);
    }

    HttpResult call(const StoreNamingCall &named, const Json &store)
    {
        Json body = named.rest;
        body[named.field] = store;
        return http->post(named.path, body);
    }

    TestBackend backend;
    TestBackend::Member shop;
    TestBackend::Member other;
    std::unique_ptr<TestHttp> http;
};

TEST_F(OwnStore, ABodyNamingAnotherStoreIsRefusedWhereverItNamesIt)
{
    const StoreNamingCall calls[] = {
        {"/rest/v1/rpc/get_next_category_barcode", "p_store_id",
         {{"p_category_id", "00000000-0000-4000-8000-000000000003"}},
         "permission denied for function get_next_category_barcode"},
        {"/functions/v1/get_store", "p_store_id", Json::object(), "permission denied for function get_store"},
        {"/functions/v1/label_and_render", "p_store_id",
         {{"product_id", "00000000-0000-4000-8000-000000000001"}, {"copies", 1}},
         "permission denied for function label_and_render"},
        {"/functions/v1/render_bill_by_id", "p_store_id", {{"bill_id", "00000000-0000-4000-8000-000000000002"}},
         "permission denied for function render_bill_by_id"},
        {"/functions/v1/create_bill_and_render", "store_id", Json::object(), "permission denied for store"},
        {"/functions/v1/render_print_v2", "store_id", {{"kind", "bill"}, {"data", Json::object()}},
         "permission denied for store"},
        {"/functions/v1/bulk-product-import", "store_id", {{"csv", "name,price\n"}},
         "You can import products only into your own store."},
    };
    for (const auto &named : calls) {
        SCOPED_TRACE(std::string(named.path) + " " + named.field);
        const HttpResult refused = call(named, other.storeId);
        EXPECT_EQ(refused.status, 403) << refused.body.toStdString();
        EXPECT_EQ(refused.json().value("code", Json()), "42501") << refused.body.toStdString();
        EXPECT_EQ(refused.json().value("message", Json()), named.refusal) << refused.body.toStdString();
        const HttpResult own = call(named, shop.storeId);
        EXPECT_NE(own.status, 403) << own.body.toStdString();
    }
}

TEST_F(OwnStore, AnImportMustNameItsStore)
{
    const HttpResult unnamed = http->post("/functions/v1/bulk-product-import", Json{{"csv", "name,price\n"}});
    EXPECT_EQ(unnamed.status, 403) << unnamed.body.toStdString();
    EXPECT_EQ(unnamed.json().value("message", Json()), "You can import products only into your own store.");
}

} // namespace
