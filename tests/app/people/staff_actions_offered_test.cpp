// The users and roles screens offer exactly what the backend's staff rules allow:
// for each member's rights and each action on another member or role, the screen's
// controller offers it (no reason given) precisely when the backend then does it,
// and a refusal's reason, on the screen and from the backend, names rights by
// their labels, never their codes.
#include "core/registry.h"
#include "people/controllers/permission_controller.h"
#include "people/screens/roles/controllers/create_role_controller.h"
#include "people/screens/roles/controllers/roles_controller.h"
#include "people/screens/users/controllers/create_user_controller.h"
#include "people/screens/users/controllers/users_controller.h"
#include "support/signed_in_member.h"
#include "support/signin_seed.h"
#include "support/test_http.h"

#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace orvek::test {
namespace {

// A store with its owner (who holds the store's "owner" role), a junior member
// (Counter: sales), a senior one (Manager: sales and refunds), an empty role
// (Trainee), and the member who acts, with a role of their own.
struct StaffShop
{
    TestBackend::Member owner, actor, junior, senior;
    std::string ownerRole, counterRole, managerRole, traineeRole;
};

enum class Action { EditMember, RemoveMember, GiveRole, Grant, RenameRole, DeleteRole };

struct OfferCase
{
    const char *name;
    std::vector<std::string> rights; // the actor's role's; {"owner"}: the owner acts
    Action action;
    // Whom or what it is done to: a member ("owner", "self", "junior", "senior") or a
    // role ("owner", "counter", "manager", "trainee"); for GiveRole the member, then the role.
    const char *target;
    const char *role = "";
    const char *permission = ""; // Grant: the code granted to `target`, or taken back where it has it
    // The reason shown where the screen disables the action; "" when it is offered.
    const char *reason = "";
};

class StaffActionsOffered : public SignedInMemberFixture
{
protected:
    void TearDown() override
    {
        ControllerRegistry::instance().clear();
        SignedInMemberFixture::TearDown();
    }

    StaffShop openShop(const std::vector<std::string> &actorRights)
    {
        StaffShop shop;
        shop.owner = backend.createStoreWithMember("Staff Shop " + std::to_string(++shops));
        backend.addStoreDefaults(shop.owner.storeId);
        shop.ownerRole = backend.sql("SELECT id FROM store_roles WHERE store_id = ? AND code = 'owner'",
                                     {shop.owner.storeId})[0]["id"].get<std::string>();
        backend.sql("UPDATE store_members SET role_id = ? WHERE id = ?", {shop.ownerRole, shop.owner.memberId});
        shop.owner.roleId = shop.ownerRole;
        shop.counterRole = namedRole(shop, "Counter", {"pos.sale"});
        shop.managerRole = namedRole(shop, "Manager", {"pos.sale", "pos.refund_invoice"});
        shop.traineeRole = namedRole(shop, "Trainee", {});
        shop.junior = backend.addMember(shop.owner, shop.counterRole);
        shop.senior = backend.addMember(shop.owner, shop.managerRole);
        const bool byOwner = actorRights == std::vector<std::string>{"owner"};
        shop.actor = byOwner ? shop.owner : backend.addMember(shop.owner, namedRole(shop, "Actor", actorRights));
        signInAs(shop.actor);
        return shop;
    }

    std::string namedRole(const StaffShop &shop, const std::string &name, const std::vector<std::string> &granted)
    {
        const std::string role = makeRole(backend, shop.owner.storeId, granted);
        backend.sql("UPDATE store_roles SET name = ?, code = ? WHERE id = ?", {name, name, role});
        return role;
    }

    // The till signed in as that member with a PIN, its rights loaded as home loads them.
    void signInAs(const TestBackend::Member &who)
    {
        ControllerRegistry::instance().clear();
        signInWithPin(backend, *client, who);
        auto *permissions = ControllerRegistry::instance().put(new PermissionController(RoleServices(*client)));
        awaitTask(permissions->fetchStoreOwners());
    }

    static bool stillLoading(const QString &reason) { return reason.contains(QStringLiteral("still loading")); }

    const TestBackend::Member &member(const StaffShop &shop, const std::string &who)
    {
        if (who == "owner")
            return shop.owner;
        if (who == "self")
            return shop.actor;
        return who == "junior" ? shop.junior : shop.senior;
    }

    static const std::string &role(const StaffShop &shop, const std::string &which)
    {
        if (which == "owner")
            return shop.ownerRole;
        if (which == "counter")
            return shop.counterRole;
        return which == "manager" ? shop.managerRole : shop.traineeRole;
    }

    std::string permissionId(const std::string &code)
    {
        return backend.sql("SELECT id FROM auth_permissions WHERE code = ?", {code})[0]["id"].get<std::string>();
    }

    // What the screen says of the action: "" when it offers it, else its reason.
    QString screenVerdict(const StaffShop &shop, const OfferCase &c)
    {
        switch (c.action) {
        case Action::EditMember:
        case Action::RemoveMember: {
            UsersController users{UserService(*client), RoleServices(*client)};
            awaitTask(users.reload());
            const auto &rows = users.users()->members();
            const std::string id = member(shop, c.target).memberId;
            for (int row = 0; row < rows.size(); ++row)
                if (rows[row].idText().toStdString() == id)
                    return c.action == Action::EditMember ? users.users()->editBlock(row) : users.users()->removeBlock(row);
            ADD_FAILURE() << "the list lacks " << c.target;
            return {};
        }
        case Action::GiveRole: {
            const auto listed = awaitTask(UserService(*client).fetchUsers());
            UsersModel target;
            for (const UsersModel &row : listed.value_or(QList<UsersModel>()))
                if (row.idText().toStdString() == member(shop, c.target).memberId)
                    target = row;
            CreateUserController editor{UserService(*client), RoleServices(*client), QVariant::fromValue(target)};
            editor.onInit();
            const QString roleId = QString::fromStdString(role(shop, c.role));
            EXPECT_TRUE(QTest::qWaitFor([&] { return editor.roleCount() > 0 && !stillLoading(editor.roleChoiceBlock(roleId)); }));
            return editor.roleChoiceBlock(roleId);
        }
        case Action::Grant: {
            const auto roles = awaitTask(RoleServices(*client).fetchStoreRoles());
            StoreRolesModel edited;
            for (const StoreRolesModel &row : roles.value_or(QList<StoreRolesModel>()))
                if (row.idText().toStdString() == role(shop, c.target))
                    edited = row;
            CreateRoleController editor{RoleServices(*client), QVariant::fromValue(edited)};
            editor.onInit();
            const QString permission = QString::fromStdString(permissionId(c.permission));
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return !editor.selection().catalogue().isEmpty() && !stillLoading(editor.selection().blockOf(permission));
            }));
            return editor.selection().blockOf(permission);
        }
        case Action::RenameRole:
        case Action::DeleteRole: {
            RolesController roles{RoleServices(*client)};
            awaitTask(roles.fetchRoles());
            RoleListModel *list = roles.roles();
            for (int row = 0; row < list->count(); ++row)
                if (list->roles()[row].idText().toStdString() == role(shop, c.target))
                    return list->data(list->index(row), RoleListModel::BlockRole).toString();
            ADD_FAILURE() << "the list lacks the role " << c.target;
            return {};
        }
        }
        return {};
    }

    // What the backend answers the same action, done as the screen would do it.
    HttpResult backendVerdict(const StaffShop &shop, const OfferCase &c)
    {
        auto http = backend.clientFor(shop.actor);
        const auto memberInfo = [](const TestBackend::Member &m, const std::string &roleId) {
            return Json{{"member_id", m.memberId}, {"display_name", "Renamed"}, {"store_role_id", roleId},
                        {"code", ""}, {"is_active", true}};
        };
        const auto roleOf = [&](const TestBackend::Member &m) {
            return backend.sql("SELECT role_id FROM store_members WHERE id = ?", {m.memberId})[0]["role_id"].get<std::string>();
        };
        switch (c.action) {
        case Action::EditMember:
            return http->post("/functions/v1/update_member_info", memberInfo(member(shop, c.target), roleOf(member(shop, c.target))));
        case Action::RemoveMember:
            return http->del(QString::fromStdString("/rest/v1/store_members?id=eq." + member(shop, c.target).memberId));
        case Action::GiveRole:
            return http->post("/functions/v1/update_member_info", memberInfo(member(shop, c.target), role(shop, c.role)));
        case Action::Grant: {
            // Ticked where it was not, unticked where it was: a change of the grant either way.
            const std::string roleId = role(shop, c.target);
            const std::string permission = permissionId(c.permission);
            if (!backend.sql("SELECT 1 FROM store_role_permissions WHERE store_role_id = ? AND permission_id = ?",
                             {roleId, permission})
                     .empty())
                return http->del(QString::fromStdString("/rest/v1/store_role_permissions?store_role_id=eq." + roleId
                                                        + "&permission_id=eq." + permission));
            return http->post("/rest/v1/store_role_permissions",
                              {{"store_role_id", roleId}, {"permission_id", permission}, {"allowed", true}});
        }
        case Action::RenameRole:
            return http->patch(QString::fromStdString("/rest/v1/store_roles?id=eq." + role(shop, c.target)),
                               {{"name", "Renamed"}});
        case Action::DeleteRole:
            return http->del(QString::fromStdString("/rest/v1/store_roles?id=eq." + role(shop, c.target)));
        }
        return {};
    }

    int shops = 0;
};

TEST_F(StaffActionsOffered, EachActionIsOfferedExactlyWhenTheBackendAllowsIt)
{
    const OfferCase cases[] = {
        // Members.
        {"editing a member whose role grants no more", {"users.edit", "pos.sale"}, Action::EditMember, "junior"},
        {"editing a member whose role grants more", {"users.edit"}, Action::EditMember, "junior", "", "",
         "Their role grants what yours does not: Sales: sale."},
        {"editing the owner", {"users.edit", "pos.sale", "pos.refund_invoice"}, Action::EditMember, "owner", "", "",
         "Only the store's owner may change the owner."},
        {"editing oneself", {"users.edit"}, Action::EditMember, "self"},
        {"the owner edits anyone", {"owner"}, Action::EditMember, "senior"},
        {"removing a member whose role grants no more", {"users.delete", "pos.sale"}, Action::RemoveMember, "junior"},
        {"removing a member whose role grants more", {"users.delete", "pos.sale"}, Action::RemoveMember, "senior", "", "",
         "Their role grants what yours does not: Sales: refund invoice."},
        {"removing oneself", {"users.delete"}, Action::RemoveMember, "self", "", "", "Nobody may remove themself."},
        {"removing the owner", {"owner"}, Action::RemoveMember, "owner", "", "", "Nobody may remove the store's owner."},
        // Roles given out.
        {"giving a role that grants no more", {"users.edit", "pos.sale"}, Action::GiveRole, "junior", "trainee"},
        {"giving a role that grants more", {"users.edit", "pos.sale"}, Action::GiveRole, "junior", "manager", "",
         "This role grants what yours does not: Sales: refund invoice."},
        {"giving the owner's role", {"users.edit", "pos.sale", "pos.refund_invoice"}, Action::GiveRole, "junior", "owner",
         "", "Only the store's owner may give out or change the owner's role."},
        {"the owner gives the owner's role", {"owner"}, Action::GiveRole, "senior", "owner"},
        // Grants.
        {"granting a permission one holds", {"roles.edit", "pos.sale"}, Action::Grant, "trainee", "", "pos.sale"},
        {"granting a permission one lacks", {"roles.edit", "pos.sale"}, Action::Grant, "trainee", "", "pos.table_transfer",
         "Your role does not hold \"Sales: table transfer\"."},
        {"granting to the owner's role", {"roles.edit", "pos.sale"}, Action::Grant, "owner", "", "pos.sale",
         "Only the store's owner may change the grants of the owner's role."},
        {"the owner grants anything", {"owner"}, Action::Grant, "trainee", "", "pos.table_transfer"},
        // Roles changed and deleted.
        {"renaming a role that grants no more", {"roles.edit", "pos.sale"}, Action::RenameRole, "counter"},
        {"renaming a role that grants more", {"roles.edit"}, Action::RenameRole, "counter", "", "",
         "This role grants what yours does not: Sales: sale."},
        {"deleting a role that grants no more", {"roles.delete", "pos.sale"}, Action::DeleteRole, "counter"},
        {"deleting the owner's role", {"roles.delete", "pos.sale"}, Action::DeleteRole, "owner", "", "",
         "Only the store's owner may give out or change the owner's role."},
    };
    for (const OfferCase &c : cases) {
        SCOPED_TRACE(c.name);
        const StaffShop shop = openShop(c.rights);
        const QString shown = screenVerdict(shop, c);
        EXPECT_EQ(shown.toStdString(), c.reason);
        const HttpResult answer = backendVerdict(shop, c);
        const bool done = answer.status >= 200 && answer.status < 300;
        EXPECT_EQ(done, shown.isEmpty()) << answer.status << " " << answer.body.toStdString();
        // A refusal's message names what is missing as the role editor does.
        if (!done && std::string(c.permission).size() > 0) {
            const std::string message = answer.json().value("message", std::string());
            EXPECT_EQ(message.find(c.permission), std::string::npos) << message;
        }
    }
}

// The owner holds every right: with a role that grants few, every flag is on, as
// every rule of the backend lets them through.
TEST_F(StaffActionsOffered, TheOwnerMayDoEverythingWhateverTheirRoleGrants)
{
    const StaffShop shop = openShop({"pos.sale"});
    backend.sql("DELETE FROM store_role_permissions WHERE store_role_id = ?", {shop.ownerRole});
    signInAs(shop.owner);
    auto *permissions = ControllerRegistry::instance().find<PermissionController>();
    ASSERT_NE(permissions, nullptr);
    EXPECT_TRUE(permissions->isOwner());
    for (const char *code : {"users.manage", "roles.edit", "pos.table_transfer", "store.transactions.delete"})
        EXPECT_TRUE(permissions->isAllowed(QString::fromLatin1(code))) << code;

    // A member holding a role that grants little sees only that.
    signInAs(shop.junior);
    permissions = ControllerRegistry::instance().find<PermissionController>();
    EXPECT_FALSE(permissions->isOwner());
    EXPECT_TRUE(permissions->isAllowed(QStringLiteral("pos.sale")));
    EXPECT_FALSE(permissions->isAllowed(QStringLiteral("users.manage")));
}

// The staff screens take the member's rights from the sign-in itself: right after a
// store's sign-up no other screen has read anything, and the owner's roles are
// offered at once; anyone else's once the screen's own reads are in.
TEST_F(StaffActionsOffered, TheRolesAreOfferedWithoutAnyOtherScreensReads)
{
    const struct
    {
        const char *name;
        std::vector<std::string> rights;
        bool atOnce;
    } cases[] = {{"the owner", {"owner"}, true}, {"a member who may add staff", {"users.create", "pos.sale"}, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const StaffShop shop = openShop(c.rights);
        // Nothing registered beside the session, as on the first home after sign-up.
        ControllerRegistry::instance().clear();
        CreateUserController editor{UserService(*client), RoleServices(*client), QVariant()};
        const QString counter = QString::fromStdString(shop.counterRole);
        if (c.atOnce)
            EXPECT_EQ(editor.roleChoiceBlock(counter), QString()) << "before any read";
        editor.onInit();
        EXPECT_TRUE(QTest::qWaitFor([&] { return editor.roleCount() > 0 && editor.roleChoiceBlock(counter).isEmpty(); }))
            << editor.roleChoiceBlock(counter).toStdString();
    }
}

} // namespace
} // namespace orvek::test
