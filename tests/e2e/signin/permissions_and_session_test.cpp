#include "e2e/signin/signin_e2e_fixture.h"

#include "people/controllers/permission_codes.h"
#include "people/controllers/permission_controller.h"
#include "core/messenger.h"
#include "core/registry.h"
#include "core/translations/app_translations.h"
#include "core/router.h"
#include "core/session/session.h"
#include "core/storages/secure_storage.h"
#include "customers/services/customer_service.h"
#include "people/services/member_sign_out.h"
#include "people/services/role_services.h"
#include "sales/screens/billing/controllers/billing_controller.h"
#include "store/services/storedetails_service.h"
#include "platform/backend_client/backend_client.h"
#include "support/await_task.h"
#include "support/test_http.h"

#include <QSet>
#include <QSignalSpy>

namespace orvek::test {
namespace {

class SignedInTest : public SigninE2ETest
{
protected:
    void signIn()
    {
        QCoro::waitFor(SecureStorage::saveMobile(kPhone));
        Router::instance().offAll("/login");
        typePin(kPin);
        ASSERT_EQ(Router::instance().currentPath(), "/home");
    }

    // A member of the store other than its owner (who holds every flag), with a role
    // of its own, signed in with the store's phone and a PIN of their own.
    void signInAsStaff(const std::vector<std::string> &granted, const std::vector<std::string> &refused = {})
    {
        signInAsStaffWithRole(test::makeRole(*backend, member.storeId, granted, refused));
    }

    // The same with the role given ("": none).
    void signInAsStaffWithRole(const std::string &role)
    {
        const test::TestBackend::Member staff = backend->addMember(member, role);
        backend->sql("UPDATE store_members SET phone = ? WHERE id = ?", {kPhone, staff.memberId});
        test::setMemberPin(*backend, staff, kStaffPin);
        QCoro::waitFor(SecureStorage::saveMobile(kPhone));
        Router::instance().offAll("/login");
        typePin(kStaffPin);
        ASSERT_EQ(Router::instance().currentPath(), "/home");
    }

    static constexpr auto kStaffPin = "135790";


    QSet<QString> allowedCodes(PermissionController *controller)
    {
        QSet<QString> codes;
        for (const QString &code : permissionCodes()) {
            if (controller->isAllowed(code)) {
                codes.insert(code);
                EXPECT_TRUE(controller->session()->flags().value(code).toBool()) << code.toStdString();
            }
        }
        return codes;
    }
};

TEST_F(SignedInTest, FlagsFollowTheRolesGrantsOnly)
{
    signInAsStaff({"pos.sale", "reports.view", "stock.adjust"}, {"users.manage"});
    auto *controller =
        ControllerRegistry::instance().put(new PermissionController(RoleServices(BackendClient::instance())));
    ASSERT_TRUE(waitUntil([&] { return controller->isAllowed("pos.sale"); }));
    EXPECT_EQ(allowedCodes(controller), (QSet<QString>{"pos.sale", "reports.view", "stock.adjust"}));
}

// The backend lets the store's owner do everything, whatever their role grants: so
// do the screens.
TEST_F(SignedInTest, TheOwnerHoldsEveryFlagWhateverTheRoleGrants)
{
    grantRole(member, {"pos.sale"});
    signIn();
    auto *controller =
        ControllerRegistry::instance().put(new PermissionController(RoleServices(BackendClient::instance())));
    ASSERT_TRUE(waitUntil([&] { return controller->isAllowed("users.manage"); }));
    EXPECT_EQ(allowedCodes(controller).size(), permissionCodes().size());
    EXPECT_TRUE(controller->isOwner());
}

// The rights come with the sign-in's session; the keystore keeps them, allowed or
// not, for a restart only: what it holds later changes nothing on screen.
TEST_F(SignedInTest, TheRightsAreTheSignInsWhateverTheKeystoreHoldsLater)
{
    signInAsStaff({"customer.view"});
    const QList<Permission> kept = QCoro::waitFor(SecureStorage::getPermissions());
    EXPECT_EQ(kept.size(), 112);
    for (const Permission &entry : kept)
        EXPECT_EQ(entry.allowed, std::optional<bool>(entry.code == QStringLiteral("customer.view")))
            << entry.code.value_or(QString()).toStdString();

    QCoro::waitFor(SecureStorage::savePermissions({}));
    QCoro::waitFor(SecureStorage::deleteKey("role_id"));
    auto *controller =
        ControllerRegistry::instance().put(new PermissionController(RoleServices(BackendClient::instance())));
    QCoro::waitFor(controller->fetchStoreOwners()); // a second, awaited load: the flags are final after it
    EXPECT_EQ(allowedCodes(controller), QSet<QString>{"customer.view"});
}

// The sales screen is made once under home: whoever signs in next works in their own
// session there, with their own rights, not the last member's.
TEST_F(SignedInTest, TheSalesScreenWorksInTheSessionOfWhoeverSignedInLast)
{
    signIn();
    auto *ownersTill = ControllerRegistry::instance().find<BillingController>();
    ASSERT_NE(ownersTill, nullptr);
    ASSERT_NE(ownersTill->session(), nullptr);
    EXPECT_EQ(ownersTill->session()->memberId().toStdString(), member.memberId);
    EXPECT_TRUE(ownersTill->session()->isAllowed("users.manage"));

    signInAsStaff({"pos.sale"});
    auto *staffTill = ControllerRegistry::instance().find<BillingController>();
    ASSERT_NE(staffTill, nullptr);
    ASSERT_NE(staffTill->session(), nullptr);
    EXPECT_NE(staffTill->session()->memberId().toStdString(), member.memberId);
    EXPECT_TRUE(staffTill->session()->isAllowed("pos.sale"));
    EXPECT_FALSE(staffTill->session()->isAllowed("users.manage"));
    EXPECT_EQ(staffTill->till()->userId(), staffTill->session()->userId());
}

// The sales screen outlives the owner's session: the clerk who signs in next is
// refused what the clerk's role lacks, by name, not let through on the owner's rights.
TEST_F(SignedInTest, AClerkSignedInAfterTheOwnerIsRefusedWhatTheirRoleLacks)
{
    signIn();
    QSignalSpy told(&Messenger::instance(), &Messenger::toastRequested);
    const QString refusal = ControllerRegistry::instance().find<BillingController>()->session()->missingRight("pos.discount.apply");
    ControllerRegistry::instance().find<BillingController>()->discount()->applyEntry(false, "5");
    for (const QList<QVariant> &toast : told)
        EXPECT_NE(toast.at(0).toString(), refusal) << "the owner may discount";

    signInAsStaff({"pos.sale"});
    auto *staffTill = ControllerRegistry::instance().find<BillingController>();
    ASSERT_NE(staffTill, nullptr);
    told.clear();
    EXPECT_FALSE(staffTill->discount()->applyEntry(false, "5"));
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.front().at(0).toString(), staffTill->session()->missingRight("pos.discount.apply"));
}

TEST_F(SignedInTest, WithoutARoleEveryFlagStaysOff)
{
    signInAsStaffWithRole({});
    auto *controller =
        ControllerRegistry::instance().put(new PermissionController(RoleServices(BackendClient::instance())));
    QCoro::waitFor(controller->fetchStoreOwners()); // a second, awaited load: the flags are final after it
    EXPECT_TRUE(allowedCodes(controller).isEmpty());
    EXPECT_EQ(controller->session()->flags().size(), 112);
}

TEST_F(SignedInTest, AMemberNeverSeesAnotherStoresData)
{
    const test::TestBackend::Member other = backend->createStoreWithMember("Other Shop", "+919999999999");
    const std::string otherRole = grantRole(other, {"users.manage"});
    signInAsStaff({"pos.sale"});

    const auto profile = QCoro::waitFor(StoredetailsService(BackendClient::instance()).fetchStoreDetails());
    ASSERT_TRUE(profile && profile->store);
    EXPECT_EQ(profile->store->id->toStdString(), member.storeId);

    const auto theirGrants = QCoro::waitFor(
        RoleServices(BackendClient::instance()).fetchStoreRolePermissions(QString::fromStdString(otherRole)));
    ASSERT_TRUE(theirGrants.has_value());
    EXPECT_TRUE(theirGrants->isEmpty());

    // Loaded with the other store's role id, the flags stay off all the same.
    QCoro::waitFor(SecureStorage::saveRoleId(QString::fromStdString(otherRole)));
    auto *controller =
        ControllerRegistry::instance().put(new PermissionController(RoleServices(BackendClient::instance())));
    QCoro::waitFor(controller->fetchStoreOwners());
    EXPECT_FALSE(controller->isAllowed("users.manage"));
}

TEST_F(SignedInTest, SignOutEndsTheSessionAtTheBackendAndOnTheDevice)
{
    signIn();
    QCoro::waitFor(SecureStorage::saveUpiId("corner@upi"));
    const QString refreshToken = storedValues()["refresh_token"];
    ASSERT_FALSE(refreshToken.isEmpty());

    QCoro::waitFor(signOutMember(LoginService(BackendClient::instance())));

    EXPECT_EQ(Router::instance().paths(), QStringList{"/login"});
    const QMap<QString, QString> stored = storedValues();
    for (const char *gone : {"storeId", "access_token", "refresh_token", "user_id", "member_id", "user_name",
                             "role_id", "permissions", "is_owner", "business_name"})
        EXPECT_FALSE(stored.contains(gone)) << gone;
    EXPECT_EQ(Session::of(BackendClient::instance()), nullptr);
    EXPECT_EQ(stored["is_logged_in"], "false");
    EXPECT_EQ(stored["user_mobile"], kPhone);
    EXPECT_EQ(stored["upi_id"], "corner@upi");

    test::TestHttp http(backend->url(), backend->anonKey());
    const auto renewed = http.post("/auth/v1/token?grant_type=refresh_token", {{"refresh_token", refreshToken.toStdString()}});
    EXPECT_NE(renewed.status, 200) << "the refresh token must be dead at the backend";
}

// Signing out ends the session, and the order on the sales screen is given back
// before it does (the ended session could not give it back): free for the next
// member. What a member who may not sell put in the cart is not kept at all.
class SigningOut : public SignedInTest
{
protected:
    // Signs in with the grants, puts a line on the sales screen and signs out: the
    // held orders left behind, and who holds them.
    std::vector<Json> heldAfterSigningOutWith(const std::vector<std::string> &grants, bool expectARow)
    {
        grantRole(member, grants);
        signIn();
        auto *rights = ControllerRegistry::instance().find<PermissionController>();
        auto *sales = ControllerRegistry::instance().find<BillingController>();
        EXPECT_TRUE(rights && sales);
        if (!rights || !sales)
            return {};
        EXPECT_TRUE(waitUntil([&] { return rights->isAllowed("pos.hold_resume"); })) << "the rights have loaded";
        sales->loadOrderItems({ProductModel::fromJson(
            Json{{"id", "tea"}, {"name", "Tea"}, {"price", 30.0}, {"quantity", 1}, {"line_id", "tea-line"}})});
        if (expectARow) {
            EXPECT_TRUE(waitUntil([&] { return !backend->sql("SELECT 1 FROM held_bills").empty(); }));
        }
        awaitTask(signOutMember(LoginService(BackendClient::instance())));
        return backend->sql("SELECT claimed_by_session, claimed_by_member_id FROM held_bills");
    }
};

TEST_F(SigningOut, ACashiersOrderStaysHeldFreeForAnyTerminal)
{
    const auto held = heldAfterSigningOutWith({"pos.sale", "pos.hold_resume"}, true);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_TRUE(held[0]["claimed_by_session"].is_null()) << "given back while the session stood";
    EXPECT_TRUE(held[0]["claimed_by_member_id"].is_null());
}

TEST_F(SigningOut, AMemberWhoMayNotSellLeavesNoCartBehind)
{
    EXPECT_TRUE(heldAfterSigningOutWith({"pos.hold_resume", "reports.view"}, false).empty());
}

// The backend ends the session of a member deactivated after sign-in: the next
// call is refused, its renewal too, and the device signs the member out.
TEST_F(SignedInTest, AMemberDeactivatedMeanwhileIsSignedOutAtTheNextCall)
{
    signIn();
    signOutWhenSessionEnds(BackendClient::instance());
    backend->sql("UPDATE store_members SET is_active = 0 WHERE id = ?", {member.memberId});
    Messenger::instance().clearHistory();

    EXPECT_FALSE(QCoro::waitFor(CustomerService(BackendClient::instance()).fetchPage(20, std::nullopt, 0)));
    ASSERT_TRUE(waitUntil([] { return Router::instance().paths() == QStringList{"/login"}; }));
    const QMap<QString, QString> stored = storedValues();
    EXPECT_EQ(stored["is_logged_in"], "false");
    EXPECT_FALSE(stored.contains("refresh_token"));
    EXPECT_TRUE(Messenger::instance().history().contains(trKey("account_inactive_no_stores")));
}

} // namespace
} // namespace orvek::test

namespace orvek::test {
namespace {

TEST_F(SigninE2ETest, TheBackendCatalogueNamesEveryCodeTheScreensAskAbout)
{
    QSet<QString> seeded;
    for (const auto &row : backend->sql("SELECT code FROM auth_permissions"))
        seeded.insert(QString::fromStdString(row["code"].get<std::string>()));
    const QStringList &codes = permissionCodes();
    EXPECT_EQ(codes.size(), 112);
    EXPECT_EQ(QSet<QString>(codes.begin(), codes.end()), seeded);
}

} // namespace
} // namespace orvek::test
