/*
 * Exercises sign-in by a phone code and what the session it opens may read. A code goes out
 * through the send_otp function, is picked up from the backend's outbox and is traded for tokens
 * at the auth verify endpoint. The later tests skip the codes and use members' ready access tokens
 * to check that one store's data stays hidden from another. The fixture gives each test a fresh
 * backend, so codes, roles and stores do not carry over.
 */
#include "backend/signin/signin_backend_fixture.h"

namespace orvek::test {
namespace {

using PhoneOtpTest = SigninBackendTest;
using json = nlohmann::ordered_json;

HttpResult verify(TestHttp &http, const std::string &phone, const std::string &code)
{
    return http.post("/auth/v1/verify", {{"phone", phone}, {"token", code}, {"type", "sms"}});
}

TEST_F(PhoneOtpTest, ACodeSentBySendOtpIsAcceptedOnceByTheAuthVerify)
{
    // The fixture's member is registered under this number; without such a member send_otp answers
    // 404 and puts no code in the outbox.
    const HttpResult sent = http->post("/functions/v1/send_otp", {{"mobile_number", "+919876543210"}});
    ASSERT_EQ(sent.status, 200) << sent.body.toStdString();
    const std::string code = codeFromOutbox("+919876543210");
    ASSERT_EQ(code.size(), 6u);

    const HttpResult accepted = verify(*http, "+919876543210", code);
    ASSERT_EQ(accepted.status, 200) << accepted.body.toStdString();
    EXPECT_TRUE(accepted.json()["access_token"].is_string());
    EXPECT_TRUE(accepted.json()["refresh_token"].is_string());

    // The first verify used the code up, so the very same request must now fail.
    EXPECT_NE(verify(*http, "+919876543210", code).status, 200) << "a code works once";
}

TEST_F(PhoneOtpTest, WrongExpiredAndSupersededCodesAreRefused)
{
    http->post("/functions/v1/send_otp", {{"mobile_number", "+919876543210"}});
    const std::string first = codeFromOutbox("+919876543210");
    // Whatever code was issued, this one differs from it: if the code happens to be 000000, 111111
    // is sent instead.
    const std::string wrong = first == "000000" ? "111111" : "000000";
    EXPECT_EQ(verify(*http, "+919876543210", wrong).status, 403);

    http->post("/functions/v1/send_otp", {{"mobile_number", "+919876543210"}});
    const std::string second = codeFromOutbox("+919876543210");
    // Two codes may come out equal by chance. The first would then still be valid as the second,
    // so the check is skipped.
    if (second != first)
        EXPECT_NE(verify(*http, "+919876543210", first).status, 200) << "a resend retires the earlier code";

    // Moves the expiry of every stored code into the past. The second code has not been used or
    // replaced, so its age is the one reason left for the 403.
    backend->sql("UPDATE auth_otps SET expires_at = '2000-01-01T00:00:00.000+00:00'");
    EXPECT_EQ(verify(*http, "+919876543210", second).status, 403);
}

TEST_F(PhoneOtpTest, UnregisteredAndMalformedPhonesGetAReasonAndNoCode)
{
    const HttpResult unknown = http->post("/functions/v1/send_otp", {{"mobile_number", "+911234567890"}});
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.json()["message"], "Mobile number is not registered");
    // An empty string from the outbox means that no code was written for the number.
    EXPECT_EQ(codeFromOutbox("+911234567890"), "");

    const HttpResult malformed = http->post("/functions/v1/send_otp", {{"mobile_number", "12ab"}});
    EXPECT_EQ(malformed.status, 400);
    EXPECT_TRUE(malformed.json()["message"].is_string());
}

TEST_F(PhoneOtpTest, TheStoreProfileIsAlwaysTheCallersOwn)
{
    const TestBackend::Member other = backend->createStoreWithMember("Other Shop");
    backend->sql("UPDATE stores SET metadata = ?, address = 'Main Road 1' WHERE id = ?",
                 {json{{"upi_id", "corner@upi"}}.dump(), member.storeId});
    backend->sql("UPDATE store_members SET is_owner = 1 WHERE id = ?", {member.memberId});

    http->setToken(QString::fromStdString(member.accessToken));
    const json mine = http->get("/functions/v1/get_store").json();
    EXPECT_EQ(mine["store"]["id"], member.storeId);
    EXPECT_EQ(mine["store"]["metadata"]["upi_id"], "corner@upi");
    EXPECT_EQ(mine["mobile_number"], "+919876543210");

    http->setToken(QString::fromStdString(other.accessToken));
    // The request names the first store while the token belongs to the other. The answer must
    // follow the token, so the parameter cannot be used to read a foreign profile.
    const json theirs = http->get("/functions/v1/get_store?store_id=" + QString::fromStdString(member.storeId)).json();
    EXPECT_EQ(theirs["store"]["id"], other.storeId);

    http->clearToken();
    EXPECT_EQ(http->get("/functions/v1/get_store").status, 401);
}

TEST_F(PhoneOtpTest, RolesAndGrantsOfOneStoreAreInvisibleToAnother)
{
    const std::string roleId = grantRole(member, {"pos.sale"});
    const TestBackend::Member other = backend->createStoreWithMember("Other Shop");

    http->setToken(QString::fromStdString(other.accessToken));
    const json grants =
        http->get("/rest/v1/store_role_permissions?select=*&store_role_id=eq." + QString::fromStdString(roleId)).json();
    // Asking by the foreign role's id gives an empty list rather than an error.
    EXPECT_EQ(grants, json::array());
    EXPECT_EQ(http->get("/rest/v1/store_roles?select=*").json(), json::array());
    // The catalogue is shared by every signed-in member.
    EXPECT_GT(http->get("/rest/v1/auth_permissions?select=id").json().size(), 100u);

    http->setToken(QString::fromStdString(member.accessToken));
    // The same query by the role's own store finds its single grant, which shows that the empty
    // list above came from the store boundary and not from a missing row.
    EXPECT_EQ(http->get("/rest/v1/store_role_permissions?select=*&store_role_id=eq." + QString::fromStdString(roleId))
                  .json()
                  .size(),
              1u);
}

} // namespace
} // namespace orvek::test
