/*
 * Drives phone-and-PIN sign-in through the backend's HTTP endpoints and checks status codes,
 * tokens, member permissions and the throttling of wrong PINs. The tests share the fixture's
 * backend, HTTP client and one member with a known PIN. Where HTTP alone can't set up or show a
 * state, they read or change the database with SQL. Setting a token on the shared client makes the
 * requests after it run as that token's holder.
 */
#include "backend/signin/signin_backend_fixture.h"

#include "backend/auth/pin_attempts.h"

namespace orvek::test {
namespace {

using LoginWithPinTest = SigninBackendTest;
using json = nlohmann::ordered_json;

// What the answer says each member may do, as the backend's rules let them: a clerk
// as the role grants, the store's owner and a holder of the owner's role everything.
std::map<std::string, bool> allowedIn(const json &store)
{
    // Callers read this with at(), which throws for a code the answer left out, so a missing
    // permission fails the test instead of passing as "not allowed".
    std::map<std::string, bool> allowed;
    for (const auto &permission : store["permissions"])
        allowed[permission["code"].get<std::string>()] = permission["allowed"].get<bool>();
    return allowed;
}

TEST_F(LoginWithPinTest, TheAnswerGivesWhatEachMemberMayDo)
{
    // The clerk must be refused in two ways: users.manage is named in the second list, while
    // cash.close.perform is in neither list.
    const std::string clerkRole = makeRole(*backend, member.storeId, {"pos.sale", "reports.view"}, {"users.manage"});
    const auto clerk = backend->addMember(member, clerkRole);
    setMemberPin(*backend, clerk, kPin);
    // Only pos.sale is named here, yet the deputy is expected to get reports.view, users.manage
    // and cash.close.perform as well.
    const auto deputy = backend->addMember(member, grantRole(member, {"pos.sale"}));
    setMemberPin(*backend, deputy, kPin);

    struct Case
    {
        const char *who;
        TestBackend::Member signingIn;
        bool everything;
    };
    for (const Case &c : {Case{"a clerk", clerk, false}, Case{"the owner", member, true},
                          Case{"a holder of the owner's role", deputy, true}}) {
        SCOPED_TRACE(c.who);
        const HttpResult answer = signIn(c.signingIn.phone, kPin);
        ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
        const std::map<std::string, bool> allowed = allowedIn(answer.json()["stores"][0]);
        EXPECT_TRUE(allowed.at("pos.sale"));
        EXPECT_TRUE(allowed.at("reports.view"));
        EXPECT_EQ(allowed.at("users.manage"), c.everything);
        EXPECT_EQ(allowed.at("cash.close.perform"), c.everything);
    }
}

TEST_F(LoginWithPinTest, RightPinOpensASessionForTheMembersStore)
{
    // The spaces are deliberate: the other tests send this number without them, and both spellings
    // must reach the same member.
    const HttpResult answer = signIn("+91 98765 43210", kPin);
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    const json body = answer.json();
    ASSERT_TRUE(body["access_token"].is_string());
    ASSERT_TRUE(body["refresh_token"].is_string());
    ASSERT_EQ(body["stores"].size(), 1u);
    const json &store = body["stores"][0];
    EXPECT_EQ(store["id"], member.storeId);
    EXPECT_EQ(store["name"], "Corner Shop");
    EXPECT_EQ(store["member"]["id"], member.memberId);
    EXPECT_EQ(store["member"]["is_active"], true);

    // The access token is confined to the member's store.
    http->setToken(QString::fromStdString(body["access_token"].get<std::string>()));
    // The request names no store, so the id that comes back has to follow from the token set
    // above.
    const HttpResult profile = http->get("/functions/v1/get_store");
    ASSERT_EQ(profile.status, 200) << profile.body.toStdString();
    EXPECT_EQ(profile.json()["store"]["id"], member.storeId);
}

TEST_F(LoginWithPinTest, WrongPinAndUnknownPhoneGetTheSameAnswer)
{
    const HttpResult wrongPin = signIn("+919876543210", "000000");
    const HttpResult unknownPhone = signIn("+911111111111", kPin);
    EXPECT_EQ(wrongPin.status, 401);
    EXPECT_EQ(unknownPhone.status, 401);
    // Whole bodies are compared, since a differing message or field would tell a caller which
    // phones are registered.
    EXPECT_EQ(wrongPin.json(), unknownPhone.json());
    EXPECT_FALSE(wrongPin.json().contains("access_token"));
}

TEST_F(LoginWithPinTest, MalformedInputIsRefusedBeforeAnyPinCheck)
{
    // In turn: a letter in the PIN, too few digits, a PIN sent as a number instead of a string, a
    // phone that is no number, and both fields absent.
    for (const json &body : {json{{"mobile_number", "+919876543210"}, {"pin", "48291a"}},
                             json{{"mobile_number", "+919876543210"}, {"pin", "4829"}},
                             json{{"mobile_number", "+919876543210"}, {"pin", 482916}},
                             json{{"mobile_number", "abc"}, {"pin", kPin}}, json::object()}) {
        const HttpResult answer = http->post("/functions/v1/login_with_pin", body);
        EXPECT_EQ(answer.status, 400) << body.dump();
    }
    // None of them counted as a wrong PIN.
    EXPECT_EQ(signIn("+919876543210", kPin).status, 200);
}

TEST_F(LoginWithPinTest, PinsAreStoredOnlyAsSaltedHashesAndNeverServed)
{
    const auto rows = backend->sql("SELECT pin_hash FROM store_members WHERE id = ?", {member.memberId});
    const std::string hash = rows.front()["pin_hash"].get<std::string>();
    // Searching backwards from position 0 can match only at the start, so 0 means the hash begins
    // with this prefix.
    EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u);
    EXPECT_EQ(hash.find(kPin), std::string::npos);

    http->setToken(QString::fromStdString(member.accessToken));
    // Asking for the column by name must fail, while select=* below must succeed and leave it out.
    EXPECT_NE(http->get("/rest/v1/store_members?select=pin_hash").status, 200);
    const json members = http->get("/rest/v1/store_members?select=*").json();
    // The loop would also run over the values of an error object and find no pin_hash there, so
    // the answer has to be a list first.
    ASSERT_TRUE(members.is_array());
    for (const auto &row : members)
        EXPECT_FALSE(row.contains("pin_hash"));
}

TEST_F(LoginWithPinTest, RepeatedWrongPinsSlowTheRightPinDownToo)
{
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(signIn("+919876543210", "111111").status, 401) << "attempt " << i;
    // The tenth failure used up the phone's count: even the right PIN is not checked now.
    const HttpResult slowed = signIn("+919876543210", kPin);
    EXPECT_EQ(slowed.status, 429);
    EXPECT_GT(slowed.json()["retry_after"].get<int>(), 0);
    EXPECT_FALSE(slowed.json().contains("access_token"));
}

TEST_F(LoginWithPinTest, UnknownPhonesAreCountedAlike)
{
    // Five wrong PINs, attempts 0 to 4, are answered 401, and the sixth try gets 429 even with the
    // right PIN.
    backend::auth::setPinThrottlePolicy({.newTerminals = {5, std::chrono::minutes(15)}});
    for (const char *phone : {"+919876543210", "+911111111111"}) {
        SCOPED_TRACE(phone);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(signIn(phone, "111111").status, 401) << "attempt " << i;
        const HttpResult locked = signIn(phone, kPin);
        EXPECT_EQ(locked.status, 429);
        // The wait is in seconds: 15 minutes are 900, and the bound of 840 leaves a minute for the
        // attempts themselves to run.
        EXPECT_GE(locked.json()["retry_after"].get<int>(), 14 * 60);
    }
}

TEST_F(LoginWithPinTest, AnInactiveMemberGetsNoSession)
{
    // The PIN needs its key here: an inactive member without one is not checked at sign-in and
    // would get 401 instead of the 200 expected below.
    setKeyedMemberPin(*backend, member, kPin);
    backend->sql("UPDATE store_members SET is_active = 0 WHERE id = ?", {member.memberId});
    const HttpResult answer = signIn("+919876543210", kPin);
    ASSERT_EQ(answer.status, 200);
    // The status is 200 even so, which means a client has to look at the token, not the status, to
    // know whether a session was opened.
    EXPECT_TRUE(answer.json()["access_token"].is_null());
    EXPECT_EQ(answer.json()["stores"][0]["member"]["is_active"], false);
}

} // namespace
} // namespace orvek::test
