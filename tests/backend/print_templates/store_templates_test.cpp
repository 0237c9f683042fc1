// Store print templates on the local backend: what the printer picks, merges that
// move the change time, refusals, and the catalogues the editor offers.
#include "backend/bills/bill_fixture.h"
#include "printing/layout/layout_preview.h"
#include "printing/layout/layout_sanitizer.h"
#include "support/signin_seed.h"

#include <set>

namespace orvek::test {
namespace {

// Writes store templates over REST and checks their effect on a freshly printed bill, on the
// refusals returned, and on the rows left behind. `upsert` sends a row as the fixture's member and
// `printedBill` rings up a new sale, so calling one after the other shows which template is in
// force at that moment. The catalogue test instead reads the seeded tables and passes their
// contents to the layout functions directly. The store, its client and the bill helpers come from
// `BillFixture`.
class StoreTemplates : public BillFixture
{
protected:
    // The bill text the store prints now.
    std::string printedBill()
    {
        const Json answer = createOk(saleBody(Json::array({item(kTea, "Tea", 2, 10.0)}), 20.0, 0.0));
        // Returns the whole answer as text, so a check that some words are absent covers each
        // field of it, not just the preview.
        return answer.dump();
    }

    // A layout with a single text block, whose words then identify the template that printed. The
    // texts used here fit well within the 32 characters.
    static Json layoutSaying(const std::string &text)
    {
        return {{"printer", {{"width_chars", 32}}}, {"blocks", Json::array({{{"type", "text"}, {"text", text}}})}};
    }

    HttpResult upsert(const Json &row)
    {
        // `merge-duplicates` makes the POST update a row whose key already exists;
        // `return=representation` sends the stored row back in an array, which is why callers read
        // element 0.
        return http->post("/rest/v1/store_printer_templates", row,
                          {{"Prefer", "resolution=merge-duplicates,return=representation"}});
    }
};

TEST_F(StoreTemplates, APublishedTemplateIsWhatTheBillPrints)
{
    EXPECT_NE(printedBill().find("TAX INVOICE"), std::string::npos) << "the global bill template";

    HttpResult draft = upsert({{"store_id", shop.storeId}, {"use_for", "bill"}, {"template_key", "bill_default"},
                               {"overrides", layoutSaying("OUR OWN BILL")}, {"is_active", false}});
    ASSERT_EQ(draft.status, 201) << draft.body.toStdString();
    EXPECT_NE(printedBill().find("TAX INVOICE"), std::string::npos) << "a draft prints nothing";

    const Json row = draft.json()[0];
    // Keeps the draft's id, so posting it again merges into that row instead of adding one. The
    // times are dropped so that the request does not carry the old ones back.
    Json published = row;
    published.erase("created_at");
    published.erase("updated_at");
    published["is_active"] = true;
    ASSERT_EQ(upsert(published).status, 201);
    const std::string printed = printedBill();
    EXPECT_NE(printed.find("OUR OWN BILL"), std::string::npos);
    EXPECT_EQ(printed.find("TAX INVOICE"), std::string::npos);

    // A second live template, newer; then a merge into the first makes it the newest.
    // (Earlier change times are set back, so the order never rests on the clock's resolution.)
    backend.sql("UPDATE store_printer_templates SET updated_at = '2026-01-01T00:00:00.000+00:00'");
    // Without an id this becomes a second live row. The first was just set back to January 1, so
    // the new one is the later.
    ASSERT_EQ(upsert({{"store_id", shop.storeId}, {"use_for", "bill"}, {"template_key", "bill_default"},
                      {"overrides", layoutSaying("SECOND BILL")}, {"is_active", true}})
                  .status,
              201);
    EXPECT_NE(printedBill().find("SECOND BILL"), std::string::npos);
    // Puts the second template at January 2 and the first at January 1, so the first can win again
    // only if the merge moves its change time forward.
    backend.sql("UPDATE store_printer_templates SET updated_at = '2026-01-02T00:00:00.000+00:00' WHERE id != ?",
                {row["id"]});
    backend.sql("UPDATE store_printer_templates SET updated_at = '2026-01-01T00:00:00.000+00:00' WHERE id = ?",
                {row["id"]});
    published["overrides"] = layoutSaying("FIRST AGAIN");
    const HttpResult merged = upsert(published);
    ASSERT_EQ(merged.status, 201);
    // Comparing as text works because the timestamps run from year down to smaller units. The row
    // stood at 2026-01-01 before the merge, so a greater value shows that it moved.
    EXPECT_GT(merged.json()[0]["updated_at"].get<std::string>(), std::string("2026-01-02"));
    EXPECT_NE(printedBill().find("FIRST AGAIN"), std::string::npos);
}

TEST_F(StoreTemplates, WritesAreConfinedAndNeedTheirRight)
{
    const auto other = backend.createStoreWithMember("Other Shop");
    TestHttp theirs(backend.url(), backend.anonKey());
    theirs.setToken(QString::fromStdString(other.accessToken));
    const HttpResult their = theirs.post("/rest/v1/store_printer_templates",
                                         {{"store_id", other.storeId}, {"use_for", "bill"}, {"overrides", Json::object()}},
                                         {{"Prefer", "return=representation"}});
    ASSERT_EQ(their.status, 201);
    const std::string theirId = their.json()[0]["id"];

    // The row names the caller's own store but carries the id of the other store's template, so
    // checking the posted `store_id` alone would let it through.
    const HttpResult merge = upsert({{"id", theirId}, {"store_id", shop.storeId}, {"use_for", "bill"},
                                     {"overrides", layoutSaying("MINE")}, {"is_active", true}});
    EXPECT_EQ(merge.status, 403) << merge.body.toStdString();
    EXPECT_EQ(merge.json()["code"], "42501");

    // A cashier reads the templates but writes none of them.
    const std::string role = makeRole(backend, shop.storeId, {"pos.sale"});
    const auto cashier = backend.addMember(shop, role);
    TestHttp asCashier(backend.url(), backend.anonKey());
    asCashier.setToken(QString::fromStdString(cashier.accessToken));
    EXPECT_EQ(asCashier.get("/rest/v1/printer_templates?select=key").status, 200);
    struct Case
    {
        const char *name;
        std::function<HttpResult()> call;
    };
    // Created by the fixture's member, so that the cashier's merge and delete aim at a row that
    // exists.
    const std::string ownId = upsert({{"store_id", shop.storeId}, {"use_for", "kot"}, {"overrides", Json::object()}})
                                  .json()[0]["id"];
    // The lambdas send nothing until the loop runs them, so each request is made under its own
    // trace name.
    const std::vector<Case> cases{
        {"insert", [&] { return asCashier.post("/rest/v1/store_printer_templates", {{"store_id", shop.storeId}}); }},
        {"merge", [&] { return asCashier.patch("/rest/v1/store_printer_templates?id=eq." + QString::fromStdString(ownId),
                                               {{"is_active", true}}); }},
        {"delete", [&] { return asCashier.del("/rest/v1/store_printer_templates?id=eq." + QString::fromStdString(ownId)); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResult refused = c.call();
        EXPECT_EQ(refused.status, 403) << refused.body.toStdString();
        EXPECT_EQ(refused.json()["code"], "42501");
    }
    // The one row is the kot template made above: the cashier's insert added nothing, the delete
    // removed nothing, and the refused merge did not bring the other store's row over.
    EXPECT_EQ(backend.sql("SELECT COUNT(*) AS n FROM store_printer_templates WHERE store_id = ?", {shop.storeId})
                  .front()["n"],
              1);
}

TEST_F(StoreTemplates, ALayoutNestedTooDeepIsRefused)
{
    // The brackets balance, so the JSON is well formed and its depth is the only thing to refuse:
    // 200 arrays inside two objects.
    std::string deep = "{\"blocks\": " + std::string(200, '[') + std::string(200, ']') + "}";
    const QByteArray body = QByteArray::fromStdString("{\"store_id\": \"" + shop.storeId
                                                      + "\", \"use_for\": \"bill\", \"overrides\": " + deep + "}");
    const HttpResult refused = http->request("POST", "/rest/v1/store_printer_templates", body,
                                             {{"Content-Type", "application/json"}});
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(http->get("/rest/v1/store_printer_templates").status, 200) << "the backend still answers";
}

TEST_F(StoreTemplates, CataloguesFitTheDocumentsAndTheirData)
{
    // Every block kind has an entry whose schema the editor turns into that kind.
    std::set<std::string> kinds;
    for (const auto &row : backend.sql("SELECT key, schema FROM printer_block_catalog")) {
        SCOPED_TRACE(row["key"].get<std::string>());
        // The result may be empty, so the ASSERT has to come before it is dereferenced.
        const auto block = printing::layout::sanitizeBlockSchema(Json::parse(row["schema"].get<std::string>()));
        ASSERT_TRUE(block);
        kinds.insert((*block)["type"].get<std::string>());
    }
    // Comparing whole sets fails on a missing kind and on an unexpected one, while several entries
    // of the same kind count once.
    EXPECT_EQ(kinds, (std::set<std::string>{"text", "hr", "spacer", "cut", "row", "table", "if", "qrcode", "barcode",
                                            "image", "raw", "beep", "cashdrawer", "repeat"}));

    // Every variable resolves in the sample data of the bill or ticket template, the
    // element keys inside an item or a payment.
    std::vector<Json> samples;
    for (const auto &row : backend.sql("SELECT default_layout FROM printer_templates ORDER BY key")) {
        const Json layout = Json::parse(row["default_layout"].get<std::string>());
        ASSERT_FALSE(layout["data"].empty());
        samples.push_back(layout["data"]);
    }
    for (const auto &field : backend.sql("SELECT scope, field, expr FROM printer_field_catalog")) {
        const std::string expr = field["expr"];
        SCOPED_TRACE(expr);
        bool resolved = false;
        for (const auto &data : samples) {
            // One sample that resolves the path is enough, since a variable may belong to just one
            // kind of document.
            resolved = resolved || printing::layout::lookupPath(data, QString::fromStdString(expr)).has_value();
            for (const char *list : {"items", "payments"})
                if (data.contains(list))
                    resolved = resolved
                               || printing::layout::lookupPath(data[list][0], QString::fromStdString(expr)).has_value();
        }
        EXPECT_TRUE(resolved);
    }

    // The seeded bill previews filled in: no placeholder left.
    const Json bill = Json::parse(
        backend.sql("SELECT default_layout FROM printer_templates WHERE key = 'bill_default'").front()["default_layout"]
            .get<std::string>());
    QString shown;
    for (const auto &line : printing::layout::renderPreviewStyled(bill, bill["data"], 48))
        shown += line.text + u'\n';
    EXPECT_FALSE(shown.contains("{{")) << shown.toStdString();
    // An empty preview would also contain no placeholder, so this checks that sample data was
    // really printed.
    EXPECT_TRUE(shown.contains("Masala Tea"));
}

} // namespace
} // namespace orvek::test
