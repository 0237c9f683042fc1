// Staff administration tried as a hostile member of the same store: rights to
// create, edit and grant must never reach past what the caller holds itself,
// nor touch the owner. Every refusal leaves the store's members, roles, grants,
// categories and taxes exactly as they were.
#include "support/signin_seed.h"
#include "support/test_backend.h"
#include "support/test_http.h"

#include <gtest/gtest.h>

#include <functional>

namespace orvek::test {
namespace {

using Json = nlohmann::ordered_json;

// The store has its default roles, and the owner holds the one coded owner. Junior's role grants
// pos.sale, senior's adds store.transactions.delete, and the tests give actor its role as they go.
// So an actor with users.edit and pos.sale covers what junior holds but not what senior holds.
class StaffRankTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        owner = backend.createStoreWithMember("Rank Shop");
        // Must come before the roleCoded calls, which take the first row without checking that
        // there is one.
        backend.addStoreDefaults(owner.storeId);
        ownerRole = roleCoded("owner");
        cashierRole = roleCoded("cashier");
        // Points the owner's row at the owner role, so that sending ownerRole in memberInfo keeps
        // the owner's role as it is, while sending cashierRole asks to move it.
        backend.sql("UPDATE store_members SET role_id = ? WHERE id = ?", {ownerRole, owner.memberId});
        actor = backend.addMember(owner);
        junior = backend.addMember(owner, makeRole(backend, owner.storeId, {"pos.sale"}));
        senior = backend.addMember(owner, makeRole(backend, owner.storeId, {"pos.sale", "store.transactions.delete"}));
    }

    std::string roleCoded(const std::string &code)
    {
        return backend.sql("SELECT id FROM store_roles WHERE store_id = ? AND code = ?", {owner.storeId, code})
            .front()["id"]
            .get<std::string>();
    }

    std::string permissionId(const std::string &code)
    {
        return backend.sql("SELECT id FROM auth_permissions WHERE code = ?", {code}).front()["id"].get<std::string>();
    }

    Json memberRow(const TestBackend::Member &member)
    {
        return backend.sql("SELECT role_id, display_name, pin_hash, is_active FROM store_members WHERE id = ?",
                           {member.memberId})
            .front();
    }

    // Everything staff administration could change, as text.
    std::string snapshot()
    {
        // Each query takes the store id as its one parameter and has a fixed order, so two
        // snapshots of the same data give the same text. Products are not included, so the import
        // cases look for those themselves.
        std::string text;
        for (const char *query :
             {"SELECT id, role_id, display_name, pin_hash, is_active FROM store_members WHERE store_id = ? ORDER BY id",
              "SELECT id, name, code FROM store_roles WHERE store_id = ? ORDER BY id",
              "SELECT store_role_id, permission_id, allowed FROM store_role_permissions WHERE store_id = ? "
              "ORDER BY store_role_id, permission_id",
              "SELECT name FROM product_categories WHERE store_id = ? ORDER BY name",
              "SELECT name, rate FROM tax_configurations WHERE store_id = ? ORDER BY name"})
            for (const auto &row : backend.sql(query, {owner.storeId}))
                text += row.dump() + "\n";
        return text;
    }

    // The call is sent the role along with the name. A plain rename must therefore pass the role
    // the member already has: memberInfo(owner, "Meera", ownerRole) changes the name, while
    // cashierRole in its place would also ask for a role move.
    static Json memberInfo(const TestBackend::Member &member, const std::string &name, const std::string &roleId)
    {
        return {{"member_id", member.memberId}, {"display_name", name}, {"store_role_id", roleId}, {"code", ""},
                {"is_active", true}};
    }

    TestBackend backend;
    TestBackend::Member owner, actor, junior, senior;
    std::string ownerRole, cashierRole;
};

TEST_F(StaffRankTest, NoOneReachesPastTheirOwnRightsOrTouchesTheOwner)
{
    // One product line: category Snacks, empty barcode and SKU, name Samosa, tax 17 and price 12.
    // The import cases look for the name Samosa and the rate 17.
    const std::string importCsv = "Category,Barcode,SKU,Product Name,Tax,Price\n"
                                  "Snacks,,,Samosa,17,12\n";
    const QString memberInfoCall = "/functions/v1/update_member_info";
    const QString memberPinCall = "/functions/v1/update_member_pin";
    const QString createCall = "/rest/v1/rpc/create_store_member";
    // A grant is picked out by the pair of role and permission, so both filters are needed; with
    // the role alone the DELETE would match each grant of that role.
    const auto grantPath = [](const std::string &role, const std::string &permission) {
        return QString::fromStdString("/rest/v1/store_role_permissions?store_role_id=eq." + role
                                      + "&permission_id=eq." + permission);
    };
    const auto newMember = [](const std::string &role, const char *pin) {
        return Json{{"p_display_name", "Ravi"}, {"p_store_role_id", role}, {"p_pin", pin}};
    };

    struct Case
    {
        const char *name;
        std::vector<std::string> rights; // the actor's role; {"owner"}: the owner acts
        std::function<HttpResult(TestHttp &)> request;
        int status;
        std::function<bool()> done = {}; // for allowed requests: what they changed
    };
    // The cases share one database and their successes last, so the order matters. The owner is
    // called Meera from the third case on, and junior's member row is deleted partway through, so
    // cases that need that member must come before its removal. The role junior held is still
    // there and serves the later grant case.
    const std::vector<Case> cases = {
        // The owner's role, details and PIN.
        {"the owner's role is not moved by whoever edits users", {"users.edit"},
         [&](TestHttp &http) { return http.post(memberInfoCall, memberInfo(owner, "Owner", cashierRole)); }, 403},
        {"nor by the owner", {"owner"},
         [&](TestHttp &http) { return http.post(memberInfoCall, memberInfo(owner, "Owner", cashierRole)); }, 403},
        {"the owner renames themself", {"owner"},
         [&](TestHttp &http) { return http.post(memberInfoCall, memberInfo(owner, "Meera", ownerRole)); }, 200,
         [&] { return memberRow(owner)["display_name"] == "Meera"; }},
        {"nobody else renames the owner", {"users.edit"},
         [&](TestHttp &http) { return http.post(memberInfoCall, memberInfo(owner, "Someone", ownerRole)); }, 403},
        {"nobody else changes the owner's PIN", {"users.edit"},
         [&](TestHttp &http) { return http.post(memberPinCall, {{"member_id", owner.memberId}, {"pin", "909090"}}); },
         403},
        {"nor the PIN of a member holding more rights", {"users.edit", "pos.sale"},
         [&](TestHttp &http) { return http.post(memberPinCall, {{"member_id", senior.memberId}, {"pin", "909090"}}); },
         403},
        {"a PIN of a member holding no more is changed", {"users.edit", "pos.sale"},
         [&](TestHttp &http) { return http.post(memberPinCall, {{"member_id", junior.memberId}, {"pin", "909091"}}); },
         200, [&] { return memberRow(junior)["pin_hash"].is_string(); }},
        // Handing out roles.
        {"creating a member with the owner's role", {"users.create"},
         [&](TestHttp &http) { return http.post(createCall, newMember(ownerRole, "505050")); }, 403},
        {"creating a member whose role grants more", {"users.create", "pos.sale"},
         [&](TestHttp &http) { return http.post(createCall, newMember(senior.roleId, "505051")); }, 403},
        {"creating a member whose role grants no more", {"users.create", "pos.sale"},
         [&](TestHttp &http) { return http.post(createCall, newMember(junior.roleId, "505052")); }, 200,
         [&] { return !backend.sql("SELECT 1 FROM store_members WHERE display_name = 'Ravi'").empty(); }},
        {"the owner creates a member with the owner's role", {"owner"},
         [&](TestHttp &http) { return http.post(createCall, newMember(ownerRole, "505053")); }, 200},
        {"giving oneself the owner's role", {"users.edit"},
         [&](TestHttp &http) { return http.post(memberInfoCall, memberInfo(actor, "Staff", ownerRole)); }, 403},
        {"giving another member a role that grants more", {"users.edit", "pos.sale"},
         [&](TestHttp &http) { return http.post(memberInfoCall, memberInfo(junior, "Staff", senior.roleId)); }, 403},
        {"renaming a member who holds more", {"users.edit"},
         [&](TestHttp &http) { return http.post(memberInfoCall, memberInfo(senior, "Demoted", senior.roleId)); }, 403},
        {"removing a member who holds more", {"users.delete", "pos.sale"},
         [&](TestHttp &http) { return http.del(QString::fromStdString("/rest/v1/store_members?id=eq." + senior.memberId)); },
         403},
        {"removing a member who holds no more", {"users.delete", "pos.sale"},
         [&](TestHttp &http) { return http.del(QString::fromStdString("/rest/v1/store_members?id=eq." + junior.memberId)); },
         204, [&] { return backend.sql("SELECT 1 FROM store_members WHERE id = ?", {junior.memberId}).empty(); }},
        // Grants.
        {"granting one's own role a right one lacks", {"roles.permissions.manage"},
         [&](TestHttp &http) {
             // The lambda captures by reference and runs in the loop, after the actor has been
             // given its role, so actor.roleId is the role made for this case and not the one from
             // SetUp.
             return http.post("/rest/v1/store_role_permissions", {{"store_role_id", actor.roleId},
                                                                  {"permission_id", permissionId("store.transactions.delete")},
                                                                  {"allowed", true}});
         },
         403},
        {"granting a right one holds", {"roles.permissions.manage", "pos.kot"},
         [&](TestHttp &http) {
             // pos.kot is in the actor's role, so the actor may pass it on, here to a role it does
             // not hold itself.
             return http.post("/rest/v1/store_role_permissions", {{"store_role_id", junior.roleId},
                                                                  {"permission_id", permissionId("pos.kot")},
                                                                  {"allowed", true}});
         },
         201},
        {"withdrawing a right one lacks", {"roles.edit"},
         [&](TestHttp &http) { return http.del(grantPath(senior.roleId, permissionId("store.transactions.delete"))); },
         403},
        {"changing the grants of the owner's role", {"roles.edit", "pos.sale"},
         [&](TestHttp &http) { return http.del(grantPath(ownerRole, permissionId("pos.sale"))); }, 403},
        {"renaming a role that grants more", {"roles.edit"},
         [&](TestHttp &http) {
             // Renaming changes no grant, yet it is refused: this actor holds neither pos.sale nor
             // store.transactions.delete, which senior's role grants.
             return http.patch(QString::fromStdString("/rest/v1/store_roles?id=eq." + senior.roleId), {{"name", "Boss"}});
         },
         403},
        {"deleting the owner's role", {"roles.delete"},
         [&](TestHttp &http) { return http.del(QString::fromStdString("/rest/v1/store_roles?id=eq." + ownerRole)); },
         403},
        // Imports create only what the caller may create.
        {"an import naming a new category and tax without the rights to create them", {"catalog.product.bulk_import"},
         [&](TestHttp &http) {
             // Missing create rights do not fail the request: it answers 200 and the line is left
             // out. The status alone says nothing here, so the check below looks for the product
             // and the tax.
             return http.post("/functions/v1/bulk-product-import", {{"store_id", owner.storeId}, {"csv", importCsv}});
         },
         200, [&] {
             return backend.sql("SELECT 1 FROM products WHERE name = 'Samosa'").empty()
                    && backend.sql("SELECT 1 FROM tax_configurations WHERE rate = 17").empty();
         }},
        {"an import with those rights creates them", {"catalog.product.bulk_import", "catalog.category.create",
                                                     "tax.settings.create"},
         [&](TestHttp &http) {
             // The same CSV goes in once the actor holds both create rights, which shows that the
             // rights, not the line itself, held it back before.
             return http.post("/functions/v1/bulk-product-import", {{"store_id", owner.storeId}, {"csv", importCsv}});
         },
         200, [&] { return !backend.sql("SELECT 1 FROM products WHERE name = 'Samosa'").empty(); }},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const bool byOwner = c.rights == std::vector<std::string>{"owner"};
        // Owner cases leave the actor's role untouched. The id grantRole returns is kept because
        // requests name the actor's current role through actor.roleId.
        if (!byOwner)
            actor.roleId = grantRole(backend, actor, c.rights);
        // Taken after grantRole, which itself changes the rows being compared; an earlier snapshot
        // would differ even when the request did nothing.
        const std::string before = snapshot();
        auto http = backend.clientFor(byOwner ? owner : actor);
        const HttpResult answer = c.request(*http);
        // Stops the whole test at the first wrong status, since later cases build on what earlier
        // ones stored.
        ASSERT_EQ(answer.status, c.status) << answer.body.toStdString();
        if (c.status == 403) {
            EXPECT_EQ(answer.json().value("code", Json()), "42501");
            EXPECT_EQ(snapshot(), before);
        }
        if (c.done) {
            EXPECT_TRUE(c.done()) << answer.body.toStdString();
        }
    }
    // What the import refused, it said.
    actor.roleId = grantRole(backend, actor, {"catalog.product.bulk_import"});
    auto http = backend.clientFor(actor);
    // The one line names the category Drinks, which the actor may not create. It is counted as
    // skipped, and its error message must contain the missing right, catalog.category.create.
    const HttpResult skipped = http->post("/functions/v1/bulk-product-import",
                                          {{"store_id", owner.storeId},
                                           {"csv", "Category,Barcode,SKU,Product Name,Tax,Price\nDrinks,,,Lassi,0,40\n"}});
    ASSERT_EQ(skipped.status, 200);
    EXPECT_EQ(skipped.json()["skipped"], 1);
    EXPECT_NE(skipped.json()["errors"][0]["message"].get<std::string>().find("catalog.category.create"),
              std::string::npos)
        << skipped.body.toStdString();
    // After all of it the cashiers still cannot purge the store's transactions.
    auto cashier = backend.clientFor(backend.addMember(owner, cashierRole));
    // Even a dry run needs the right, so p_dry_run does not soften the answer.
    EXPECT_EQ(cashier->post("/rest/v1/rpc/rpc_purge_transactions", {{"p_dry_run", true}}).status, 403);
}

// Each name goes through both ways of setting one, creating a member and renaming junior, and both
// must give the same status. The actor's rights cover both calls and junior's pos.sale, so rank
// does not stand in the way.
TEST_F(StaffRankTest, ANameOfOnlyInvisibleCharactersIsBlank)
{
    actor.roleId = grantRole(backend, actor, {"users.create", "users.edit", "pos.sale"});
    auto http = backend.clientFor(actor);
    // Counts up with each attempt, from 700000 to 700005 over the six names, so no two attempts
    // send the same PIN.
    int pin = 700000;
    // The bytes are UTF-8. Trimming plain ASCII blanks would still leave something of the first
    // five; the last one holds visible letters, so the zero-width space at its end does not make
    // it blank.
    const std::vector<std::pair<const char *, int>> names = {
        {"\xC2\xA0\xC2\xA0", 400},           // no-break spaces
        {"\xE2\x80\x8B", 400},               // zero-width space
        {"\xE3\x80\x80", 400},               // ideographic space
        {"\xE2\x80\x8B \xE2\x81\xA0\t", 400}, // zero-width space, blank, word joiner, tab
        {"\xE2\x80\x8F\xE2\x80\x8E", 400},   // direction marks
        {"Asha\xE2\x80\x8B", 200},
    };
    for (const auto &[name, status] : names) {
        SCOPED_TRACE(name);
        const HttpResult created = http->post("/rest/v1/rpc/create_store_member",
                                              {{"p_display_name", name},
                                               {"p_store_role_id", junior.roleId},
                                               {"p_pin", std::to_string(pin++)}});
        EXPECT_EQ(created.status, status) << created.body.toStdString();
        const HttpResult renamed = http->post("/functions/v1/update_member_info", memberInfo(junior, name, junior.roleId));
        EXPECT_EQ(renamed.status, status) << renamed.body.toStdString();
        // indexOf gives -1 when the text is absent, so the 400 for the creation must name the
        // blank name as its cause and cannot come from another fault in the body.
        if (status == 400) {
            EXPECT_NE(created.body.indexOf("blank_name"), -1);
        }
    }
}

} // namespace
} // namespace orvek::test
