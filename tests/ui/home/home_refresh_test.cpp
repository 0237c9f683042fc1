// What home reads again while a member works: the member's rights (which the owner
// may change meanwhile), when home refreshes and when the backend refuses something
// for want of a right; and the menu's figures, which other terminals' sales move,
// each time the menu is shown.
#include "core/registry.h"
#include "core/router.h"
#include "core/session/session.h"
#include "core/storages/secure_storage.h"
#include "customers/services/customer_service.h"
#include "home/screens/home/controllers/home_controller.h"
#include "home/screens/menu/controllers/menucontroller.h"
#include "platform/backend_client/backend_client.h"
#include "support/await_task.h"
#include "support/member_session.h"
#include "support/signin_seed.h"
#include "ui/home/home_backend_fixture.h"

namespace orvek::test {
namespace {

class HomeRefreshTest : public HomeBackendFixture
{
protected:
    // The owner's change to what the role grants, as the roles screen writes it.
    void setGrant(const std::string &roleId, const char *code, bool granted)
    {
        backend->sql("DELETE FROM store_role_permissions WHERE store_role_id = ? AND permission_id = "
                     "(SELECT id FROM auth_permissions WHERE code = ?)",
                     {roleId, code});
        if (granted)
            backend->sql("INSERT INTO store_role_permissions (store_role_id, permission_id, allowed, store_id) "
                         "SELECT ?, id, 1, ? FROM auth_permissions WHERE code = ?",
                         {roleId, shop.storeId, code});
    }

    static bool keptAllowed(const QString &code)
    {
        const QList<Permission> kept = awaitTask(SecureStorage::getPermissions());
        for (const Permission &right : kept)
            if (right.code == code)
                return right.allowed.value_or(false);
        return false;
    }
};

TEST_F(HomeRefreshTest, RightsAreReadAgainWhenHomeRefreshesAndWhenTheBackendRefuses)
{
    const std::string role = makeRole(*backend, shop.storeId, {"pos.sale", "customer.delete"});
    const auto cashier = backend->addMember(shop, role);
    Session *session = &signInWithPin(*backend, BackendClient::instance(), cashier);
    ASSERT_TRUE(session->isAllowed("customer.delete"));
    ASSERT_FALSE(session->isAllowed("customer.create"));

    // The owner grants more while the cashier is signed in: home's refresh reads it.
    setGrant(role, "customer.create", true);
    HomeController *home = openHome();
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(waitUntil([&] { return session->isAllowed("customer.create"); }));
    EXPECT_TRUE(session->flags().value("customer.create").toBool()) << "the screens' flags follow";
    EXPECT_TRUE(session->isAllowed("pos.sale"));
    // A restart makes the session from what was kept: the rights read last.
    ASSERT_TRUE(waitUntil([] { return keptAllowed("customer.create"); }));

    // The owner takes a right away; the cashier's screen still offers it, the backend
    // refuses, and the refusal has the rights read again.
    setGrant(role, "customer.delete", false);
    EXPECT_TRUE(session->isAllowed("customer.delete"));
    CustomerService customers(BackendClient::instance());
    EXPECT_FALSE(awaitTask(customers.deleteCustomer(QStringLiteral("00000000-0000-4000-8000-0000000000c1"))));
    ASSERT_TRUE(waitUntil([&] { return !session->isAllowed("customer.delete"); }));
    EXPECT_FALSE(session->flags().value("customer.delete").toBool());
    EXPECT_TRUE(session->isAllowed("customer.create"));
    EXPECT_TRUE(waitUntil([] { return !keptAllowed("customer.delete"); }));

    // Moved to another role by the owner: the next refresh reads that role's rights.
    const std::string other = makeRole(*backend, shop.storeId, {"reports.view"});
    backend->sql("UPDATE store_members SET role_id = ? WHERE id = ?", {other, cashier.memberId});
    home->refreshStoreDetails();
    ASSERT_TRUE(waitUntil([&] { return session->isAllowed("reports.view"); }));
    EXPECT_EQ(session->roleId().toStdString(), other);
    EXPECT_FALSE(session->isAllowed("pos.sale"));
}

// Terminal 1 sells while terminal 2 shows its menu: terminal 2's figures follow as
// soon as its menu is shown again.
TEST_F(HomeRefreshTest, TheMenusFiguresAreReadAgainEachTimeTheMenuIsShown)
{
    constexpr auto sequenceId = "00000000-0000-4000-8000-000000000017";
    backend->sql("INSERT INTO cash_sequences (id, store_id, sequence_no, opened_at) VALUES (?, ?, 3, ?)",
                 {sequenceId, shop.storeId, "2024-05-01T09:30:00.000+00:00"});
    seedBill(sequenceId, "sale", 25.0);
    HomeController *home = openHome();
    ASSERT_NE(home, nullptr);
    Menucontroller *menu = home->menu();
    ASSERT_NE(menu, nullptr);
    home->moveToPage(0);
    ASSERT_TRUE(waitUntil([&] { return home->currentPageType() == HomePageType::Menu && menu->billCount() == "1"; }));

    home->moveToPage(1);
    ASSERT_TRUE(waitUntil([&] { return home->currentPageType() == HomePageType::Billing; }));
    seedBill(sequenceId, "sale", 23.0); // another terminal's sale
    home->moveToPage(0);
    ASSERT_TRUE(waitUntil([&] { return menu->billCount() == "2"; }));
    EXPECT_EQ(menu->salesAmount(), Money::fromCents(4800));
}

} // namespace
} // namespace orvek::test
