// Rights that depend on which columns a write changes and on whose row it
// is, and rights that follow the database rather than the token: a role
// changed, a member deactivated or removed, a role claim in a token, a role of
// another store.
#include "rights_crew.h"

#include "support/signin_seed.h"

#include "backend/schema/value_codec.h"

#include <gtest/gtest.h>

#include <functional>

using namespace orvek::test;
namespace schema = orvek::backend::schema;

namespace {

// GoogleTest constructs a new fixture for each test, and SetUp builds the crew on its backend.
// Crew keeps a reference to that backend, so backend is declared first and outlives it.
class RightsScenarios : public ::testing::Test
{
protected:
    void SetUp() override { crew = std::make_unique<Crew>(backend); }

    // Hands back the first matching row as the database stores it, so flags compare with 0 and 1,
    // or a null Json when nothing matches, which the deletion cases test with is_null(). The table
    // and the condition are pasted into the SQL text, so they must be literals from the test;
    // values belong in params.
    Json row(const std::string &table, const std::string &where, const std::vector<Json> &params)
    {
        const auto rows = backend.sql("SELECT * FROM \"" + table + "\" WHERE " + where, params);
        return rows.empty() ? Json() : rows.front();
    }

    // Inserts the held bill straight into the table, so no right is needed and the bill belongs to
    // the member passed in. Its data starts as an empty object, which lets a later write to data
    // show.
    std::string heldBillOf(const TestBackend::Member &member)
    {
        const std::string id = schema::newUuid();
        backend.sql("INSERT INTO held_bills (id, store_id, user_id, data, status, created_at) VALUES (?, ?, ?, '{}', "
                    "'active', ?)",
                    {id, member.storeId, member.userId, schema::nowTimestamp()});
        return id;
    }

    TestBackend backend;
    std::unique_ptr<Crew> crew;
};

// A write whose columns decide what it needs, or whose row does.
TEST_F(RightsScenarios, WhatAWriteChangesAndWhoseRowItIsDecide)
{
    const std::string storeId = crew->owner.storeId;
    backend.sql("INSERT INTO store_settings (id, store_id, metadata, created_at, updated_at) VALUES (?, ?, '{}', ?, ?)",
                {schema::newUuid(), storeId, schema::nowTimestamp(), schema::nowTimestamp()});
    const std::string cash = "7d1c0a5e-0001-4c1a-9b1e-00000000c001";
    backend.sql("INSERT INTO store_payment_methods (id, store_id, method_id, display_order, created_at, updated_at) "
                "VALUES (?, ?, ?, 0, ?, ?)",
                {schema::newUuid(), storeId, cash, schema::nowTimestamp(), schema::nowTimestamp()});
    // Rebuilds the request body from the stored row, turning each column from its stored form into
    // the form a request carries. A case then overwrites the columns it is about, and the others
    // equal what is stored. The row is read anew on each call, so the second case starts from
    // display_order 3, not 0.
    const auto methodRow = [&] {
        Json method = row("store_payment_methods", "store_id = ?", {storeId});
        Json body = Json::object();
        for (const auto &column : schema::findTable("store_payment_methods")->columns)
            body[column.name] = schema::fromStorage(column, method[column.name]);
        return body;
    };
    const std::string other = crew->backend.addMember(crew->owner).memberId;
    const std::string othersHeldBill = heldBillOf(crew->owner);
    const auto memberPath = [](const std::string &id) { return QString::fromStdString("/rest/v1/store_members?id=eq." + id); };

    struct Case
    {
        const char *name;
        std::vector<std::string> role; // the staff member's role; empty: the owner acts
        std::function<HttpResult(TestHttp &)> write;
        int status;
        std::function<bool()> stored; // true when the database shows the expected outcome
    };
    // The order matters, because the cases share one database. The refused flag write expects the
    // display_order 3 stored by the case before it, the refused footer write expects the locale
    // en_IN, and the held order stays the owner's until the last case hands it to exact.
    const std::vector<Case> cases = {
        {"reordering payment methods needs only the screen", {"store.payment_method.view"},
         [&](TestHttp &http) {
             Json method = methodRow();
             // The whole row is posted, but display_order is the one value that differs from the
             // stored row, so the view right is enough: what counts is the change, not which
             // columns the body holds.
             method["display_order"] = 3;
             return http.post("/rest/v1/store_payment_methods", method, {{"Prefer", "resolution=merge-duplicates"}});
         },
         201, [&] { return row("store_payment_methods", "store_id = ?", {storeId})["display_order"] == 3; }},
        {"a flag of a payment method needs the edit right", {"store.payment_method.view"},
         [&](TestHttp &http) {
             Json method = methodRow();
             method["display_order"] = 4;
             // The view right does not cover this column. The write is refused as a whole,
             // together with the reorder it travels with, so display_order stays 3 and does not
             // become 4.
             method["allow_split"] = false;
             return http.post("/rest/v1/store_payment_methods", method, {{"Prefer", "resolution=merge-duplicates"}});
         },
         403, [&] { return row("store_payment_methods", "store_id = ?", {storeId})["display_order"] == 3; }},
        {"regional settings need the localisation right", {"localisation.edit"},
         [&](TestHttp &http) {
             return http.patch("/rest/v1/store_settings?store_id=eq." + QString::fromStdString(storeId),
                               {{"locale", "en_IN"}, {"date_format", "dd/MM/yyyy"}, {"store_id", storeId}});
         },
         204, [&] { return row("store_settings", "store_id = ?", {storeId})["locale"] == "en_IN"; }},
        {"the receipt footer is not a regional setting", {"localisation.edit"},
         [&](TestHttp &http) {
             // The caller may change locale but not receipt_footer. The two are refused together,
             // so locale is still en_IN afterwards rather than ar_SA.
             return http.patch("/rest/v1/store_settings?store_id=eq." + QString::fromStdString(storeId),
                               {{"locale", "ar_SA"}, {"receipt_footer", "Thanks"}});
         },
         403, [&] { return row("store_settings", "store_id = ?", {storeId})["locale"] == "en_IN"; }},
        {"nobody changes a role over REST, not even the owner", {},
         [&](TestHttp &http) { return http.patch(memberPath(crew->owner.memberId), {{"role_id", schema::newUuid()}}); },
         403, [&] { return row("store_members", "id = ?", {crew->owner.memberId})["role_id"].is_null(); }},
        {"nor makes a member the owner", {"users.edit"},
         [&](TestHttp &http) { return http.patch(memberPath(other), {{"is_owner", true}}); }, 403,
         [&] { return row("store_members", "id = ?", {other})["is_owner"] == 0; }},
        {"nor changes a member's phone", {"users.edit"},
         [&](TestHttp &http) { return http.patch(memberPath(other), {{"phone", "+919999999999"}}); }, 403,
         [&] { return row("store_members", "id = ?", {other})["phone"] != "+919999999999"; }},
        {"a member's name changes only through the member call", {"users.edit"},
         [&](TestHttp &http) { return http.patch(memberPath(other), {{"display_name", "Asha"}}); }, 403,
         [&] { return row("store_members", "id = ?", {other})["display_name"] != "Asha"; }},
        {"the owner is never deactivated", {"users.edit"},
         [&](TestHttp &http) { return http.patch(memberPath(crew->owner.memberId), {{"is_active", false}}); }, 403,
         [&] { return row("store_members", "id = ?", {crew->owner.memberId})["is_active"] == 1; }},
        {"nobody deactivates themself", {"users.edit"},
         [&](TestHttp &http) { return http.patch(memberPath(crew->exact.memberId), {{"is_active", false}}); }, 403,
         [&] { return row("store_members", "id = ?", {crew->exact.memberId})["is_active"] == 1; }},
        {"nor is another member deactivated over REST", {"users.edit"},
         [&](TestHttp &http) { return http.patch(memberPath(other), {{"is_active", false}}); }, 403,
         [&] { return row("store_members", "id = ?", {other})["is_active"] == 1; }},
        {"the owner is never deleted", {"users.delete"},
         [&](TestHttp &http) { return http.del(memberPath(crew->owner.memberId)); }, 403,
         [&] { return !row("store_members", "id = ?", {crew->owner.memberId}).is_null(); }},
        {"nobody deletes themself", {"users.delete"},
         [&](TestHttp &http) { return http.del(memberPath(crew->exact.memberId)); }, 403,
         [&] { return !row("store_members", "id = ?", {crew->exact.memberId}).is_null(); }},
        {"a held order's contents are every member's", {"pos.sale"},
         [&](TestHttp &http) {
             // The bill is the owner's, yet pos.sale is enough as long as user_id is left alone.
             // The object sent is stored as compact JSON text, which is why the check compares
             // with a string.
             return http.patch("/rest/v1/held_bills?id=eq." + QString::fromStdString(othersHeldBill),
                               {{"data", {{"order_number", "7"}}}});
         },
         204, [&] { return row("held_bills", "id = ?", {othersHeldBill})["data"] == R"({"order_number":"7"})"; }},
        {"taking over another member's table needs the unlock right", {"pos.sale"},
         [&](TestHttp &http) {
             return http.patch("/rest/v1/held_bills?id=eq." + QString::fromStdString(othersHeldBill),
                               {{"user_id", crew->exact.userId}});
         },
         403, [&] { return row("held_bills", "id = ?", {othersHeldBill})["user_id"] == crew->owner.userId; }},
        {"which the unlock right allows", {"pos.unlock_table"},
         [&](TestHttp &http) {
             // The request is the same as in the refused case; the role is what differs. It grants
             // pos.unlock_table without pos.sale, so the unlock right is enough by itself for this
             // write.
             return http.patch("/rest/v1/held_bills?id=eq." + QString::fromStdString(othersHeldBill),
                               {{"user_id", crew->exact.userId}});
         },
         204, [&] { return row("held_bills", "id = ?", {othersHeldBill})["user_id"] == crew->exact.userId; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TestBackend::Member &who = c.role.empty() ? crew->owner : crew->exact;
        // The role must be in place before the write runs. It replaces the one from the previous
        // case, so rights do not add up from case to case.
        if (!c.role.empty())
            crew->giveRole(crew->exact, c.role);
        auto http = crew->client(who);
        const HttpResult result = c.write(*http);
        EXPECT_EQ(result.status, c.status) << result.body.toStdString();
        // 42501 is the SQLSTATE for insufficient privilege, so this tells a refusal for lack of
        // rights from a 403 with another cause.
        if (c.status == 403) {
            EXPECT_EQ(result.json().value("code", Json()), "42501");
        }
        EXPECT_TRUE(c.stored());
    }
}

TEST_F(RightsScenarios, ARoleChangeOrADeactivationCountsFromTheNextRequest)
{
    // One client, and so one access token, serves the requests before and just after the
    // deactivation. A change in the answers therefore comes from the database.
    auto http = crew->client(crew->exact);
    const auto addTax = [&](const char *name) {
        return http->post("/rest/v1/tax_configurations", {{"name", name}, {"rate", 5}}).status;
    };
    EXPECT_EQ(addTax("VAT 5"), 403);
    crew->giveRole(crew->exact, {"tax.settings.create"});
    EXPECT_EQ(addTax("VAT 5"), 201);
    // The new role takes the place of the one with tax.settings.create, so that right is gone. VAT
    // 7 cannot clash with the VAT 5 stored a moment ago.
    crew->giveRole(crew->exact, {"pos.sale"});
    EXPECT_EQ(addTax("VAT 7"), 403);

    backend.sql("UPDATE store_members SET is_active = 0 WHERE id = ?", {crew->exact.memberId});
    // The list sends all three requests before the first check: a table read, an RPC call and a
    // function call. Each answers 401, not 403, because the caller no longer counts as signed in.
    for (const HttpResult &refused :
         {http->get("/rest/v1/products?select=id"), http->post("/rest/v1/rpc/rpc_next_doc_number", Json::object()),
          http->post("/functions/v1/get_store", Json::object())}) {
        EXPECT_EQ(refused.status, 401) << refused.body.toStdString();
        EXPECT_EQ(refused.json().value("code", Json()), "PGRST301");
    }
    // Nor does the session come back through its refresh token.
    auto anonymous = backend.anonymousClient();
    EXPECT_EQ(anonymous->post("/auth/v1/token?grant_type=refresh_token", {{"refresh_token", crew->exact.refreshToken}})
                  .status,
              400);

    auto removed = crew->client(crew->neighbour);
    EXPECT_EQ(removed->get("/rest/v1/products?select=id").status, 200);
    backend.sql("DELETE FROM store_members WHERE id = ?", {crew->neighbour.memberId});
    EXPECT_EQ(removed->get("/rest/v1/products?select=id").status, 401);
}

TEST_F(RightsScenarios, ACashierCannotRaiseTheirOwnRole)
{
    const std::string managerRole = makeRole(backend, crew->owner.storeId, {"users.edit", "roles.edit"});
    // The whole row is kept, so the comparison at the end catches a change to any column, not just
    // to role_id.
    const Json before = row("store_members", "id = ?", {crew->cashier.memberId});
    const Json cashierRole = before["role_id"];
    auto http = crew->client(crew->cashier);
    const QString self = QString::fromStdString("/rest/v1/store_members?id=eq." + crew->cashier.memberId);

    EXPECT_EQ(http->patch(self, {{"role_id", managerRole}}).status, 403);
    // The id is that of the cashier's own row, so with merge-duplicates this insert would become
    // an update of it: the PATCH above by another route.
    EXPECT_EQ(http->post("/rest/v1/store_members", {{"id", crew->cashier.memberId}, {"store_id", crew->owner.storeId},
                                                    {"role_id", managerRole}},
                         {{"Prefer", "resolution=merge-duplicates"}})
                  .status,
              403);
    // Nor by granting their own role more.
    const Json permission = backend.sql("SELECT id FROM auth_permissions WHERE code = 'store.account.delete'").front();
    EXPECT_EQ(http->post("/rest/v1/store_role_permissions",
                         {{"store_role_id", cashierRole}, {"permission_id", permission["id"]}, {"allowed", true}})
                  .status,
              403);
    EXPECT_EQ(row("store_members", "id = ?", {crew->cashier.memberId}).dump(), before.dump());
    EXPECT_TRUE(backend.sql("SELECT 1 FROM store_role_permissions WHERE store_role_id = ? AND permission_id = ?",
                            {cashierRole, permission["id"]})
                    .empty());
}

TEST_F(RightsScenarios, TheTokensRoleClaimChangesNothing)
{
    const std::string taxRole = makeRole(backend, crew->owner.storeId, {"tax.settings.create"});
    // The session names taxRole, while the cashier's row in store_members still points at the
    // pos.sale role. If the claim counted, the request below would answer 201, as it does for a
    // member whose stored role grants tax.settings.create.
    const auto session = backend.issueSession({crew->cashier.userId, crew->cashier.phone, crew->cashier.memberId,
                                               crew->cashier.storeId, taxRole});
    auto http = backend.anonymousClient();
    http->setToken(QString::fromStdString(session.accessToken));
    EXPECT_EQ(http->post("/rest/v1/tax_configurations", {{"name", "VAT 5"}, {"rate", 5}}).status, 403);
}

TEST_F(RightsScenarios, ARoleOfAnotherStoreIsRefused)
{
    const auto elsewhere = backend.createStoreWithMember("Other Shop");
    const std::string theirRole = makeRole(backend, elsewhere.storeId, {"pos.sale"});
    crew->giveRole(crew->exact, {"roles.create", "roles.edit"});
    auto http = crew->client(crew->exact);
    const Json permission = backend.sql("SELECT id FROM auth_permissions WHERE code = 'pos.refund_invoice'").front();

    EXPECT_EQ(http->post("/rest/v1/store_role_permissions",
                         {{"store_role_id", theirRole}, {"permission_id", permission["id"]}, {"allowed", true}})
                  .status,
              400);
    // The id already belongs to the other store's role, so merging would rename that role. Here
    // the answer is 403, while the grant above gets 400.
    EXPECT_EQ(http->post("/rest/v1/store_roles", {{"id", theirRole}, {"name", "Taken"}, {"code", "taken"}},
                         {{"Prefer", "resolution=merge-duplicates"}})
                  .status,
              403);
    EXPECT_EQ(row("store_roles", "id = ?", {theirRole})["name"], "Cashier");
    // makeRole was given the single code pos.sale, so a count of 1 means the refused grant left no
    // second row.
    EXPECT_EQ(backend.sql("SELECT count(*) AS n FROM store_role_permissions WHERE store_role_id = ?", {theirRole})
                  .front()["n"],
              1);
}

TEST_F(RightsScenarios, TheOwnersRoleHoldsEveryCode)
{
    // The owner's role was given nothing; whoever holds it may still do everything.
    const std::string ownersRole = makeRole(backend, crew->owner.storeId, {});
    // Both rows are needed: the owner's makes this the owner's role, and exact's lets another
    // member act through it.
    backend.sql("UPDATE store_members SET role_id = ? WHERE id IN (?, ?)",
                {ownersRole, crew->owner.memberId, crew->exact.memberId});
    auto http = crew->client(crew->exact);
    EXPECT_EQ(http->post("/rest/v1/tax_configurations", {{"name", "VAT 5"}, {"rate", 5}}).status, 201);
    EXPECT_EQ(http->post("/rest/v1/rpc/rpc_cash_sequence_summary", {{"p_sequence_id", nullptr}}).status, 200);
}

} // namespace
