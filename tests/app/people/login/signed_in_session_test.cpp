// The session a PIN sign-in opens, read from the answer as the backend sends it, and
// made again at start-up from what the sign-in kept.
#include "core/session/missing_right.h"
#include "core/translations/app_translations.h"
#include "core/session/session.h"
#include "core/storages/secure_storage.h"
#include "people/screens/login/models/login_model.h"
#include "people/services/signed_in_session.h"
#include "platform/backend_client/backend_client.h"
#include "support/await_task.h"
#include "support/secure_store_fixture.h"

#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace orvek::test {
namespace {

// A sign-in answer for one store whose catalogue has three rights, the member's role
// allowing "pos.sale" alone.
Json signInAnswer(bool owner)
{
    // The refused rights are listed too, with allowed set to false: the session needs their names
    // to say which right is missing.
    const Json rights = Json::parse(R"([
        {"permission_id": "p1", "code": "pos.sale", "name": "Sales: sell", "allowed": true},
        {"permission_id": "p2", "code": "users.manage", "name": "Users: manage", "allowed": false},
        {"permission_id": "p3", "code": "pos.refund_invoice", "name": "Sales: refund", "allowed": false}])");
    // The stores need Json::array, since the JSON library can turn a braced list of key and value
    // pairs into an object.
    return Json{{"success", true},
                {"access_token", "access"},
                {"refresh_token", "refresh"},
                {"user", {{"id", "user-1"}}},
                {"stores",
                 Json::array({{{"id", "store-1"},
                               {"name", "Corner Shop"},
                               {"member",
                                {{"id", "member-1"},
                                 {"store_id", "store-1"},
                                 {"role_id", "role-1"},
                                 {"is_owner", owner},
                                 {"is_active", true}}},
                               {"permissions", rights}}})}};
}

class SignedInSession : public SecureStoreFixture
{
protected:
    // The tests start no backend. The client serves as the key under which a session is opened,
    // found and closed.
    BackendClient client{QStringLiteral("http://127.0.0.1:9"), QStringLiteral("key")};
};

TEST_F(SignedInSession, TheOwnerPassesEveryRuleAMemberOnlyWhatTheRoleAllows)
{
    // The code a.code.not.listed is absent from the catalogue on purpose of the check: the owner
    // passes even there, and a member is refused.
    const struct
    {
        const char *who;
        bool owner;
        QStringList allowed;
        QStringList refused;
    } cases[] = {
        {"the store's owner", true, {"pos.sale", "users.manage", "pos.refund_invoice", "a.code.not.listed"}, {}},
        {"a member", false, {"pos.sale"}, {"users.manage", "pos.refund_invoice", "a.code.not.listed"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.who);
        // The answer goes from JSON to LoginModel, then to session details, and open ties the
        // result to the client. The second pass opens on the same client and so replaces the
        // session of the first; the reference is used only within its own pass.
        const Session &session = Session::open(client, sessionDetailsOf(LoginModel::fromJson(signInAnswer(c.owner))));
        EXPECT_EQ(Session::of(client), &session);
        EXPECT_EQ(session.storeId(), "store-1");
        EXPECT_EQ(session.memberId(), "member-1");
        EXPECT_EQ(session.userId(), "user-1");
        EXPECT_EQ(session.roleId(), "role-1");
        EXPECT_EQ(session.isOwner(), c.owner);
        for (const QString &code : c.allowed)
            EXPECT_TRUE(session.isAllowed(code)) << code.toStdString();
        for (const QString &code : c.refused)
            EXPECT_FALSE(session.isAllowed(code)) << code.toStdString();
        const QVariantMap flags = session.flags();
        // One flag for each right in the catalogue. The unlisted code gets none, even for the
        // owner, who is allowed it, so such a code has to be asked through isAllowed.
        EXPECT_EQ(flags.size(), 3);
        EXPECT_EQ(flags.value("users.manage").toBool(), c.owner);
        EXPECT_TRUE(flags.value("pos.sale").toBool());
        // Expected for the owner as well: missingRight gives the wording for a code and does not
        // ask whether the right is held.
        EXPECT_EQ(session.missingRight("users.manage"), missingRightText("Users: manage"));
    }
}

// The right a greyed control needs is named in the screens' language; a right the
// tables do not know goes by the catalogue's name.
TEST_F(SignedInSession, AMissingRightIsNamedInTheScreensLanguage)
{
    const Session &session = Session::open(client, sessionDetailsOf(LoginModel::fromJson(signInAnswer(false))));
    // The language belongs to a shared instance. The texts are therefore collected first and
    // English is set again before the checks, so later tests do not run in Arabic.
    AppTranslations::instance().setLanguage(QStringLiteral("ar"));
    const QString users = session.missingRight("users.manage");
    const QString unknown = session.missingRight("a.code.not.listed");
    // Built while Arabic is still set, so that the wording around the name can match as well as
    // the name.
    const QString named = missingRightText(QString::fromUtf8("المستخدمون: إدارة"));
    AppTranslations::instance().setLanguage(QStringLiteral("en"));
    EXPECT_EQ(users, named) << users.toStdString();
    EXPECT_FALSE(users.contains(QStringLiteral("Users"))) << users.toStdString();
    // With neither a translation nor a catalogue name to use, the text must still show the code
    // itself.
    EXPECT_TRUE(unknown.contains(QStringLiteral("a.code.not.listed"))) << unknown.toStdString();
}

TEST_F(SignedInSession, SigningInAgainReplacesTheSessionAndSigningOutEndsIt)
{
    Session &first = Session::open(client, sessionDetailsOf(LoginModel::fromJson(signInAnswer(true))));
    // A QPointer becomes null when its object is deleted, so the end of the first session can be
    // seen without touching it.
    QPointer<Session> kept(&first);
    Json another = signInAnswer(false);
    // Changing the store id is enough to tell the second session from the first.
    another["stores"][0]["id"] = "store-2";
    // Do not use first after this call: the old session is deleted once the event loop runs, which
    // the wait below allows for.
    const Session &second = Session::open(client, sessionDetailsOf(LoginModel::fromJson(another)));
    EXPECT_EQ(Session::of(client), &second);
    EXPECT_EQ(sessionStoreId(client), std::optional<QString>("store-2"));
    // Whoever kept the first one sees it gone once the calls under it have returned.
    ASSERT_TRUE(QTest::qWaitFor([&] { return kept.isNull(); }));

    // After closing, the lookups answer with a null pointer and empty optionals, not with the ids
    // of the last session.
    Session::close(client);
    EXPECT_EQ(Session::of(client), nullptr);
    EXPECT_EQ(sessionStoreId(client), std::nullopt);
    EXPECT_EQ(sessionMemberId(client), std::nullopt);
}

TEST_F(SignedInSession, AStartUpMakesTheSessionTheLastSignInKept)
{
    const SessionDetails signedIn = sessionDetailsOf(LoginModel::fromJson(signInAnswer(true)));
    // Stores the details but does not mark the member as signed in, which is why the first restore
    // below makes no session.
    awaitTask(keepSessionForRestart(signedIn));

    // Signed out: nothing is made from what is left.
    awaitTask(restoreSession(client));
    EXPECT_EQ(Session::of(client), nullptr);

    // The login status decides: the kept details are the same as before, and now a session is made
    // from them.
    awaitTask(SecureStorage::setLoginStatus(true));
    awaitTask(restoreSession(client));
    const Session *restored = Session::of(client);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->storeId(), signedIn.storeId);
    EXPECT_EQ(restored->userId(), signedIn.userId);
    EXPECT_EQ(restored->memberId(), signedIn.memberId);
    EXPECT_EQ(restored->roleId(), signedIn.roleId);
    EXPECT_TRUE(restored->isOwner());
    // The rights come back along with the ids, so permission checks work after a restart without a
    // new sign-in answer.
    EXPECT_EQ(restored->details().rights, signedIn.rights);
}

} // namespace
} // namespace orvek::test
