// Making store members and changing their details and PINs through the member
// calls, with real tokens: PINs stay apart under the sign-in phone, a PIN
// change ends the member's sessions, and the owner and the caller stay active.
#include "../member_fixture.h"

#include "backend/auth/pin_hash.h"
#include "support/signin_seed.h"

#include <gtest/gtest.h>

using namespace orvek::test;
using Json = nlohmann::ordered_json;

namespace {

// Creates and changes members through the member calls, then reads the rows back by SQL and signs
// in to see which PINs work. Members of a store share the owner's phone at sign-in, so the PIN
// alone tells them apart, and one already taken under that phone is refused with 409. SetUp gives
// the owner PIN 111111 and makes a role; many tests start from createOk, whose id goes into
// memberRow and the later calls. Of the plain REST writes tried on members, only removal goes
// through.
class StoreMembers : public MemberFixture
{
protected:
    void SetUp() override
    {
        // Argon2 is slow by design; the cost is lowered before the base SetUp so that PINs hashed
        // from here on are cheap.
        orvek::backend::auth::setPinHashCost(orvek::backend::auth::PinHashCost::minimal());
        MemberFixture::SetUp();
        setMemberPin(backend, shop, "111111");
        cashierRole = makeRole(backend, shop.storeId, {"pos.sale"});
    }

    HttpResult create(const std::string &name, const std::string &role, const std::string &pin)
    {
        return http->post("/rest/v1/rpc/create_store_member",
                          {{"p_display_name", name}, {"p_store_role_id", role}, {"p_pin", pin}});
    }

    // ASSERT macros cannot be used in a function that returns a value, so a failed creation is
    // recorded with EXPECT and gives an empty id. The call answers with a bare JSON string, and
    // the type check keeps get from throwing on an error object.
    std::string createOk(const std::string &name, const std::string &pin)
    {
        const HttpResult result = create(name, cashierRole, pin);
        EXPECT_EQ(result.status, 200) << result.body.toStdString();
        return result.json().is_string() ? result.json().get<std::string>() : std::string();
    }

    // Each sign-in uses a new client without a token, so nothing carries over from an earlier one.
    HttpResult signIn(const std::string &pin)
    {
        return backend.anonymousClient()->post("/functions/v1/login_with_pin",
                                               {{"mobile_number", shop.phone}, {"pin", pin}});
    }

    // A missing row gives a null Json, which the removal test relies on.
    Json memberRow(const std::string &id)
    {
        const auto rows = backend.sql("SELECT * FROM store_members WHERE id = ?", {id});
        return rows.empty() ? Json() : rows.front();
    }

    std::string cashierRole;
};

TEST_F(StoreMembers, ANewMemberSignsInWithTheOwnersPhoneAndItsPin)
{
    const std::string id = createOk("  Asha  ", "222222");
    ASSERT_FALSE(id.empty());
    const Json row = memberRow(id);
    EXPECT_EQ(row["display_name"], "Asha") << "kept without its blank ends, as every name is";
    EXPECT_EQ(row["role_id"], cashierRole);
    // The create call sends no phone, yet the row carries the one the owner signs in with.
    EXPECT_EQ(row["phone"], shop.phone);
    EXPECT_NE(row["pin_hash"], "222222");

    const HttpResult signedIn = signIn("222222");
    ASSERT_EQ(signedIn.status, 200) << signedIn.body.toStdString();
    // The owner has the same phone, so this id shows that the PIN picked out the new member.
    EXPECT_EQ(signedIn.json()["stores"][0]["member"]["id"], id);
}

TEST_F(StoreMembers, ThePinIsNeverReadable)
{
    createOk("Asha", "222222");
    // The column is asked for by wildcard, by name and as a filter; a filter that worked would let
    // a caller test guesses at the hash without reading it.
    for (const char *query : {"?select=*", "?select=id,pin_hash", "?pin_hash=eq.x"}) {
        SCOPED_TRACE(query);
        const HttpResult result = http->get(QString("/rest/v1/store_members") + query);
        EXPECT_EQ(result.body.indexOf("$argon2"), -1) << result.body.toStdString();
        // A refusal may name the column in its message, so the name is looked for in 200 answers
        // alone, but the hash prefix in all of them.
        if (result.status == 200) {
            EXPECT_EQ(result.body.indexOf("pin_hash"), -1) << result.body.toStdString();
        }
    }
}

TEST_F(StoreMembers, BadInputIsRefusedWithAClearCode)
{
    const std::string otherStoreRole = makeRole(backend, backend.createStoreWithMember("Shop B").storeId, {"pos.sale"});
    struct Case
    {
        const char *name;
        std::string display, role, pin;
        int status;
        const char *code;
    };
    // A PIN is six digits, so 12345 and 1234567 each miss by one. A role of another store, an
    // empty one and an unknown code all give foreign_role. The last PIN is well formed but already
    // the owner's, hence 409 and not 400.
    const std::vector<Case> cases = {
        {"five digits", "Asha", cashierRole, "12345", 400, "invalid_pin"},
        {"letters", "Asha", cashierRole, "12345a", 400, "invalid_pin"},
        {"seven digits", "Asha", cashierRole, "1234567", 400, "invalid_pin"},
        {"blank name", "   ", cashierRole, "222222", 400, "blank_name"},
        {"another store's role", "Asha", otherStoreRole, "222222", 400, "foreign_role"},
        {"no role", "Asha", "", "222222", 400, "foreign_role"},
        {"an unknown role code", "Asha", "manager", "222222", 400, "foreign_role"},
        {"the owner's PIN", "Asha", cashierRole, "111111", 409, "pin_already_in_use"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResult result = create(c.display, c.role, c.pin);
        EXPECT_EQ(result.status, c.status) << result.body.toStdString();
        // rfind from position 0 can match only at the start, so the message has to begin with the
        // code; a missing message becomes an empty string and fails.
        EXPECT_EQ(result.json().value("message", std::string()).rfind(c.code, 0), 0u) << result.body.toStdString();
    }
    // The owner is the one member left in the store, so no refused call left a row behind.
    EXPECT_EQ(backend.sql("SELECT COUNT(*) AS n FROM store_members WHERE store_id = ?", {shop.storeId})[0]["n"], 1);
}

TEST_F(StoreMembers, ARoleCodeResolvesToTheStoresRole)
{
    backend.sql("UPDATE store_roles SET code = 'counter' WHERE id = ?", {cashierRole});
    const HttpResult result = create("Asha", "counter", "222222");
    ASSERT_EQ(result.status, 200) << result.body.toStdString();
    // The call was given the code "counter", but the row holds the role's id.
    EXPECT_EQ(memberRow(result.json().get<std::string>())["role_id"], cashierRole);
}

TEST_F(StoreMembers, PinsStayApartUnderThePhoneOnChangeToo)
{
    const std::string asha = createOk("Asha", "222222");
    const std::string ravi = createOk("Ravi", "333333");
    const auto changePin = [&](const std::string &id, const std::string &pin) {
        return http->post("/functions/v1/update_member_pin", {{"member_id", id}, {"pin", pin}});
    };
    const HttpResult clash = changePin(ravi, "222222");
    EXPECT_EQ(clash.status, 409);
    EXPECT_NE(clash.body.indexOf("pin_already_in_use"), -1);
    EXPECT_EQ(signIn("333333").status, 200) << "a refused change keeps the old PIN";

    // A member keeping its own PIN is no clash.
    EXPECT_EQ(changePin(asha, "222222").status, 200);
    EXPECT_EQ(changePin(asha, "12ab56").status, 400);
}

TEST_F(StoreMembers, APinChangeEndsTheMembersSessions)
{
    const std::string id = createOk("Asha", "222222");
    const HttpResult signedIn = signIn("222222");
    ASSERT_EQ(signedIn.status, 200);
    const std::string access = signedIn.json()["access_token"];
    const std::string refresh = signedIn.json()["refresh_token"];
    auto asha = backend.anonymousClient();
    asha->setToken(QString::fromStdString(access));
    // Shows that the token works beforehand, so that the 401 below comes from the PIN change.
    ASSERT_EQ(asha->get("/rest/v1/tax_configurations?select=id").status, 200);

    ASSERT_EQ(http->post("/functions/v1/update_member_pin", {{"member_id", id}, {"pin", "444444"}}).status, 200);

    // The access token is refused at once, not when it runs out. The refresh token has to fail as
    // well, or the old session could fetch itself a new access token.
    EXPECT_EQ(asha->get("/rest/v1/tax_configurations?select=id").status, 401);
    const HttpResult renewed = backend.anonymousClient()->post("/auth/v1/token?grant_type=refresh_token",
                                                               {{"refresh_token", refresh}});
    EXPECT_GE(renewed.status, 400) << renewed.body.toStdString();
    EXPECT_EQ(signIn("222222").status, 401);
    EXPECT_EQ(signIn("444444").status, 200);
    // The caller's own session goes on.
    EXPECT_EQ(http->get("/rest/v1/tax_configurations?select=id").status, 200);
}

TEST_F(StoreMembers, MemberInfoKeepsTheOwnerAndTheCallerActiveAndAnEmptyCodeKeepsTheCode)
{
    const std::string asha = createOk("Asha", "222222");
    // A code is set here so that the empty one sent by update can be seen to leave it alone.
    backend.sql("UPDATE store_members SET code = 'EMP7' WHERE id = ?", {asha});
    // The editor holds what Asha's role grants: it may change her.
    const std::string editorRole = makeRole(backend, shop.storeId, {"users.edit", "pos.sale"});
    const auto editor = backend.addMember(shop, editorRole);
    // The caller is an editor who is not the owner, which keeps the owner's case and the caller's
    // own case apart.
    auto editorHttp = backend.clientFor(editor);
    const auto update = [&](TestHttp &as, const std::string &id, bool active) {
        return as.post("/functions/v1/update_member_info", {{"member_id", id},
                                                            {"display_name", "Renamed"},
                                                            {"store_role_id", "cashier"},
                                                            {"code", ""},
                                                            {"is_active", active}});
    };
    struct Case
    {
        const char *name;
        std::string target;
        bool active;
        int status;
    };
    // The order matters for Asha: she is deactivated and then made active, so the closing check
    // finds is_active at 1. A member of another store gives 404 rather than 403, so the answer
    // does not confirm that the id exists.
    const std::vector<Case> cases = {
        {"the owner is never deactivated", shop.memberId, false, 403},
        {"nobody deactivates themself", editor.memberId, false, 403},
        {"another member is deactivated", asha, false, 200},
        {"and made active again", asha, true, 200},
        {"a member of another store is unknown", backend.createStoreWithMember("Shop B").memberId, true, 404},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResult result = update(*editorHttp, c.target, c.active);
        EXPECT_EQ(result.status, c.status) << result.body.toStdString();
        if (c.status == 403) {
            EXPECT_EQ(memberRow(c.target)["is_active"], 1);
            EXPECT_EQ(result.body.toLower().indexOf("unauthorized"), -1);
        }
    }
    const Json row = memberRow(asha);
    EXPECT_EQ(row["display_name"], "Renamed");
    EXPECT_EQ(row["code"], "EMP7");
    EXPECT_EQ(row["is_active"], 1);
}

TEST_F(StoreMembers, RestWritesToMembersAreRefusedButARemoval)
{
    const std::string asha = createOk("Asha", "222222");
    const QString path = QString::fromStdString("/rest/v1/store_members?id=eq." + asha);
    struct Case
    {
        const char *name;
        Json change;
    };
    // Each case changes a single field, the owner flag among them: a patch that got through could
    // make a member an owner without the member calls.
    const std::vector<Case> cases = {{"a name", {{"display_name", "X"}}},
                                     {"a role", {{"role_id", cashierRole}}},
                                     {"the owner flag", {{"is_owner", true}}},
                                     {"the active flag", {{"is_active", false}}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(http->patch(path, c.change).status, 403);
    }
    EXPECT_EQ(http->post("/rest/v1/store_members", {{"display_name", "Y"}, {"store_id", shop.storeId}}).status, 403);
    EXPECT_EQ(memberRow(asha)["display_name"], "Asha");
    EXPECT_EQ(http->del(path).status, 204);
    // The row itself is gone, not just marked inactive.
    EXPECT_TRUE(memberRow(asha).is_null());
}

// A member's name follows the name rule of every named thing (names/name_rule.h).
TEST_F(StoreMembers, ANameOfOnlyInvisibleCharactersOrTooLongIsRefusedAndBlankEndsAreTrimmed)
{
    const struct
    {
        const char *what;
        std::string name;
        const char *refusal; // "" when the member is made
        const char *kept;
    } cases[] = {
        {"Hangul filler", "\u3164", "blank_name", ""},
        {"halfwidth Hangul filler", "\uFFA0", "blank_name", ""},
        {"braille blank", "\u2800", "blank_name", ""},
        {"object replacement character", "\uFFFC", "blank_name", ""},
        {"musical null notehead", "\U0001D159", "blank_name", ""},
        {"combining mark", "\u0301", "blank_name", ""},
        {"variation selector", "\uFE0F", "blank_name", ""},
        {"zero-width space and no-break space", "\u200B\u00A0", "blank_name", ""},
        {"300 characters", std::string(300, 'A'), "name_too_long", ""},
        {"blanks around", "\u00A0Asha\u200B ", "", "Asha"},
    };
    // Each case takes a new PIN, from 222223 up to 222232, so no refusal can stem from a PIN in
    // use.
    int pin = 222222;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const HttpResult answer = create(c.name, cashierRole, std::to_string(++pin));
        if (*c.refusal) {
            EXPECT_EQ(answer.status, 400) << answer.body.toStdString();
            EXPECT_NE(answer.body.toStdString().find(c.refusal), std::string::npos) << answer.body.toStdString();
            continue;
        }
        ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
        const std::string id = answer.json().get<std::string>();
        // The no-break space in front and the zero-width space and blank behind are gone from the
        // stored name.
        EXPECT_EQ(backend.sql("SELECT display_name FROM store_members WHERE id = ?", {id})[0]["display_name"], c.kept);
        // Renaming follows the same rule as creation: a Hangul filler is refused and the stored
        // name stays "Asha".
        const HttpResult blanked = http->post("/functions/v1/update_member_info",
                                              {{"member_id", id}, {"display_name", "\u3164"},
                                               {"store_role_id", cashierRole}, {"code", ""}, {"is_active", true}});
        EXPECT_EQ(blanked.status, 400) << blanked.body.toStdString();
        EXPECT_EQ(backend.sql("SELECT display_name FROM store_members WHERE id = ?", {id})[0]["display_name"], c.kept);
    }
    // The owner and Asha: of the ten names, nine were refused without leaving a row.
    EXPECT_EQ(backend.sql("SELECT COUNT(*) AS n FROM store_members WHERE store_id = ?", {shop.storeId})[0]["n"], 2);
}

} // namespace
