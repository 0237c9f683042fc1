// Access tokens, refresh rotation, sign-out and phone OTP verification.
#include "support/test_backend.h"
#include "support/test_http.h"

#include "backend/auth/jwt.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace orvek::test;
using json = nlohmann::ordered_json;

namespace {

// GoogleTest builds a new fixture for each test, so each one starts with its own backend, store
// and client. SetUp gives the client no access token; tests set and clear it themselves, and that
// state carries over from one request to the next. The client is declared after the backend, so it
// is destroyed first.
class Auth : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shop = backend.createStoreWithMember("Shop A");
        http = std::make_unique<TestHttp>(backend.url(), backend.anonKey());
    }
    HttpResult refresh(const std::string &token)
    {
        // Nothing is asserted here, so the same helper serves refreshes that must succeed and
        // those that must be refused.
        return http->post("/auth/v1/token?grant_type=refresh_token", {{"refresh_token", token}});
    }

    TestBackend backend;
    TestBackend::Member shop;
    std::unique_ptr<TestHttp> http;
};

TEST_F(Auth, ExpiredAndForgedTokensAreRefusedWith401)
{
    // Expiry has its own code and message, unlike the forged tokens below, which must be answered
    // with a text containing "unauthorized".
    http->setToken(QString::fromStdString(backend.expiredTokenFor(shop)));
    auto r = http->get("/rest/v1/stores");
    EXPECT_EQ(r.status, 401);
    EXPECT_EQ(r.json()["code"], "PGRST301");
    EXPECT_EQ(r.json()["message"], "JWT expired");

    // Same claims, signed with another secret; a token with its payload edited; an unsigned token.
    const json claims = {{"sub", shop.userId}, {"role", "authenticated"}, {"store_id", shop.storeId},
                         {"exp", QDateTime::currentSecsSinceEpoch() + 600}};
    // These claims expire 600 seconds from now, so the signature is the only thing wrong with this
    // token.
    const std::string forged = orvek::backend::auth::signJwt(claims, "not-the-secret").toStdString();
    std::string edited = shop.accessToken;
    const auto firstDot = edited.find('.');
    const auto secondDot = edited.find('.', firstDot + 1);
    // Only the part between the two dots is swapped. The header and signature stay those of a
    // genuine token, so the signature no longer fits the payload, and the far-off expiry rules out
    // a refusal for age.
    edited.replace(firstDot + 1, secondDot - firstDot - 1,
                   QByteArray::fromStdString(json({{"sub", "x"}, {"role", "authenticated"}, {"store_id", "y"}, {"exp", 9999999999}}).dump())
                       .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals).toStdString());
    // The header names no algorithm and nothing follows the last dot, so the signature part is
    // empty.
    const std::string unsignedToken = QByteArray(R"({"alg":"none"})").toBase64(QByteArray::Base64UrlEncoding).toStdString() + "."
                                      + QByteArray::fromStdString(claims.dump()).toBase64(QByteArray::Base64UrlEncoding).toStdString() + ".";
    for (const std::string &token : {forged, edited, unsignedToken, std::string("garbage")}) {
        http->setToken(QString::fromStdString(token));
        // Table, RPC and function routes are each tried, because a check lacking on one of them
        // would not show on the others.
        for (const char *path : {"/rest/v1/stores", "/rest/v1/rpc/anything", "/functions/v1/anything"}) {
            r = http->get(path);
            EXPECT_EQ(r.status, 401) << path;
            const std::string message = r.json().value("message", "");
            // The text is lowered first, so the match ignores case; indexOf gives -1 when the word
            // is absent.
            EXPECT_NE(QString::fromStdString(message).toLower().indexOf("unauthorized"), -1) << message;
        }
    }

    // The control: the genuine token opens the same route, so the refusals above come from the
    // tokens and not from the route.
    http->setToken(QString::fromStdString(shop.accessToken));
    EXPECT_EQ(http->get("/rest/v1/stores").status, 200);
}

TEST_F(Auth, RefreshRotatesAndASpentTokenIsRefused)
{
    auto r = refresh(shop.refreshToken);
    ASSERT_EQ(r.status, 200) << r.body.toStdString();
    const json session = r.json();
    EXPECT_EQ(session["token_type"], "bearer");
    EXPECT_EQ(session["expires_in"], 3600);
    // Rotation means that the answer carries a different refresh token from the one just spent.
    EXPECT_NE(session["refresh_token"], shop.refreshToken);
    EXPECT_EQ(session["user"]["id"], shop.userId);

    // The new access token keeps the member's store.
    http->setToken(QString::fromStdString(session["access_token"].get<std::string>()));
    // Comparing with a one-element array also proves that no other store is visible to this token.
    EXPECT_EQ(http->get("/rest/v1/stores?select=id").json(), json::array({{{"id", shop.storeId}}}));
    http->clearToken();

    // The first token was spent at the start of the test, so this second use must be refused with
    // the code for reuse.
    r = refresh(shop.refreshToken);
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(r.json()["msg"], "Invalid Refresh Token: Already Used");
    EXPECT_EQ(r.json()["error_code"], "refresh_token_already_used");

    // The successor still works after the reuse above, so presenting a spent token does not end
    // the session.
    r = refresh(session["refresh_token"]);
    EXPECT_EQ(r.status, 200);
    // An unknown token, an empty one and a grant type other than refresh_token are all answered
    // with 400.
    EXPECT_EQ(refresh("made-up").status, 400);
    EXPECT_EQ(refresh("").status, 400);
    EXPECT_EQ(http->post("/auth/v1/token?grant_type=password", {{"refresh_token", "x"}}).status, 400);

    // Only hashes are stored.
    for (const auto &row : backend.sql("SELECT token_hash FROM auth_refresh_tokens"))
        EXPECT_NE(row["token_hash"], session["refresh_token"]);
}

TEST_F(Auth, ADeactivatedMemberGetsNoNewTokens)
{
    const std::string role = "22222222-2222-4222-8222-222222222222";
    // The role is changed in the database after the session was issued, so it can only show in a
    // token made from the member's current row.
    backend.sql("UPDATE store_members SET role_id = ? WHERE id = ?", {role, shop.memberId});
    auto r = refresh(shop.refreshToken);
    ASSERT_EQ(r.status, 200);
    // The access token is decoded with the backend's own secret, because the role is a claim
    // inside it and is not read from the answer's other fields.
    const auto claims = orvek::backend::auth::verifyJwt(QByteArray::fromStdString(r.json()["access_token"].get<std::string>()),
                                                        backend.backend().jwtSecret()).claims;
    EXPECT_EQ(claims["role_id"], role) << "a changed role reaches the next token";

    backend.sql("UPDATE store_members SET is_active = 0 WHERE id = ?", {shop.memberId});
    // This sends the rotated token, not the first one. The first is already spent and would be
    // refused for reuse, which would hide the effect of deactivation.
    r = refresh(r.json()["refresh_token"]);
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(r.json()["msg"], "Invalid Refresh Token: Session Expired");
}

TEST_F(Auth, LogoutEndsTheSessionsRefreshTokens)
{
    // A second session of the same member is issued directly, to show which sessions a sign-out
    // reaches.
    const auto second = backend.issueSession({shop.userId, shop.phone, shop.memberId, shop.storeId, ""});
    http->setToken(QString::fromStdString(shop.accessToken));
    // Without a scope, only the session behind the access token ends; the check on the second
    // session below relies on this.
    EXPECT_EQ(http->post("/auth/v1/logout", json::object()).status, 204);
    http->clearToken();
    auto r = refresh(shop.refreshToken);
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(refresh(second.refreshToken).status, 200) << "another session of the user survives a local sign-out";

    const auto third = backend.issueSession({shop.userId, shop.phone, shop.memberId, shop.storeId, ""});
    http->setToken(QString::fromStdString(third.accessToken));
    // With the global scope, the refresh token of the calling session must be refused as well.
    EXPECT_EQ(http->post("/auth/v1/logout?scope=global", json::object()).status, 204);
    http->clearToken();
    EXPECT_EQ(refresh(third.refreshToken).status, 400);
    // The token was cleared above, so this sign-out comes from nobody and is refused.
    EXPECT_EQ(http->post("/auth/v1/logout", json::object()).status, 401);
}

TEST_F(Auth, PhoneOtpVerifiesOnceWithinItsAttempts)
{
    // The code is issued for a number written with spaces and verified without them, so both
    // spellings must lead to the same number. The user's phone later comes back without the plus
    // sign too.
    const std::string code = backend.issueOtp("+91 98765 43210");
    // The wrong guess is 000000 unless that happens to be the real code, in which case it is
    // 111111, so it can never match by chance.
    auto r = http->post("/auth/v1/verify", {{"phone", "+919876543210"}, {"token", code == "000000" ? "111111" : "000000"}, {"type", "sms"}});
    EXPECT_EQ(r.status, 403);
    EXPECT_EQ(r.json()["msg"], "Token has expired or is invalid");

    r = http->post("/auth/v1/verify", {{"phone", "+919876543210"}, {"token", code}, {"type", "sms"}});
    ASSERT_EQ(r.status, 200) << r.body.toStdString();
    EXPECT_FALSE(r.json()["access_token"].get<std::string>().empty());
    EXPECT_EQ(r.json()["user"]["phone"], "919876543210");

    r = http->post("/auth/v1/verify", {{"phone", "+919876543210"}, {"token", code}, {"type", "sms"}});
    EXPECT_EQ(r.status, 403) << "a code works once";

    // Too many wrong attempts lock the code even when the right one follows.
    const std::string next = backend.issueOtp("+919876543210");
    // The same precaution again: a guess equal to the code would verify it and spoil the count of
    // failures.
    const std::string wrong = next == "123456" ? "654321" : "123456";
    for (int i = 0; i < 5; ++i)
        http->post("/auth/v1/verify", {{"phone", "+919876543210"}, {"token", wrong}, {"type", "sms"}});
    // After five failures even the right code gets 429, which differs from the 403 of a wrong or
    // used code.
    r = http->post("/auth/v1/verify", {{"phone", "+919876543210"}, {"token", next}, {"type", "sms"}});
    EXPECT_EQ(r.status, 429);

    // The code reached the outbox; the database holds only its hash.
    QFile outbox(backend.dataDir() + "/outbox.log");
    // A failed open stops the test here, since reading an unopened file would only give a
    // misleading mismatch below.
    ASSERT_TRUE(outbox.open(QIODevice::ReadOnly));
    EXPECT_TRUE(outbox.readAll().contains(QByteArray::fromStdString(next)));
    for (const auto &row : backend.sql("SELECT code_hash FROM auth_otps"))
        EXPECT_NE(row["code_hash"], next);
}

} // namespace
