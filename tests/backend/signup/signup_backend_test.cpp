// Sign-up, PIN reset and account deletion on the local backend: the codes come
// from the outbox, the PINs are checked by the real sign-in.
#include "backend/signin/signin_backend_fixture.h"

#include "backend/schema/schema.h"
#include "support/outbox.h"

namespace orvek::test {
namespace {

using json = nlohmann::ordered_json;

// Written with blanks on purpose, as a person may type it. Requests use this form or the one
// without blanks, and the backend has to treat both as one number.
constexpr auto kPhone = "+91 90000 12345";
// The same number as the outbox and the stored codes know it: digits only, without plus or blanks.
constexpr auto kPhoneDigits = "919000012345";

// Adds the steps of a sign-up to the fixture. The fixture's own member stays in place as the owner
// of a second store, used to check that a foreign session gains nothing and that a deletion spares
// others.
class SignupBackendTest : public SigninBackendTest
{
protected:
    // A complete request that the backend accepts; tests change single fields of it. The mobile
    // number has to be the one verified in verifiedSignup.
    json storeRequest(const std::string &pin = "135790") const
    {
        return {{"business_name", "Fresh Mart"}, {"mobile_number", "+919000012345"}, {"address", "12 Market Road"},
                {"signup_source", "self"},       {"pin", pin},                        {"country_code", "IN"},
                {"state", "Kerala"}};
    }

    // Sign-up up to the verified session; returns the verify answer.
    json verifiedSignup()
    {
        // Drops a session left by an earlier step, so that the code is requested and checked as by
        // someone not signed in.
        http->clearToken();
        const HttpResult sent = http->post("/functions/v1/send_signup_otp", {{"mobile_number", kPhone}});
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_EQ(sent.status, 200) << sent.body.toStdString();
        const HttpResult verified = http->post("/functions/v1/verify_otp",
                                               {{"mobile_number", kPhone}, {"otp", code("signup")}});
        EXPECT_EQ(verified.status, 200) << verified.body.toStdString();
        return verified.json();
    }

    // Leaves the sign-up session set on the shared client. Callers that go on as somebody else
    // must clear or replace it.
    HttpResult onboard(const json &verified, const json &request)
    {
        // Without a token in the answer an empty one is set, and the failure shows in the status
        // of the onboarding call.
        http->setToken(QString::fromStdString(verified.value("access_token", std::string())));
        return http->post("/functions/v1/onboard_new_store", request);
    }

    // Runs the whole sign-up with the default details and clears the session, so the next request
    // is made without one. Returns the new store's id, or an empty string if the answer has none.
    std::string signedUpStore()
    {
        const HttpResult created = onboard(verifiedSignup(), storeRequest());
        EXPECT_EQ(created.status, 200) << created.body.toStdString();
        http->clearToken();
        return created.json().value("store_id", std::string());
    }

    // The newest code for the sign-up number, told apart by purpose: signup, reset_pin or sms.
    // Read it only after the request that sends it.
    std::string code(const std::string &purpose) const
    {
        return lastOutboxCode(backend->dataDir(), kPhoneDigits, purpose);
    }

    // Counts the rows returned, so the query should select plain rows, not count(*), which would
    // give one row whatever the number. It takes exactly one placeholder.
    std::size_t count(const std::string &sql, const std::string &arg)
    {
        return backend->sql(sql, {arg}).size();
    }
};

TEST_F(SignupBackendTest, NewStoreCanSignInAndSellAtOnce)
{
    const json verified = verifiedSignup();
    ASSERT_TRUE(verified["access_token"].is_string());
    ASSERT_TRUE(verified["user"]["id"].is_string());

    const HttpResult created = onboard(verified, storeRequest());
    ASSERT_EQ(created.status, 200) << created.body.toStdString();
    const json answer = created.json();
    const std::string storeId = answer["store_id"];
    // The store belongs to the user created when the code was verified, not to a second one made
    // during onboarding.
    EXPECT_EQ(answer["user_id"], verified["user"]["id"]);
    EXPECT_EQ(answer["owner_member_created"], true);
    EXPECT_EQ(answer["mobile_number"], "+919000012345");

    // The owner's phone is kept without blanks, the PIN only as a hash.
    const auto owner = backend->sql("SELECT phone, pin_hash, is_owner, role_id FROM store_members WHERE store_id = ?", {storeId});
    ASSERT_EQ(owner.size(), 1u);
    EXPECT_EQ(owner[0]["phone"], "+919000012345");
    EXPECT_EQ(owner[0]["is_owner"], 1);
    // Searches the whole stored text, so the PIN may not appear even as a part of it.
    EXPECT_EQ(owner[0]["pin_hash"].get<std::string>().find("135790"), std::string::npos);

    // The request named a country but no currency, tax or payment method. These rows must come
    // from the onboarding itself, or the store could not sell at once.
    EXPECT_EQ(count("SELECT id FROM store_settings WHERE store_id = ? AND currency_code = 'INR'", storeId), 1u);
    EXPECT_GE(count("SELECT id FROM tax_configurations WHERE store_id = ? AND is_default = 1", storeId), 1u);
    EXPECT_GE(count("SELECT method_id FROM store_payment_methods WHERE store_id = ? AND enabled_for_sale = 1", storeId), 1u);

    // The sign-up session is dropped so that the phone and PIN alone have to open the store.
    http->clearToken();
    const HttpResult signedIn = signIn("+919000012345", "135790");
    ASSERT_EQ(signedIn.status, 200) << signedIn.body.toStdString();
    const json store = signedIn.json()["stores"][0];
    EXPECT_EQ(store["id"], storeId);
    // The owner may not be refused any permission listed; a failure prints the entry concerned.
    for (const auto &permission : store["permissions"])
        EXPECT_TRUE(permission["allowed"].get<bool>()) << permission.dump();
}

TEST_F(SignupBackendTest, BadStoreDetailsCreateNothing)
{
    // One session serves all the cases, so a refusal must not use it up; otherwise later cases
    // would fail for that reason and not name their own field.
    const json verified = verifiedSignup();
    // Starts from the valid request and replaces one field, which leaves that field as the only
    // cause of the refusal.
    auto with = [&](const char *key, json value) {
        json request = storeRequest();
        request[key] = std::move(value);
        return request;
    };
    // Each case pairs a request with a piece of text its message must contain. The PIN of
    // Arabic-Indic digits has six characters that count as digits in Unicode, yet only ASCII
    // digits are accepted. Texas is a real state but not one of the request's country, and the
    // last number is not the one that was verified.
    const std::vector<std::pair<json, std::string>> cases = {
        {with("business_name", "   "), "Store name"},
        {with("business_name", std::string(101, 'a')), "Store name"},
        {with("address", ""), "Address"},
        {with("address", std::string(501, 'a')), "Address"},
        {with("pin", "12345a"), "6 digits"},
        {with("pin", "12345"), "6 digits"},
        {with("pin", "١٢٣٤٥٦"), "6 digits"},
        {with("country_code", "XX"), "country"},
        {with("state", "Texas"), "state"},
        {with("mobile_number", "+919000099999"), "Verify"},
    };
    for (const auto &[request, message] : cases) {
        const HttpResult refused = onboard(verified, request);
        EXPECT_GE(refused.status, 400) << request.dump();
        EXPECT_NE(refused.json().value("message", std::string()).find(message), std::string::npos)
            << refused.body.toStdString();
    }
    EXPECT_TRUE(backend->sql("SELECT id FROM stores WHERE name = 'Fresh Mart'").empty());
    EXPECT_TRUE(backend->sql("SELECT id FROM store_members WHERE phone = '+919000012345'").empty());

    // Without the sign-up session nobody can create a store for the number.
    http->setToken(QString::fromStdString(member.accessToken));
    // The token is valid, so this is a 403 and not a 401: the session is real but was not opened
    // by verifying this number.
    EXPECT_EQ(http->post("/functions/v1/onboard_new_store", storeRequest()).status, 403);
}

TEST_F(SignupBackendTest, RegisteredNumberCannotSignUpAgain)
{
    signedUpStore();
    // Sent without blanks although the sign-up verified the form with blanks, so the number has to
    // be recognised across both spellings.
    const HttpResult again = http->post("/functions/v1/send_signup_otp", {{"mobile_number", "+919000012345"}});
    EXPECT_EQ(again.status, 409);
    EXPECT_NE(again.json()["message"].get<std::string>().find("already registered"), std::string::npos);
    EXPECT_EQ(backend->sql("SELECT id FROM stores WHERE name = 'Fresh Mart'").size(), 1u);
}

TEST_F(SignupBackendTest, SignupCodesAreCheckedStrictly)
{
    ASSERT_EQ(http->post("/functions/v1/send_signup_otp", {{"mobile_number", kPhone}}).status, 200);
    // The local variable hides the method of the same name, even in its own initialiser, so the
    // call has to go through this.
    const std::string code = this->code("signup");
    const std::string wrong = code == "000000" ? "111111" : "000000";
    // One wrong guess does not spend the code: the right one is still accepted further down.
    EXPECT_EQ(http->post("/functions/v1/verify_otp", {{"mobile_number", kPhone}, {"otp", wrong}}).json()["message"],
              "Invalid OTP");
    // A sign-up code is no reset code, and no code for the auth service's verify.
    EXPECT_EQ(http->post("/functions/v1/verify_reset_otp", {{"mobile_number", kPhone}, {"otp", code}}).status, 400);
    // Still good after being tried as a reset code, so a refusal for the wrong purpose does not
    // use it up either.
    EXPECT_EQ(http->post("/functions/v1/verify_otp", {{"mobile_number", kPhone}, {"otp", code}}).status, 200);
    // Used once, then gone.
    EXPECT_EQ(http->post("/functions/v1/verify_otp", {{"mobile_number", kPhone}, {"otp", code}}).status, 400);
    EXPECT_EQ(http->post("/functions/v1/send_signup_otp", {{"mobile_number", "12"}}).status, 400);

    // Issued directly on the backend, without another request to send_signup_otp.
    const std::string expired = backend->issueOtp(kPhoneDigits, "signup");
    // Only the unused code is aged; the one spent above stays as it was.
    backend->sql("UPDATE auth_otps SET expires_at = 0 WHERE purpose = 'signup' AND used = 0");
    const HttpResult late = http->post("/functions/v1/verify_otp", {{"mobile_number", kPhone}, {"otp", expired}});
    EXPECT_EQ(late.status, 400);
    // The code itself is right, so the message must speak of its age and not call it invalid.
    EXPECT_NE(late.json()["message"].get<std::string>().find("expired"), std::string::npos);
}

TEST_F(SignupBackendTest, PinResetNeedsTheResetCodeAndWorksOnce)
{
    signedUpStore();
    // No member has this number, so there is no PIN to reset.
    EXPECT_EQ(http->post("/functions/v1/send_reset_otp", {{"mobile_number", "+919111111111"}}).status, 404);
    ASSERT_EQ(http->post("/functions/v1/send_reset_otp", {{"mobile_number", kPhone}}).status, 200);
    const HttpResult verified = http->post("/functions/v1/verify_reset_otp",
                                           {{"mobile_number", kPhone}, {"otp", code("reset_pin")}});
    ASSERT_EQ(verified.status, 200) << verified.body.toStdString();
    http->setToken(QString::fromStdString(verified.json()["access_token"].get<std::string>()));
    // A malformed PIN is refused without ending the reset session, since the next call succeeds
    // with the same token.
    EXPECT_EQ(http->post("/functions/v1/resetPin", {{"new_pin", "24680a"}}).status, 400);
    ASSERT_EQ(http->post("/functions/v1/resetPin", {{"new_pin", "246802"}}).status, 200);
    // The successful change used up the reset session, so the same token cannot set a second PIN.
    EXPECT_EQ(http->post("/functions/v1/resetPin", {{"new_pin", "111111"}}).status, 401);

    // A session that never passed the reset code may not change a PIN.
    http->setToken(QString::fromStdString(member.accessToken));
    EXPECT_EQ(http->post("/functions/v1/resetPin", {{"new_pin", "111111"}}).status, 401);

    http->clearToken();
    // The real sign-in settles which PIN holds: the old one is dead and 246802 works, so neither
    // refused 111111 took effect.
    EXPECT_EQ(signIn("+919000012345", "135790").status, 401);
    EXPECT_EQ(signIn("+919000012345", "246802").status, 200);
}

TEST_F(SignupBackendTest, DeletingTheAccountLeavesNoRowOfTheStore)
{
    const std::string storeId = signedUpStore();
    // Proved by the auth service's phone code, as the deletion screen does.
    ASSERT_EQ(http->post("/functions/v1/send_otp", {{"mobile_number", kPhone}}).status, 200);
    // The purpose is sms here: this code comes from send_otp and is taken by the auth verify,
    // unlike the sign-up and reset codes.
    const HttpResult session = http->post("/auth/v1/verify", {{"phone", kPhone}, {"token", code("sms")},
                                                              {"type", "sms"}});
    ASSERT_EQ(session.status, 200) << session.body.toStdString();
    http->setToken(QString::fromStdString(session.json()["access_token"].get<std::string>()));

    // Another number than the session's is refused.
    EXPECT_EQ(http->post("/functions/v1/delete_account", {{"phone", "+919876543210"}, {"dryRun", false}}).status, 403);
    const HttpResult deleted = http->post("/functions/v1/delete_account", {{"phone", "+919000012345"}, {"dryRun", false}});
    ASSERT_EQ(deleted.status, 200) << deleted.body.toStdString();

    // Walks the schema instead of a fixed list, so a table added later is checked too. Tables not
    // scoped to a store, or without the store column, are skipped because they cannot be searched
    // by store id.
    for (const auto &table : backend::schema::tables()) {
        if (table.access != backend::schema::Access::Store || !table.hasColumn(table.storeColumn))
            continue;
        // Table and column names cannot be bound as parameters, so they are quoted into the text;
        // the store id is bound.
        EXPECT_TRUE(backend->sql("SELECT 1 FROM \"" + table.name + "\" WHERE \"" + table.storeColumn + "\" = ?",
                                 {storeId}).empty())
            << table.name;
    }
    // The other store is untouched.
    EXPECT_EQ(backend->sql("SELECT id FROM stores WHERE id = ?", {member.storeId}).size(), 1u);
}

} // namespace
} // namespace orvek::test
