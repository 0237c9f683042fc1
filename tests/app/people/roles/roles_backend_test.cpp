// Roles against a real local backend: saving a role with its grants (the code
// from the name, grants replaced, a failure half-way never leaving the role
// without grants), deleting one, and the editor's rules for ticking permissions.
#include "core/router.h"
#include "core/translations/app_translations.h"
#include "core/messenger.h"
#include "people/screens/roles/controllers/create_role_controller.h"
#include "people/screens/roles/controllers/roles_controller.h"
#include "support/granted_member.h"
#include "support/signed_in_member.h"
#include "support/signin_seed.h"

#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace orvek::test {
namespace {

// Drives role saving, listing, deletion and editing through the real service and controllers, then
// checks the outcome with SQL on the backend's own tables instead of trusting what the client
// reports. The fixture's lookups turn permission codes into ids on the way in and a role's stored
// grants back into sorted codes on the way out. Each backend test creates its own role by name,
// reads the row for its id, and uses that id for later saves. Router, Messenger and the signed-in
// client are shared state, so the order of signing in, clearing and resetting matters. The last
// test needs no backend and runs the ticking rules in memory.
class RolesAgainstBackend : public SignedInMemberFixture
{
protected:
    // Built afresh on each call over the fixture's one client, so a call acts as whoever that
    // client is signed in as at the time.
    RoleServices service() { return RoleServices(*client); }

    // The catalogue id of a permission code.
    std::string permissionId(const std::string &code)
    {
        const auto rows = backend.sql("SELECT id FROM auth_permissions WHERE code = ?", {code});
        // An unknown code gives an empty id and no failure here, so a mistyped code shows up only
        // in a later check.
        return rows.empty() ? std::string() : rows.front()["id"].get<std::string>();
    }

    QStringList permissionIds(const std::vector<std::string> &codes)
    {
        QStringList ids;
        for (const auto &code : codes)
            ids << QString::fromStdString(permissionId(code));
        return ids;
    }

    // The codes the role grants, sorted.
    std::vector<std::string> grantedCodes(const std::string &roleId)
    {
        std::vector<std::string> codes;
        // The sort lets callers compare against a plain list. Rows with allowed = 0 are left out,
        // so a role holding only refused grants looks the same as one with none.
        for (const Json &row : backend.sql("SELECT p.code FROM store_role_permissions g JOIN auth_permissions p "
                                           "ON p.id = g.permission_id WHERE g.store_role_id = ? AND g.allowed = 1 "
                                           "ORDER BY p.code",
                                           {roleId}))
            codes.push_back(row["code"]);
        return codes;
    }

    Json roleRow(const std::string &name)
    {
        // Restricted to the signed-in member's store, so a role of the same name in another store
        // is not picked up. No match gives a null Json, which the tests use as proof of absence.
        const auto rows = backend.sql("SELECT * FROM store_roles WHERE store_id = ? AND name = ?", {member.storeId, name});
        return rows.empty() ? Json() : rows.front();
    }
};

TEST_F(RolesAgainstBackend, SavingMakesTheCodeFromTheNameAndReplacesTheGrants)
{
    // An empty id creates the role; the later saves pass the stored id in both places to change
    // that same row.
    ASSERT_TRUE(awaitTask(service().updateToStoreRole({}, "head_cashier", "Runs the till", {}, "Head Cashier",
                                                      permissionIds({"pos.sale", "tax.settings.view"}))));
    const Json saved = roleRow("Head Cashier");
    ASSERT_FALSE(saved.is_null());
    EXPECT_EQ(saved["code"], "head_cashier");
    const std::string roleId = saved["id"];
    EXPECT_EQ(grantedCodes(roleId), (std::vector<std::string>{"pos.sale", "tax.settings.view"}));

    const QString id = QString::fromStdString(roleId);
    // The two sets overlap on purpose: tax.settings.view is kept, pos.sale goes and users.view is
    // added, so one save covers all three outcomes.
    ASSERT_TRUE(awaitTask(service().updateToStoreRole(id, "head_cashier", "", id, "Head Cashier",
                                                      permissionIds({"tax.settings.view", "users.view"}))));
    EXPECT_EQ(grantedCodes(roleId), (std::vector<std::string>{"tax.settings.view", "users.view"}));

    ASSERT_TRUE(awaitTask(service().updateToStoreRole(id, "head_cashier", "", id, "Head Cashier", {})));
    EXPECT_TRUE(grantedCodes(roleId).empty());
    EXPECT_TRUE(reports.empty());
}

// The new grants are written before the old ones are taken away: when the second
// request fails, the role holds both, never neither.
TEST_F(RolesAgainstBackend, AFailureBetweenTheGrantRequestsLeavesOldAndNew)
{
    ASSERT_TRUE(awaitTask(service().updateToStoreRole({}, "manager", "", {}, "Manager",
                                                      permissionIds({"roles.view", "roles.edit"}))));
    const std::string roleId = roleRow("Manager")["id"];
    const QString id = QString::fromStdString(roleId);

    // Only the removal of old grants is made to fail; the writing of new ones still gets through.
    backend.setRequestFailure("DELETE", QStringLiteral("/rest/v1/store_role_permissions"));
    EXPECT_FALSE(awaitTask(service().updateToStoreRole(id, "manager", "", id, "Manager",
                                                       permissionIds({"roles.edit", "users.view"}))));
    backend.setRequestFailure({});
    // The union of old {roles.view, roles.edit} and new {roles.edit, users.view}: three codes,
    // with the shared one counted once.
    EXPECT_EQ(grantedCodes(roleId), (std::vector<std::string>{"roles.edit", "roles.view", "users.view"}));
    EXPECT_EQ(reportedContexts(), std::vector<std::string>{"updateToStoreRole"});

    // Repeating the same save completes it: grants already written do no harm, and the leftover
    // roles.view is now removed.
    ASSERT_TRUE(awaitTask(service().updateToStoreRole(id, "manager", "", id, "Manager",
                                                      permissionIds({"roles.edit", "users.view"}))));
    EXPECT_EQ(grantedCodes(roleId), (std::vector<std::string>{"roles.edit", "users.view"}));
}

TEST_F(RolesAgainstBackend, DeletingTakesTheGrantsAndTheRole)
{
    ASSERT_TRUE(awaitTask(service().updateToStoreRole({}, "temp", "", {}, "Temp", permissionIds({"pos.sale"}))));
    const std::string roleId = roleRow("Temp")["id"];
    RolesController list{service()};
    awaitTask(list.fetchRoles());
    // Counted after the first fetch, so the later comparison is with a loaded list.
    const int before = list.roles()->count();
    awaitTask(list.deleteRole(QString::fromStdString(roleId)));
    EXPECT_TRUE(roleRow("Temp").is_null());
    // The query behind this does not join store_roles, so grants left behind by a deleted role
    // would still be found.
    EXPECT_TRUE(grantedCodes(roleId).empty());
    // No second fetch is made here, so deleteRole itself has to bring the list up to date.
    EXPECT_EQ(list.roles()->count(), before - 1);
}

TEST_F(RolesAgainstBackend, AMemberWithoutRoleRightsIsRefusedAndTold)
{
    const auto other = backend.addMember(member, makeRole(backend, member.storeId, {"roles.view"}));
    // Switches the shared client to the lesser member; the save below is then sent with that
    // member's session.
    awaitTask(client->auth().setSession(QString::fromStdString(other.refreshToken)));
    EXPECT_FALSE(awaitTask(service().updateToStoreRole({}, "x", "", {}, "X", {})));
    EXPECT_TRUE(roleRow("X").is_null());
    EXPECT_TRUE(reports.empty()) << "a refusal for want of a right is no fault";
    EXPECT_FALSE(Messenger::instance().history().isEmpty());
}

TEST_F(RolesAgainstBackend, TheEditorLoadsTheRolesGrantsAndSavesOnItsRoute)
{
    ASSERT_TRUE(awaitTask(service().updateToStoreRole({}, "waiter", "Serves", {}, "Waiter", permissionIds({"pos.sale"}))));
    const std::string roleId = roleRow("Waiter")["id"];
    // A refused grant is listed but not ticked.
    backend.sql("INSERT INTO store_role_permissions (store_role_id, permission_id, allowed, store_id) "
                "VALUES (?, ?, 0, ?)",
                {roleId, permissionId("users.view"), member.storeId});
    const auto roles = awaitTask(service().fetchStoreRoles()).value();
    const auto waiter = std::find_if(roles.cbegin(), roles.cend(), [](const StoreRolesModel &r) { return r.name == "Waiter"; });
    ASSERT_NE(waiter, roles.cend());

    Router &router = Router::instance();
    router.setRoutes({RouteEntry{"/roles", nullptr, "widgets/PlaceholderView.qml", {}},
                      RouteEntry{"/create-role", nullptr, "widgets/PlaceholderView.qml", {}}});
    // The list page lies beneath the editor, so a successful save has /roles to return to.
    router.offAll("/roles");
    router.push("/create-role", QVariant::fromValue(*waiter));
    const RegisteredRights owner = registerOwnersRights(backend, member);
    CreateRoleController editor(service(), QVariant::fromValue(*waiter));
    editor.onInit();
    // The owner may tick anything, once the rights are in.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // All three must hold before going on: the catalogue is in, every entry may be ticked, and
        // the role's own grants are ticked. Stopping at the first would let the checks below run
        // on a half-loaded editor.
        return !editor.selection().catalogue().isEmpty()
               && editor.choosableCount() == editor.selection().catalogue().size()
               && !editor.selection().selectedIds().isEmpty();
    }));
    EXPECT_EQ(editor.name(), "Waiter");
    EXPECT_EQ(editor.selection().selectedIds(), permissionIds({"pos.sale"}));

    editor.setName("");
    // Emptied before the save, so the check for "role_saved" sees only messages from this attempt.
    Messenger::instance().clearHistory();
    awaitTask(editor.saveRole());
    EXPECT_EQ(editor.nameError(), "Role name is required");
    EXPECT_EQ(router.currentPath(), "/create-role");
    EXPECT_FALSE(Messenger::instance().history().contains(trKey("role_saved")));

    editor.setName(" Senior Waiter ");
    // This permission already has a row with allowed = 0, so the save must turn a refusal into a
    // grant, not merely add a missing row.
    editor.togglePermission(QString::fromStdString(permissionId("users.view")), true);
    awaitTask(editor.saveRole());
    EXPECT_EQ(router.currentPath(), "/roles");
    EXPECT_TRUE(Messenger::instance().history().contains(trKey("role_saved"))) << "saved without a word";
    router.reset();
    const Json saved = roleRow("Senior Waiter");
    ASSERT_FALSE(saved.is_null());
    // The same id under the new name shows that the row was renamed and no second role was made.
    EXPECT_EQ(saved["id"], roleId);
    EXPECT_EQ(saved["code"], "senior_waiter");
    EXPECT_EQ(grantedCodes(roleId), (std::vector<std::string>{"pos.sale", "users.view"}));
    EXPECT_EQ(saved["auth_role_id"], roleId) << "an edited role names itself";
    // Named first: a range over the answer's value would outlive the answer itself.
    const QList<StoreRolesModel> after = awaitTask(service().fetchStoreRoles()).value();
    for (const StoreRolesModel &role : after)
        if (role.idText() == QString::fromStdString(roleId))
            EXPECT_FALSE(role.isDefaultRole()) << "and stays a custom role";
}

// The editor's ticking rules, on a catalogue of its own.
TEST(RoleGrantSelectionRules, SelectAllTouchesOnlyWhatTheSearchShows)
{
    auto entry = [](const char *id, std::optional<QString> name) {
        AuthPermissionModel permission;
        permission.id = QString::fromLatin1(id);
        permission.name = name;
        return permission;
    };
    RoleGrantSelection selection;
    // "d" has no name: it counts among the four shown without a search, but no search text finds
    // it.
    selection.setCatalogue({entry("a", "Create Sale"), entry("b", "Refund Sale"), entry("c", "Edit Taxes"),
                            entry("d", std::nullopt)});

    struct Step
    {
        const char *what;
        std::function<void()> act;
        QStringList selected;
        int shown;
        // False when nothing is shown, as the "xyz" step expects, though "all of none" might be
        // taken as true.
        bool allShownSelected;
    };
    // The steps share one selection, so each starts from the state the last one left and their
    // order matters. "  SALE " is trimmed and matched without regard to case, showing a and b.
    // Selecting all appends those two after the hidden c, giving c, a, b; unselecting takes away
    // just those two. An id outside the catalogue is ignored, and ticking "a" twice lists it once.
    const Step steps[] = {
        {"tick outside the filter", [&] { selection.toggle("c", true); }, {"c"}, 4, false},
        {"search", [&] { selection.setSearch("  SALE "); }, {"c"}, 2, false},
        {"select all shown", [&] { selection.selectAllFiltered(true); }, {"c", "a", "b"}, 2, true},
        {"unselect all shown", [&] { selection.selectAllFiltered(false); }, {"c"}, 2, false},
        {"unknown id", [&] { selection.toggle("zzz", true); }, {"c"}, 2, false},
        {"nothing matches", [&] { selection.setSearch("xyz"); }, {"c"}, 0, false},
        {"no search", [&] { selection.setSearch(""); }, {"c"}, 4, false},
        {"tick twice", [&] { selection.toggle("a", true); selection.toggle("a", true); }, {"c", "a"}, 4, false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(selection.selectedIds(), step.selected);
        EXPECT_EQ(selection.filtered().size(), step.shown);
        EXPECT_EQ(selection.areAllFilteredSelected(), step.allShownSelected);
    }
    EXPECT_EQ(roleCodeFromName("  Head Cashier "), "head_cashier");
}

} // namespace
} // namespace orvek::test
