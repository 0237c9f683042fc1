// Members against a real local backend: the service's calls, the PIN clash the
// editor shows, and the users list's role texts, as the store's owner.
#include "core/router.h"
#include "core/translations/app_translations.h"
#include "core/messenger.h"
#include "people/screens/users/controllers/create_user_controller.h"
#include "people/screens/users/controllers/users_controller.h"
#include "support/granted_member.h"
#include "support/signed_in_member.h"
#include "support/signin_seed.h"

#include "backend/auth/pin_hash.h"

#include <QTest>
#include <gtest/gtest.h>

namespace orvek::test {
namespace {

// Drives the user service and the two users controllers against the fixture's backend, then reads
// the database to see what was really stored. SetUp gives the signed-in member the PIN 111111 and
// makes one role, "Counter", which the tests hand to the members they create. Refusals and
// successes are read from the Messenger's history, and an editor that closes is seen through the
// router's current path. Messenger and Router are shared by the whole process, so the tests clear
// the history before a step whose messages matter and reset the router after using it.
class UsersAgainstBackend : public SignedInMemberFixture
{
protected:
    void SetUp() override
    {
        // Set before the base set-up so that PINs hashed from here on use the cheap cost.
        backend::auth::setPinHashCost(backend::auth::PinHashCost::minimal());
        SignedInMemberFixture::SetUp();
        // This PIN is the taken one in the clash tests below; new members get other PINs unless a
        // refusal is wanted.
        setMemberPin(backend, member, "111111");
        cashierRole = QString::fromStdString(makeRole(backend, member.storeId, {"pos.sale"}));
        // Fixed texts in place of whatever makeRole chose, so that tests can expect the name
        // "Counter" and refer to the role by the code "counter" as well as by its id.
        backend.sql("UPDATE store_roles SET name = 'Counter', code = 'counter' WHERE id = ?", {cashierRole.toStdString()});
    }

    UserService service() const { return UserService(*client); }

    Json memberRow(const QString &name)
    {
        // Returns a null Json when nobody in this store has the name, which the tests use as proof
        // that a member was not saved or is gone. With two members of one name it would give just
        // one of them, so the tests keep names distinct.
        const auto rows = backend.sql("SELECT * FROM store_members WHERE store_id = ? AND display_name = ?",
                                      {member.storeId, name.toStdString()});
        return rows.empty() ? Json() : rows.front();
    }

    // Puts the editor's route on the stack, so a save that closes it is seen.
    Router &openEditorRoute()
    {
        Router &router = Router::instance();
        router.setRoutes({RouteEntry{"/users", nullptr, "widgets/PlaceholderView.qml", {}},
                          RouteEntry{"/create-user", nullptr, "widgets/PlaceholderView.qml", {}}});
        // The list lies under the editor, so closing the editor brings the path back to /users,
        // while a save that is refused leaves it at /create-user.
        router.offAll("/users");
        router.push("/create-user");
        return router;
    }

    QString cashierRole;
};

TEST_F(UsersAgainstBackend, CreateUpdateAndDelete)
{
    // Compared with an optional holding true, so neither an empty result nor a stored false
    // passes.
    EXPECT_EQ(awaitTask(service().createUser(" Asha ", "222222", cashierRole)), std::optional<bool>(true));
    // The service sends the name as typed; the backend keeps it without its blank ends.
    Json row = memberRow("Asha");
    ASSERT_FALSE(row.is_null());
    const QString id = QString::fromStdString(row["id"].get<std::string>());
    // createUser takes no code, so one is written directly to see that the update below leaves it
    // alone.
    backend.sql("UPDATE store_members SET code = 'A-1' WHERE id = ?", {id.toStdString()});

    // The role may be named by its code; the stored code stays.
    EXPECT_EQ(awaitTask(service().updateUser(id, "Asha R", "counter", false)), std::optional<bool>(true));
    row = memberRow("Asha R");
    EXPECT_EQ(row["role_id"], cashierRole.toStdString());
    EXPECT_EQ(row["code"], "A-1");
    // The raw row holds a number, and Json does not count 0 as equal to false.
    EXPECT_EQ(row["is_active"], 0);

    const auto found = awaitTask(service().getUserById(id));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->displayName, "Asha R");
    EXPECT_FALSE(awaitTask(service().getUserById("00000000-0000-0000-0000-000000000000")));

    EXPECT_EQ(awaitTask(service().deleteUser(id)), std::optional<bool>(true));
    EXPECT_TRUE(memberRow("Asha R").is_null());
    // Looking up an id that no member has gave an empty result above, and it leaves no report
    // behind either.
    EXPECT_TRUE(reports.empty());
}

TEST_F(UsersAgainstBackend, APinTakenUnderThePhoneIsToastedAndRefused)
{
    // Cleared so that the toast found below must come from this call.
    Messenger::instance().clearHistory();
    // This asks whether a value came back at all: a refused call gives an empty result.
    EXPECT_FALSE(awaitTask(service().createUser("Asha", "111111", cashierRole)));
    EXPECT_TRUE(Messenger::instance().history().contains(UserService::kPinInUse));
    EXPECT_TRUE(memberRow("Asha").is_null());

    // Bala starts with a free PIN, so the reset to 111111 can fail only over the PIN. The same
    // reset with 444444 then goes through, which shows that the refusal left the member usable.
    ASSERT_TRUE(awaitTask(service().createUser("Bala", "333333", cashierRole)));
    const QString bala = QString::fromStdString(memberRow("Bala")["id"].get<std::string>());
    Messenger::instance().clearHistory();
    EXPECT_FALSE(awaitTask(service().resetUserPin(bala, "111111")));
    EXPECT_TRUE(Messenger::instance().history().contains(UserService::kPinInUse));
    EXPECT_EQ(awaitTask(service().resetUserPin(bala, "444444")), std::optional<bool>(true));
}

TEST_F(UsersAgainstBackend, TheListNamesEachMembersRoleAndNeverReadsThePin)
{
    ASSERT_TRUE(awaitTask(service().createUser("Asha", "222222", cashierRole)));
    ASSERT_TRUE(awaitTask(service().createUser("Bala", "333333", cashierRole)));
    // Written directly because a role sent through the service by its code is stored by its id.
    // Asha keeps the id, so the list has to name the role from both forms.
    backend.sql("UPDATE store_members SET role_id = 'counter' WHERE display_name = 'Bala'");

    const auto members = awaitTask(service().fetchUsers());
    ASSERT_TRUE(members);
    // Asha, Bala and the signed-in member.
    ASSERT_EQ(members->size(), 3);
    EXPECT_EQ(members->at(0).displayName, "Bala") << "newest first";

    UsersController list(service(), RoleServices(*client));
    awaitTask(list.reload());
    QStringList roleTexts;
    for (int row = 0; row < list.users()->rowCount(); ++row)
        roleTexts << list.users()->data(list.users()->index(row), UserListModel::RoleTextRole).toString();
    // Newest first, the first two rows are Bala and Asha. The third is the signed-in member, whose
    // role is not the subject here.
    EXPECT_EQ(roleTexts.mid(0, 2), (QStringList{"Counter", "Counter"}));
}

TEST_F(UsersAgainstBackend, EditorChecksFieldsAndKeepsTheFormOnARefusal)
{
    const RegisteredRights owner = registerOwnersRights(backend, member);
    CreateUserController editor(service(), RoleServices(*client));
    // onInit is not awaited, so the test polls until the roles are in and this one may be chosen.
    editor.onInit();
    // Any role is the owner's to give, once the rights are in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.roleCount() > 0 && editor.roleChoiceBlock(cashierRole).isEmpty(); }));
    // One save has to report three fields together. The PIN has five digits; the confirmation has
    // six, so it passes the length check and fails on the match; and no role has been picked.
    editor.setDisplayName("Asha");
    editor.setPin("12345");
    editor.setConfirmPin("123456");
    awaitTask(editor.saveUser());
    EXPECT_EQ(editor.pinError(), "PIN must be exactly 6 digits");
    EXPECT_EQ(editor.confirmPinError(), "PINs do not match");
    EXPECT_EQ(editor.roleError(), "Role is required");
    EXPECT_TRUE(memberRow("Asha").is_null());

    // The route is opened now because the saves from here on pass the field checks, and what they
    // do to the editor's screen is the question.
    Router &router = openEditorRoute();
    // Well formed, so the editor lets it through and the backend is what refuses it.
    editor.setPin("111111");
    editor.setConfirmPin("111111");
    editor.selectRole(cashierRole);
    EXPECT_EQ(editor.selectedRoleName(), "Counter");
    Messenger::instance().clearHistory();
    awaitTask(editor.saveUser());
    EXPECT_EQ(router.currentPath(), "/create-user") << "a PIN clash keeps the editor open";
    EXPECT_FALSE(Messenger::instance().history().contains(trKey("user_saved")));
    EXPECT_EQ(editor.displayName(), "Asha");
    EXPECT_EQ(editor.pin(), "111111");

    // The same editor goes on: the name and role from the refused save are still in place, and a
    // new PIN is enough.
    editor.setPin("555555");
    editor.setConfirmPin("555555");
    awaitTask(editor.saveUser());
    EXPECT_EQ(router.currentPath(), "/users");
    EXPECT_TRUE(Messenger::instance().history().contains(trKey("user_saved"))) << "saved without a word";
    router.reset();
    EXPECT_FALSE(memberRow("Asha").is_null());
}

TEST_F(UsersAgainstBackend, EditingAMemberWhoseRoleIsACode)
{
    ASSERT_TRUE(awaitTask(service().createUser("Asha", "222222", cashierRole)));
    backend.sql("UPDATE store_members SET role_id = 'counter' WHERE display_name = 'Asha'");
    const auto members = awaitTask(service().fetchUsers());
    ASSERT_TRUE(members);
    const UsersModel asha = members->at(0);

    // Passing a member as the third argument puts the editor in editing mode. The roles are
    // fetched by an awaited call here, without onInit.
    CreateUserController editor(service(), RoleServices(*client), QVariant::fromValue(asha));
    awaitTask(editor.fetchRoles());
    EXPECT_TRUE(editor.isEditing());
    EXPECT_TRUE(editor.isActive());
    EXPECT_EQ(editor.selectedRoleName(), "") << "the field shows roles by id only";
    EXPECT_TRUE(editor.validate()) << "the code still passes the role check";

    Router &router = openEditorRoute();
    // Neither a PIN nor a role is chosen, so the save works from the member's stored role code.
    // The last check shows the code "counter" replaced by the role's id in the row.
    editor.setDisplayName("Asha R");
    awaitTask(editor.saveUser());
    EXPECT_EQ(router.currentPath(), "/users");
    router.reset();
    EXPECT_EQ(memberRow("Asha R")["role_id"], cashierRole.toStdString());
}

TEST_F(UsersAgainstBackend, ChangePinDialog)
{
    ASSERT_TRUE(awaitTask(service().createUser("Asha", "222222", cashierRole)));
    const Json before = memberRow("Asha");
    const auto members = awaitTask(service().fetchUsers());
    ASSERT_TRUE(members);
    CreateUserController editor(service(), RoleServices(*client), QVariant::fromValue(members->at(0)));
    // Stands in for the dialog, which closes on pinChanged.
    bool closed = false;
    QObject::connect(&editor, &CreateUserController::pinChanged, [&closed] { closed = true; });

    // A PIN another member of the phone holds: the dialog stays with what was typed.
    editor.setPin("111111");
    editor.setConfirmPin("111111");
    Messenger::instance().clearHistory();
    editor.changePin();
    // changePin gives nothing to await, so the failure message marks the end of the attempt.
    // Checking closed before it would prove nothing, as the answer might still be on its way.
    ASSERT_TRUE(QTest::qWaitFor([] { return Messenger::instance().history().contains("Failed to change PIN"); }));
    EXPECT_FALSE(closed);
    EXPECT_EQ(editor.pin(), "111111");

    editor.setPin("777777");
    editor.setConfirmPin("777777");
    editor.changePin();
    ASSERT_TRUE(QTest::qWaitFor([&closed] { return closed; }));
    // A successful change empties both fields, where the refused one kept them.
    EXPECT_TRUE(editor.pin().isEmpty());
    EXPECT_TRUE(editor.confirmPin().isEmpty());
    EXPECT_TRUE(Messenger::instance().history().contains("PIN changed successfully"));
    EXPECT_NE(memberRow("Asha")["pin_hash"], before["pin_hash"]);
}

// The owner signs a member out of every terminal from the editor, after saying
// so: the member's session ends and no terminal keeps a token of theirs.
TEST_F(UsersAgainstBackend, SigningAMemberOutOfEveryTerminal)
{
    ASSERT_TRUE(awaitTask(service().createUser("Asha", "222222", cashierRole)));
    const std::string ashaId = memberRow("Asha")["id"].get<std::string>();
    // A client of its own, signed in as Asha, so that the owner's session and hers can be told
    // apart.
    TestHttp till(backend.url(), backend.anonKey());
    const HttpResult signedIn = till.post("/functions/v1/login_with_pin", {{"mobile_number", member.phone}, {"pin", "222222"}});
    ASSERT_EQ(signedIn.status, 200) << signedIn.body.toStdString();
    till.setToken(QString::fromStdString(signedIn.json()["access_token"].get<std::string>()));
    // Counts Asha's sign-ins that have not been revoked: 1 after the login, 0 once she is signed
    // out.
    const auto liveTokens = [&] {
        return backend.sql("SELECT count(*) AS n FROM auth_sign_in_devices WHERE member_id = ? AND revoked_at IS NULL",
                           {ashaId})
            .front()["n"]
            .get<std::int64_t>();
    };
    ASSERT_EQ(liveTokens(), 1);

    const auto members = awaitTask(service().fetchUsers());
    ASSERT_TRUE(members);
    CreateUserController editor(service(), RoleServices(*client), QVariant::fromValue(members->at(0)));
    // The answerer below captures this test's locals by reference, while Messenger outlives the
    // test. Taking it back in a destructor covers the early returns of the ASSERT lines too.
    const struct AnswererBack
    {
        ~AnswererBack() { Messenger::instance().setDialogAnswerer({}); }
    } answererBack;
    QStringList asked;
    bool answer = false;
    // Reads answer at the moment of asking, so the one answerer says no the first time and yes the
    // second.
    Messenger::instance().setDialogAnswerer([&](const QString &title, const QString &message) {
        asked << title + " " + message;
        return answer;
    });
    Messenger::instance().clearHistory();

    editor.signOutEverywhere();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty(); }));
    EXPECT_EQ(asked.first(), "Sign out of all terminals? Asha will have to sign in again with their PIN on every terminal.");
    EXPECT_FALSE(editor.isSigningOut()) << "a refusal of the question does nothing";
    // A plain request serves as the probe: 200 while her token is good, 401 once it has been
    // ended.
    EXPECT_EQ(till.get("/rest/v1/products?select=id").status, 200);

    answer = true;
    editor.signOutEverywhere();
    ASSERT_TRUE(QTest::qWaitFor([] { return Messenger::instance().history().contains("Signed out of all terminals"); }));
    EXPECT_FALSE(editor.isSigningOut());
    EXPECT_EQ(till.get("/rest/v1/products?select=id").status, 401);
    EXPECT_EQ(liveTokens(), 0);
    EXPECT_TRUE(reports.empty());
}

} // namespace
} // namespace orvek::test
